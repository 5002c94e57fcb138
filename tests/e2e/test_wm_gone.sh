#!/usr/bin/env bash
# The window manager dies in the middle of a game: the game pauses, a click on it brings the pause
# dialog, and from then on the keys still reach the game's windows, though nobody gives them the
# keyboard any more (the X focus falls back to the pointer's window): Escape continues, P pauses
# again, E ends the game, Ctrl+Q quits.
source "$(dirname "$0")/lib.sh"
in_xvfb 1280x1024
start_openbox

PAUSED='^Zorblix .* Paused$'
start_game_window
wait_for "the title menu live, START lit under the pointer" 60 point_start_lit
xdotool click 1
wait_for "the intro video" 10 shown '^Zorblix$'
xdotool windowfocus --sync "$GAME_WINDOW" key Return  # skips the intro
wait_for "the first frame of play" 30 lives_shown
screenshot "$WORK/in-play.png"

# The score panel's frame, which nothing redraws in play: dimmed while the game is paused.
frame_pixel() { pixel "$WORK/now.png" $((WX + 1000)) $((WY + 1)); }
game_dimmed() { screenshot "$WORK/now.png"; [ "$(frame_pixel)" = "$(dim "$(pixel "$WORK/in-play.png" $((WX + 1000)) $((WY + 1)))")" ]; }
game_lit() { screenshot "$WORK/now.png"; [ "$(frame_pixel)" = "$(pixel "$WORK/in-play.png" $((WX + 1000)) $((WY + 1)))" ]; }
in_play() { hidden "$PAUSED" && game_lit; }

kill "$OPENBOX"
wait "$OPENBOX" 2>/dev/null || true
# The window is back on the root where the manager's frame held it.
wait_for "the game window on the screen after the window manager went" 10 shown '^Zorblix$'
read -r WX WY _ _ < <(window_geometry "$GAME_WINDOW")
wait_for "the game paused when the window manager went" 10 game_dimmed

at 300 400
xdotool click 1
wait_for "the pause dialog after a click on the paused game" 10 shown "$PAUSED"
# No xdotool windowfocus from here on: that would give the keyboard as nobody does now.
xdotool key Escape
wait_for "Escape reaching the pause dialog (the game back in play)" 10 in_play
xdotool key p
wait_for "P reaching the game (the pause dialog again)" 10 shown "$PAUSED"
xdotool key e
wait_for "E reaching the pause dialog (the game over, the title menu back)" 30 on_title
xdotool key ctrl+q
ends_within 10 "Ctrl+Q on the title menu"
[ "$GAME_CODE" = 0 ] || fail "Ctrl+Q ended the game with code $GAME_CODE: $(cat "$WORK/stderr")"
echo PASS
