#!/usr/bin/env bash
# The player leaves a game in play, with a window manager: for another window (typing there), to
# another desktop and back, after the window sent to another desktop, minimised, and made sticky
# then put on a desktop the player is not on (set_desktop_for_window -1 is every desktop). Each
# time the game pauses without taking the keyboard or coming to the front; nothing typed
# elsewhere reaches it; when the player comes back the pause dialog is there over the dimmed
# game with the keyboard, the game answers Escape, Return, P, the right button and a click on
# Continue again, and Ctrl+Q quits with code 0.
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
focused() { xdotool getwindowfocus 2>/dev/null || true; }
# The dialog on the screen and holding the keyboard, the game in sight behind it.
dialog_in_front() {
  local d
  d=$(dialog)
  [ -n "$d" ] && [ "$(focused)" = "$d" ] && shown '^Zorblix$'
}
game_in_front() {
  [ "$(focused)" = "$GAME_WINDOW" ] && shown '^Zorblix$' && hidden "$PAUSED"
}
# Paused, the dialog waiting for the player, and the keyboard with whatever the player went to.
paused_away() { hidden "$PAUSED" && [ "$(focused)" != "$GAME_WINDOW" ]; }
# The player comes back with a click on the game window.
click_game() { xdotool mousemove $((WX + 300)) $((WY + 400)) click 1; }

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

# Another window takes the keyboard; what the player types there stays there.
screenshot "$WORK/in-play.png"
# The score panel's frame, which nothing redraws in play: dimmed once the game is paused.
game_dimmed() {
  screenshot "$WORK/away.png"
  [ "$(pixel "$WORK/away.png" $((WX + 1000)) $((WY + 1)))" = "$(dim "$(pixel "$WORK/in-play.png" $((WX + 1000)) $((WY + 1)))")" ]
}
xmessage -geometry 300x120+20+20 "another window" 2>/dev/null &
OTHER_PID=$!
echo "process $OTHER_PID" >"$WORK/pids/other"
other=""
other_mapped() { other=$(xdotool search --onlyvisible --name '^xmessage$' 2>/dev/null | head -n1); [ -n "$other" ]; }
wait_for "the other window" 10 other_mapped
xdotool windowactivate --sync "$other"
wait_for "the game paused and dimmed, the keyboard left with the other window" 10 eval 'paused_away && game_dimmed'
stacked_above() { xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | awk -v a="$(printf '0x%x' "$1")" -v b="$(printf '0x%x' "$2")" '{for (i = 5; i <= NF; i++) { if ($i == a) pa = i; if ($i == b) pb = i }} END {exit !(pa > pb)}'; }
stacked_above "$other" "$GAME_WINDOW" || fail "the paused game came above the window the player went to"
cp "$WORK/away.png" "$WORK/away-before.png"
xdotool type --delay 50 "e p ls"
xdotool key Return
paused_away && game_dimmed || fail "keys typed into another window reached the game"
# The game as it was (score, lives, field, panel), away from the other window's corner.
same_game() {
  [ "$(compare -metric AE -extract "600x600+$((WX + 400))+$((WY + 150))" "$WORK/away-before.png" "$WORK/away.png" null: 2>&1 || true)" = 0 ]
}
same_game || fail "the game changed while the player typed elsewhere"
click_game
answers "back from another window"
kill "$OTHER_PID" 2>/dev/null || true

# To the other desktop for a while and back.
xdotool set_desktop 1
wait_for "desktop 1" 10 on_desktop 1
wait_for "the game paused without following the player" 10 hidden "$PAUSED"
xdotool set_desktop 0
wait_for "desktop 0" 10 on_desktop 0
answers "back from another desktop"

# The window sent to the other desktop, and the player after it.
xdotool set_desktop_for_window "$GAME_WINDOW" 1
wait_for "the game paused as its window left" 10 hidden '^Zorblix$'
hidden "$PAUSED" || fail "the pause dialog stayed where the game window left"
xdotool set_desktop 1
wait_for "desktop 1" 10 on_desktop 1
answers "followed to another desktop"

# Minimised, then brought back.
xdotool windowminimize "$GAME_WINDOW"
wait_for "the game minimised" 10 hidden '^Zorblix$'
hidden "$PAUSED" || fail "the pause dialog showed for a minimised game"
xdotool windowactivate "$GAME_WINDOW"
answers "minimised"

# Made sticky (on every desktop), then put back on one desktop while the player is on another,
# and the player goes there.
xdotool set_desktop_for_window "$GAME_WINDOW" -1
xdotool set_desktop 0
wait_for "desktop 0" 10 on_desktop 0
xdotool set_desktop_for_window "$GAME_WINDOW" 1
wait_for "the game gone to desktop 1" 10 hidden '^Zorblix$'
hidden "$PAUSED" || fail "the pause dialog stayed on the desktop the game left"
xdotool set_desktop 1
wait_for "desktop 1" 10 on_desktop 1
answers "unstuck onto another desktop"

screenshot "$WORK/back.png"
xdotool key p
wait_for "the dialog before quitting" 10 dialog_in_front
xdotool key ctrl+q
ends_within 10 "Ctrl+Q"
[ "$GAME_CODE" = 0 ] || fail "Ctrl+Q ended the game with code $GAME_CODE: $(cat "$WORK/stderr")"
cp "$WORK"/*.png "${ZORBLIX_SHOTS:-$WORK}/" 2>/dev/null || true
echo PASS
