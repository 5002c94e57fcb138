#!/usr/bin/env bash
# The X server goes away under a running game: on the title menu, in play, in the pause dialog,
# with the editor open and while quitting. Each time the game must be gone within 2 s, with one
# line on stderr, instead of hanging in teardown against the dead display. Another program
# destroying one of the game's windows (the game window, the pause dialog) ends it the same way.
# A game in play or paused is kept to resume first, each time.
source "$(dirname "$0")/lib.sh"

G=1024x768
shot() { screenshot "$WORK/now.png"; }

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
  left_to_resume "$state"
}

# left_to_resume STATE: a game in play or paused is kept to resume before the game ends, and
# nothing else is; the next case starts without it.
left_to_resume() {
  local left=$XDG_DATA_HOME/zorblix/resume.zrun
  case $1 in
    play | "pause dialog"*) [ -f "$left" ] || fail "$1: the game was not kept to resume" ;;
    *) [ ! -e "$left" ] || fail "$1: a game was kept to resume where none was played" ;;
  esac
  rm -f "$left"
}

# destroy_window NAME STATE: another X client destroys the visible window named NAME.
destroy_window() {
  local win
  win=$(visible_window "$1")
  [ -n "$win" ] || fail "$2: no window $1 to destroy"
  python3 - "$win" <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
d = x.XOpenDisplay(None)
if not d:
    sys.exit("cannot open the display")
x.XDestroyWindow(d, int(sys.argv[1]))
x.XSync(d, 0)
x.XCloseDisplay(d)
PY
  ends_within 2 "its window $1 was destroyed ($2)"
  [ "$GAME_CODE" = 1 ] || fail "$2: exit code $GAME_CODE after its window was destroyed"
  [ "$(wc -l <"$WORK/stderr")" = 1 ] && grep -q "window of the game was destroyed" "$WORK/stderr" ||
    fail "$2: stderr does not say in one line that the window was destroyed: $(cat "$WORK/stderr")"
  echo "$2: ended with code $GAME_CODE"
  left_to_resume "$2"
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
# The title, then a game, then its pause dialog.
to_pause_dialog() {
  start_on_title
  at 150 660; at 200 670
  xdotool click 1
  wait_for "play after the intro video" 60 in_play
  at 300 400
  xdotool click 3
  wait_for "the pause dialog" 30 shown '^Zorblix .* Paused$'
}
case_pause() {
  to_pause_dialog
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

case_destroyed() {
  start_on_title
  destroy_window '^Zorblix$' "game window destroyed"
}
case_dialog_destroyed() {
  to_pause_dialog
  destroy_window '^Zorblix .* Paused$' "pause dialog destroyed"
}

# test_display_loss.sh GAME [title play pause editor quit destroyed dialog_destroyed]: all cases
# unless some are named.
shift
for c in "${@:-title play pause editor quit destroyed dialog_destroyed}"; do
  for one in $c; do "case_$one"; done
done
echo PASS
