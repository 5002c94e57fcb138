#!/usr/bin/env bash
# Level sets chosen and made in the real window: a set taken in with --import-set (xdotool cannot
# drop a file, so the drop is left to the headless tests) is chosen from the list with the keys
# (L, Down, Return), the title's table turns to the set's, a game shows the set's first level, and
# a restart finds the set chosen with its table; then the editor makes a new set, named by typing,
# paints a brick into its first level and F5 plays it.
source "$(dirname "$0")/lib.sh"
SETS=$XDG_DATA_HOME/zorblix/sets

# One level with kind 5 bricks in three cells where the game's own level 1 has none, and a table
# whose best is 7,777,777; prints the cells.
python3 - "$DATA/levels.dat" "$WORK/three.dat" "$WORK/three.scores" >"$WORK/cells" <<'PY'
import struct, sys
kinds = struct.unpack_from('<325i', open(sys.argv[1], 'rb').read(), 0)
free = [(c, r) for r in range(6) for c in range(12) if kinds[c * 25 + r] == 0][:3]
k, h, d = [0] * 325, [0] * 325, [0] * 1920
for c, r in free:
    k[c * 25 + r], h[c * 25 + r] = 5, 1
    d[(c * 20 + r) * 8 + 6] = 3
open(sys.argv[2], 'wb').write(struct.pack('<325i', *k) + struct.pack('<325i', *h) + struct.pack('<1920i', *d))
names = [23, 35, 10, 30, 11, 12, 22, 15] + [37] * 56  # MY TABLE, then the rest
scores = [0, 7, 7, 7, 7, 7, 7, 7] + [0] * 56
open(sys.argv[3], 'wb').write(struct.pack('<64i', *names) + struct.pack('<64i', *scores))
for c, r in free:
    print(c, r)
PY
"$GAME" --import-set "$WORK/three.dat" >"$WORK/out" 2>"$WORK/err" || fail "--import-set failed: $(cat "$WORK/err")"
cp "$WORK/three.scores" "$SETS/three.scores"

in_xvfb 1280x1024
# The list's panel: its lit left edge, 132 pixels in at 1024 x 768.
list_up() {
  screenshot "$WORK/now.png"
  [ "$(pixel "$WORK/now.png" $((WX + 132)) $((WY + 384)))" = "140,217,255" ]
}
list_gone() { on_title && ! list_up; }
# The high-score list of the title panel, above the buttons.
table_crop() { convert "$WORK/now.png" -crop "256x560+$((WX + 768))+$((WY + 60))" +repage "$1"; }
same_picture() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }
table_is() {
  on_title || return 1
  table_crop "$WORK/table-now.png"
  same_picture "$WORK/table-now.png" "$1"
}

start_game_window
wait_for "the title menu live, START lit under the pointer" 60 point_start_lit
table_crop "$WORK/table-own.png"
xdotool windowfocus --sync "$GAME_WINDOW"
xdotool key l
wait_for "L opening the list of level sets" 10 list_up
[ -n "${ZORBLIX_SHOTS:-}" ] && cp "$WORK/now.png" "$ZORBLIX_SHOTS/set-list.png"
xdotool key Down
xdotool key Return
wait_for "Return choosing the set and the list going" 10 list_gone
grep -q 'playing the level set "three"' "$WORK/stderr" || fail "no line of the choice: $(cat "$WORK/stderr")"
grep -qx 'set=three' "$SETTINGS" || fail "the choice is not in settings.ini: $(cat "$SETTINGS")"
table_crop "$WORK/table-three.png"
same_picture "$WORK/table-own.png" "$WORK/table-three.png" && fail "the title's table did not follow the set"

# START: the set's first level.
xdotool click 1
wait_for "the first frame of play after the intro" 60 lives_shown
while read -r c r; do
  [ "$(pixel "$WORK/now.png" $((WX + c * 64 + 30)) $((WY + r * 32 + 12)))" = "$(bmp_pixel 1024x768/brick5.bmp 30 12)" ] ||
    fail "no brick of the chosen set at column $c, row $r"
done <"$WORK/cells"
stop_game

# A restart: the set is still chosen, its table on the title.
start_game_window
wait_for "the title menu live again" 60 point_start_lit
wait_for "the restarted title showing the set's table" 5 table_is "$WORK/table-three.png"

# The editor: New set, "fresh" typed, a brick painted at column 5, row 5, F5 plays it.
at 600 40; at 644 45
xdotool click 1
wait_for "the editor opening" 10 shown '^Zorblix .* Level Editor$'
editor=$(visible_window '^Zorblix .* Level Editor$')
read -r ex ey _ _ < <(window_geometry "$editor")
ed() { xdotool mousemove $((ex + $1)) $((ey + $2)); }
ed 60 430; ed 63 437
xdotool click 1
xdotool windowfocus --sync "$editor"
xdotool type --delay 30 fresh
[ -n "${ZORBLIX_SHOTS:-}" ] && screenshot "$ZORBLIX_SHOTS/editor-naming.png"
xdotool key Return
made() { [ -f "$SETS/fresh.dat" ] && grep -qx 'set=fresh' "$SETTINGS"; }
wait_for "the new set made and chosen" 10 made
ed 215 105; ed 220 110
xdotool click 1
kind55() { [ "$(od -An -td4 -j $(((5 * 25 + 5) * 4)) -N4 "$SETS/fresh.dat" 2>/dev/null | tr -d ' ')" = 3 ]; }
wait_for "the brick in the new set's first level" 10 kind55
[ -n "${ZORBLIX_SHOTS:-}" ] && screenshot "$ZORBLIX_SHOTS/editor-sets.png"
xdotool key F5
wait_for "F5 playing the level" 20 shown '^Zorblix$'
brick_shown() {
  screenshot "$WORK/now.png"
  [ "$(pixel "$WORK/now.png" $((WX + 5 * 64 + 30)) $((WY + 5 * 32 + 12)))" = "$(bmp_pixel 1024x768/brick3.bmp 30 12)" ]
}
wait_for "the test game showing the painted brick" 20 brick_shown
stop_game
echo PASS
