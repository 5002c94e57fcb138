#!/usr/bin/env bash
# The level editor in the real windows: open it from the title menu, paint bricks into level 1,
# paint a row with one fast drag and take it back with Ctrl+Z, try the level with F5 and end that
# game from the pause dialog, close the editor with Okay, start a game and find the painted bricks
# on the field. The game's own levels are only read: the first change goes into a copy of them.
source "$(dirname "$0")/lib.sh"
in_xvfb 1280x1024
shipped_sum=$(md5sum <"$DATA/levels.dat")

start_game_window

wait_for "the title menu live, START lit under the pointer" 60 point_start_lit
# Button 7: the cursor's x is a quarter of the mouse's, so x 644 puts its tip on the button.
at 600 40; at 644 45
xdotool click 1

wait_for "button 7 opening the editor" 10 shown '^Zorblix .* Level Editor$'
editor=$(visible_window '^Zorblix .* Level Editor$')
xdotool search --onlyvisible --name '^Zorblix$' >/dev/null 2>&1 && fail "the game window stays visible beside the editor"
read -r ex ey ew eh < <(window_geometry "$editor")
[ "$ew" = 640 ] && [ "$eh" = 480 ] || fail "editor window is ${ew}x${eh}, want 640x480"
[ "$ex" = $(((1280 - 640) / 2)) ] && [ "$ey" = $(((1024 - 480) / 2)) ] || fail "editor window at $ex,$ey is not centred"
ed() { xdotool mousemove $((ex + $1)) $((ey + $2)); }

# Row 14 in kind 3 (selected on opening), painted by dragging with the button held.
ed 5 285; ed 6 286
xdotool mousedown 1
for c in $(seq 0 11); do ed $((c * 40 + 20)) 290; done
xdotool mouseup 1
# Three cells of row 16 in kind 9: ">>" of the brick palette six times, then a click on each.
ed 620 124
for _ in 1 2 3 4 5 6; do xdotool click 1; done
for c in 2 5 8; do
  ed $((c * 40 + 20)) 330
  xdotool click 1
done
ed 560 400
painted() {
  screenshot "$WORK/editor.png"
  for c in 0 11; do
    [ "$(pixel "$WORK/editor.png" $((ex + c * 40 + 20)) $((ey + 14 * 20 + 10)))" = "$(bmp_pixel 640x480/brick3.bmp 20 10)" ] || return 1
  done
}
wait_for "the editor showing the painted bricks at both ends of row 14" 10 painted

file="$XDG_DATA_HOME/zorblix/sets/Zorblix (copy).dat"
kind() { od -An -td4 -j $(((($1) * 25 + $2) * 4)) -N4 "$file" | tr -d ' '; }
saved() {
  [ -f "$file" ] || return 1
  for c in $(seq 0 11); do [ "$(kind "$c" 14)" = 3 ] || return 1; done
  for c in 2 5 8; do [ "$(kind "$c" 16)" = 9 ] || return 1; done
}
wait_for "the copy holding kind 3 across row 14 and kind 9 in columns 2, 5 and 8 of row 16" 10 saved
grep -q 'your changes go into a copy of it, the level set "Zorblix (copy)"' "$WORK/stderr" ||
  fail "no line saying the changes went into a copy: $(cat "$WORK/stderr")"
grep -qx 'set=Zorblix (copy)' "$SETTINGS" || fail "the copy is not the chosen set in settings.ini"
cp "$file" "$WORK/before-drag.dat"

# One fast drag across row 12: a press in column 0 and a single move to column 11.
ed 5 245
xdotool mousedown 1
ed 475 245
xdotool mouseup 1
ed 560 400
dragged() {
  for c in $(seq 0 11); do [ "$(kind "$c" 12)" = 9 ] || return 1; done
}
wait_for "the copy holding kind 9 in every cell of row 12 after one fast drag" 10 dragged
row_shown() {
  screenshot "$WORK/editor-drag.png"
  for c in $(seq 0 11); do
    [ "$(pixel "$WORK/editor-drag.png" $((ex + c * 40 + 20)) $((ey + 12 * 20 + 10)))" = "$(bmp_pixel 640x480/brick9.bmp 20 10)" ] || return 1
  done
}
wait_for "the editor showing the unbroken row 12" 10 row_shown

# Ctrl+Z takes the whole drag back: the file is as it was, byte for byte.
xdotool windowfocus --sync "$editor"
xdotool key ctrl+z
undone() { cmp -s "$file" "$WORK/before-drag.dat"; }
wait_for "Ctrl+Z restoring the copy byte for byte" 10 undone
row_gone() {
  screenshot "$WORK/editor-undo.png"
  [ "$(pixel "$WORK/editor-undo.png" $((ex + 5 * 40 + 20)) $((ey + 12 * 20 + 10)))" = "$(bmp_pixel 640x480/brick0.bmp 20 10)" ]
}
wait_for "the editor showing row 12 empty again" 10 row_gone

# F5 plays level 1 as the file holds it, at once (no intro video).
xdotool key F5
wait_for "F5 showing the game window" 10 shown '^Zorblix$'
read -r WX WY _ _ < <(window_geometry "$(visible_window '^Zorblix$')")
hidden '^Zorblix .* Level Editor$' || fail "the editor stays visible beside the test game"
wait_for "the test game's first frame" 10 lives_shown
cp "$WORK/now.png" "$WORK/test-game.png"
tcell() { pixel "$WORK/test-game.png" $((WX + $1 * 64 + 30)) $((WY + $2 * 32 + 12)); }
for c in 0 6 11; do
  [ "$(tcell "$c" 14)" = "$(bmp_pixel 1024x768/brick3.bmp 30 12)" ] || fail "the test game shows no brick at column $c, row 14"
done
[ "$(tcell 5 16)" = "$(bmp_pixel 1024x768/brick9.bmp 30 12)" ] || fail "the test game shows no kind 9 brick at column 5, row 16"
[ "$(tcell 4 12)" != "$(bmp_pixel 1024x768/brick9.bmp 30 12)" ] || fail "the test game shows the undone row 12"

# Escape pauses it, End Game (E) ends it, and the editor comes back.
xdotool windowfocus --sync "$(visible_window '^Zorblix$')"
xdotool key Escape
wait_for "Escape opening the pause dialog" 10 shown '^Zorblix .* Paused$'
xdotool windowfocus --sync "$(visible_window '^Zorblix .* Paused$')"
xdotool key e
wait_for "End Game bringing the editor back" 10 shown '^Zorblix .* Level Editor$'
editor=$(visible_window '^Zorblix .* Level Editor$')
read -r ex ey _ _ < <(window_geometry "$editor")
hidden '^Zorblix$' || fail "the game window stays visible beside the editor after the test game"
cmp -s "$file" "$WORK/before-drag.dat" || fail "the test game changed the level set"

ed 565 460
xdotool click 1  # Okay
wait_for "Okay closing the editor" 10 hidden '^Zorblix .* Level Editor$'
wait_window >/dev/null

# Back on the title menu: start a game and look at the field.
wait_for "START lit on the title menu" 10 point_start_lit
xdotool click 1
wait_for "the first frame of play after the intro" 60 lives_shown
cp "$WORK/now.png" "$WORK/game.png"
cell() { pixel "$WORK/game.png" $((WX + $1 * 64 + 30)) $((WY + $2 * 32 + 12)); }
for c in $(seq 0 11); do
  [ "$(cell "$c" 14)" = "$(bmp_pixel 1024x768/brick3.bmp 30 12)" ] || fail "no painted brick at column $c, row 14 of the field"
done
for c in 2 5 8; do
  [ "$(cell "$c" 16)" = "$(bmp_pixel 1024x768/brick9.bmp 30 12)" ] || fail "no painted kind 9 brick at column $c, row 16"
done
[ "$(cell 3 16)" != "$(bmp_pixel 1024x768/brick9.bmp 30 12)" ] || fail "a kind 9 brick where none was painted"
[ "$(md5sum <"$DATA/levels.dat")" = "$shipped_sum" ] || fail "the game's own levels.dat was written"
cp "$WORK"/*.png "${ZORBLIX_SHOTS:-$WORK}/" 2>/dev/null || true
kill "$GAME_PID"
echo PASS
