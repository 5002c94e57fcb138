#!/usr/bin/env bash
# A whole game in the real window: start it from the title menu, launch, lose every life, spell a
# name into the high-score table with the mouse and keys, and see it shown exactly as it is saved,
# and on the title panel.
source "$(dirname "$0")/lib.sh"
in_xvfb 1280x1024

start_game_window

# The START button: the cursor's x is a quarter of the mouse's, so x 200 puts its tip on it.
wait_for "the title menu live, START lit under the pointer" 60 point_start_lit
cp "$WORK/now.png" "$WORK/menu.png"
xdotool click 1
# Moves during the intro video are not seen: wait for the first frame of play.
wait_for "the first frame of play after the intro" 60 lives_shown
at 24 700; at 20 700
xdotool click 1  # launch; the paddle stays parked at the far left and misses most balls
screenshot "$WORK/play.png"

# Name entry shows "HIGH-SCORE" highlighted in the big font at the top: watch for the H's ink.
read -r hx hy hrgb < <(bmp_glyph_ink "$DATA/graphics/1024x768/bigcharset.bmp" 18)
want=$(tint "$hrgb")
left=$(((768 - 10 * 75) / 2))
found=""
for i in $(seq 1 240); do
  sleep 1
  at $((20 + i % 2 * 4)) 700  # a real move each time: a move to where the pointer is sends nothing
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during play: $(cat "$WORK/stderr")"
  screenshot "$WORK/now.png"
  if [ "$(pixel "$WORK/now.png" $((WX + left + hx)) $((WY + 10 + hy)))" = "$want" ]; then found=1; break; fi
  xdotool click 1  # a lost ball's successor rests on the paddle until a click launches it
done
[ -n "$found" ] || fail "no name entry after losing every life"
cp "$WORK/now.png" "$WORK/entry.png"

# name_row PNG Y: the eight places of the name's row at reference y Y, read glyph by glyph from
# the big font's highlighted ink: a character each (" " a blank, "<" the rub-out mark, ">" the
# end mark, "?" no glyph at all).
name_row() {
  convert "$1" "$WORK/row.ppm"
  python3 - "$WORK/row.ppm" "$DATA/graphics/1024x768/bigcharset.bmp" "$WX" "$((WY + $2))" <<'PY'
import struct, sys
shot = open(sys.argv[1], 'rb').read()
parts = shot.split(maxsplit=4)
sw, sh, pix = int(parts[1]), int(parts[2]), parts[4]
def screen(x, y):
    i = 3 * (y * sw + x)
    return tuple(pix[i:i + 3])
data = open(sys.argv[2], 'rb').read()
off = struct.unpack_from('<I', data, 10)[0]
w, h = struct.unpack_from('<ii', data, 18)
stride = (w * 3 + 3) & ~3
def font(x, y):
    row = (h - 1 - y) if h > 0 else y
    b, g, r = data[off + row * stride + x * 3: off + row * stride + x * 3 + 3]
    return r, g, b
cw, fh = w // 44, abs(h)
ink = {g: [(x, y, font(g * cw + x, y)) for x in range(cw) for y in range(fh) if font(g * cw + x, y) != (0, 0, 0)]
       for g in range(44)}
names = '0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ.#:-*><'
x0, y0 = int(sys.argv[3]), int(sys.argv[4])
row = ''
for k in range(8):
    left = x0 + 150 + 75 * k
    shown = [g for g in range(44) if ink[g] and all(
        screen(left + x, y0 + y) == (c[0] | 128, c[1] | 64, c[2]) for x, y, c in ink[g])]
    if shown:
        row += names[max(shown, key=lambda g: len(ink[g]))]
    else:
        # A blank place shows no glyph's ink at all.
        lit = any(screen(left + x, y0 + y) == (c[0] | 128, c[1] | 64, c[2]) for g in ink if g != 10 for x, y, c in ink[g][:20])
        row += '?' if lit else ' '
print(row)
PY
}
# saved_name: the first entry's name in highscores.dat, in the same characters.
saved_name() {
  od -An -tu4 -N32 -v "$XDG_DATA_HOME/zorblix/highscores.dat" | tr -s ' ' '\n' | grep . |
    while read -r g; do printf '%s' "${NAMES:$g:1}"; done
}
NAMES='0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ.#:-*><'

# Spell "Z" with the glyph picker (x div 23 picks the glyph), then go on with keys: A, B,
# Backspace, C. The row must show the name as it stands, never the picker's Z again, a rub-out
# mark or a glyph not typed. The entry takes no press in its first 0.7 s (one meant for the game
# types nothing); it began before the screenshot that showed it, so a second from now is past
# that, a point on the clock. The new score is the best in the table: its row is the top one.
sleep 1
at $((36 * 23 + 10)) 400
xdotool click 1
xdotool windowfocus --sync "$GAME_WINDOW" key a b BackSpace c
typed() { screenshot "$WORK/now.png"; row=$(name_row "$WORK/now.png" 150); [[ "$row" =~ ^.?ZAC\ +$ ]]; }
wait_for "the row to show ZAC after Z, A, B, Backspace, C" 10 typed
cp "$WORK/now.png" "$WORK/typed.png"
xdotool key Return
wait_for "the title menu after the name" 10 on_title
cp "$WORK/now.png" "$WORK/title.png"

file="$XDG_DATA_HOME/zorblix/highscores.dat"
[ "$(stat -c %s "$file")" = 512 ] || fail "highscores.dat is not one 512-byte record"
shown_row=$(name_row "$WORK/title.png" 150)
[ "$shown_row" = "$(saved_name)" ] || fail "the screen shows '$shown_row', highscores.dat holds '$(saved_name)'"
# A click that launched a ball just as the entry began may have typed a glyph before the Z.
[[ "$shown_row" =~ ^.?ZAC\ +$ ]] || fail "the name saved is '$shown_row', not ZAC"
cp "$WORK"/*.png "${ZORBLIX_SHOTS:-$WORK}/" 2>/dev/null || true
kill "$GAME_PID"
echo PASS
