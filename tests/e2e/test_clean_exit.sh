#!/usr/bin/env bash
# Ctrl+Q after the pause dialog and the level editor have been shown ends the game with code 0.
# The sanitizer build also runs it (see tests/CMakeLists.txt): its leak check at exit turns any
# memory the windows kept (their titles, once) into exit code 1.
source "$(dirname "$0")/lib.sh"
in_xvfb 1280x1024

start_game_window
PAUSED='^Zorblix .* Paused$'
EDITOR='^Zorblix .* Level Editor$'

wait_for "the title menu live, START lit under the pointer" 120 point_start_lit
xdotool click 1
wait_for "the intro video" 10 shown '^Zorblix$'
xdotool key Return
wait_for "the first frame of play" 60 lives_shown
at 300 400
xdotool click 3
wait_for "the pause dialog" 20 shown "$PAUSED"
xdotool windowfocus --sync "$(visible_window "$PAUSED")" key e  # End Game
wait_for "the title menu after End Game" 60 on_title
at 600 40
at 644 45
xdotool click 1
wait_for "the level editor" 20 shown "$EDITOR"
xdotool windowfocus --sync "$(visible_window "$EDITOR")" key ctrl+q
ends_within 30 "Ctrl+Q in the editor"
[ "$GAME_CODE" = 0 ] || fail "Ctrl+Q ended the game with code $GAME_CODE: $(cat "$WORK/stderr")"
echo PASS
