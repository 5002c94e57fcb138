#!/usr/bin/env bash
# The X server goes away under a running game: on the title menu, in play, in the pause dialog,
# with the editor open and while quitting. Each time the game must be gone within 2 s, with one
# line on stderr, instead of hanging in teardown against the dead display.
source "$(dirname "$0")/lib.sh"

G=1024x768
shot() { screenshot "$WORK/now.png"; }
at() { xdotool mousemove $((WX + $1)) $((WY + $2)); }

# The menu takes clicks once the start-up test is over: the sound effects' button (3) lights
# under the pointer then, and a click switches them off (button 3 turns into button 4).
sound_switched_off() {
  shot
  shows 13 25 button41.bmp || shows 13 25 button42.bmp
}
in_play() {  # the field is back after the intro video and the menu buttons are gone
  shot
  [ "$(pixel "$WORK/now.png" $((WX + 3)) $((WY + 765)))" = "$(bmp_pixel $G/background1.bmp 3 765)" ] &&
    ! shows 13 650 button11.bmp && ! shows 13 650 button12.bmp
}

start_on_title() {
  in_xvfb 1280x1024
  rm -f "$SETTINGS"  # as a first start: the last one's click saved sound=off
  start_game
  local id
  id=$(wait_window)
  read -r WX WY _ _ < <(window_geometry "$id")
  wait_for "the title menu to take clicks" 60 point_lit 200 45 13 25 button32.bmp
  xdotool click 1
  wait_for "the sound effects switched off" 10 sound_switched_off
}

# lose_display STATE: kills the X server and checks how the game ends.
lose_display() {
  local state=$1
  kill -KILL "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
  rm -f "$WORK/pids/xvfb"
  ends_within 2 "its display went away ($state)"
  local code=$GAME_CODE
  if [ "$state" = quitting ] && [ "$code" = 0 ]; then
    return 0  # the quit won the race: it ended normally
  fi
  [ "$code" != 0 ] || fail "$state: exit code 0 after losing the display"
  [ "$(grep -c "lost the connection to the display" "$WORK/stderr")" = 1 ] ||
    fail "$state: stderr does not say once that the display was lost: $(cat "$WORK/stderr")"
  echo "$state: ended with code $code"
}

case_title() {
  start_on_title
  lose_display "title menu"
}
case_play() {
  start_on_title
  at 150 660; at 200 670
  xdotool click 1
  wait_for "play after the intro video" 60 in_play
  lose_display "play"
}
case_pause() {
  start_on_title
  at 150 660; at 200 670
  xdotool click 1
  wait_for "play after the intro video" 60 in_play
  at 300 400
  xdotool click 3
  wait_for "the pause dialog" 30 shown '^Zorblix .* Paused$'
  lose_display "pause dialog"
}
case_editor() {
  start_on_title
  at 600 40; at 644 45
  xdotool click 1
  wait_for "the editor window" 30 shown '^Zorblix .* Level Editor$'
  lose_display "editor"
}
case_quit() {  # the server dies while the game closes its windows
  start_on_title
  at 600 660; at 644 670
  xdotool click 1
  lose_display "quitting"
}

# test_display_loss.sh GAME [title play pause editor quit]: all cases unless some are named.
shift
for c in "${@:-title play pause editor quit}"; do
  for one in $c; do "case_$one"; done
done
echo PASS
