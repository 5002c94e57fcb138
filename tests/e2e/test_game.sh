#!/usr/bin/env bash
# A whole game in the real window: start it from the title menu, launch, lose every life, spell a
# name into the high-score table, and see it saved and shown on the title panel.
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

# Spell "Z" with the glyph picker (x div 23 picks the glyph), then click the end mark (glyph 42).
# The entry takes no press in its first 0.7 s (one meant for the game types nothing); it began
# before the screenshot that showed it, so a second from now is past that, a point on the clock.
sleep 1
at $((36 * 23 + 10)) 400
xdotool click 1
at $((42 * 23 + 10)) 400
xdotool click 1
wait_for "the title menu after the name" 10 on_title
cp "$WORK/now.png" "$WORK/title.png"

file="$XDG_DATA_HOME/zorblix/highscores.dat"
[ "$(stat -c %s "$file")" = 512 ] || fail "highscores.dat is not one 512-byte record"
# A click that launched a ball just as the entry began may have typed a glyph before the Z.
first=$(od -An -tu4 -N32 "$file" | tr -s ' ' '\n' | grep -c '^36$' || true)
[ "$first" -ge 1 ] || fail "the first name holds no Z: $(od -An -tu4 -N32 "$file")"
cp "$WORK"/*.png "${ZORBLIX_SHOTS:-$WORK}/" 2>/dev/null || true
kill "$GAME_PID"
echo PASS
