#!/usr/bin/env bash
# The game window taken away from the player in play, with a window manager: to another desktop
# and back, sent to another desktop and followed there, minimised, made sticky and put back on a
# desktop the player is not on (set_desktop_for_window -1 is every desktop). Each time the game
# pauses, the pause dialog is where the player is and has the keyboard, the game answers Escape,
# Return, P, the right button and a click on Continue again, and Ctrl+Q quits with code 0.
source "$(dirname "$0")/lib.sh"
in_xvfb 1280x1024
start_openbox
xdotool set_num_desktops 2

PAUSED='^Zorblix .* Paused$'
start_game_window

wait_for "the title menu live, START lit under the pointer" 60 point_start_lit
xdotool click 1
wait_for "the intro video" 10 shown '^Zorblix$'
xdotool key Return  # skips the intro
wait_for "the first frame of play" 30 lives_shown
at 300 700
xdotool click 1  # launch

on_desktop() { [ "$(xdotool get_desktop)" = "$1" ]; }
dialog() { visible_window "$PAUSED"; }
# The dialog on the screen and holding the keyboard, with nothing else of the game showing.
dialog_in_front() {
  local d
  d=$(dialog)
  [ -n "$d" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$d" ] && hidden '^Zorblix$'
}
game_in_front() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$GAME_WINDOW" ] && shown '^Zorblix$' && hidden "$PAUSED"
}

# answers WHAT: from the dialog in front, every way back into the game and into the dialog works.
answers() {
  local what=$1 dx dy
  wait_for "$what: the pause dialog in front" 10 dialog_in_front
  xdotool key Escape
  wait_for "$what: the game back after Escape" 10 game_in_front
  xdotool key p
  wait_for "$what: the dialog after P" 10 dialog_in_front
  xdotool key Return
  wait_for "$what: the game back after Return" 10 game_in_front
  at 300 400
  xdotool click 3
  wait_for "$what: the dialog after a right click" 10 dialog_in_front
  wait_for "$what: the game back after clicking Continue" 10 continue_clicked
}

# A click on Continue, again while the dialog is still there: a dialog just mapped may not yet
# know the pointer is over it, and a press it never sees leaves it up.
continue_clicked() {
  local d dx dy
  d=$(dialog)
  if [ -n "$d" ]; then
    read -r dx dy _ _ < <(window_geometry "$d")
    xdotool mousemove $((dx + 50)) $((dy + 48)) click 1
  fi
  game_in_front
}

# To the other desktop for a while and back.
xdotool set_desktop 1
wait_for "desktop 1" 10 on_desktop 1
wait_for "the game paused while the player is away" 10 shown "$PAUSED"
xdotool set_desktop 0
wait_for "desktop 0" 10 on_desktop 0
answers "back from another desktop"

# The window sent to the other desktop, and the player after it.
xdotool set_desktop_for_window "$GAME_WINDOW" 1
wait_for "the game paused as its window left" 10 hidden '^Zorblix$'
xdotool set_desktop 1
wait_for "desktop 1" 10 on_desktop 1
answers "followed to another desktop"

# Minimised.
xdotool windowminimize "$GAME_WINDOW"
answers "minimised"

# Made sticky (on every desktop), then put back on one desktop while the player is on another.
xdotool set_desktop_for_window "$GAME_WINDOW" -1
xdotool set_desktop 0
wait_for "desktop 0" 10 on_desktop 0
xdotool set_desktop_for_window "$GAME_WINDOW" 1
answers "unstuck onto another desktop"

screenshot "$WORK/back.png"
xdotool key p
wait_for "the dialog before quitting" 10 dialog_in_front
xdotool key ctrl+q
ends_within 10 "Ctrl+Q"
[ "$GAME_CODE" = 0 ] || fail "Ctrl+Q ended the game with code $GAME_CODE: $(cat "$WORK/stderr")"
cp "$WORK"/*.png "${ZORBLIX_SHOTS:-$WORK}/" 2>/dev/null || true
echo PASS
