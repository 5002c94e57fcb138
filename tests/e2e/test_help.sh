#!/usr/bin/env bash
# The help screen in the real window: F1 on the title menu shows it over the title and any key
# puts the title back exactly; F1 in the pause dialog shows it in the game window in the dialog's
# place, and a click there brings the dialog back over the game, still paused.
source "$(dirname "$0")/lib.sh"
in_xvfb 1280x1024
start_openbox
start_game
id=$(wait_window)
read -r WX WY _ _ < <(window_geometry "$id")

same_as() { import -window "$id" "$WORK/back.png"; [ "$(compare -metric AE "$1" "$WORK/back.png" null: 2>&1 || true)" = 0 ]; }

# --- On the title menu.
at 300 300
wait_for "the title menu" 60 on_title
# The line for newcomers comes a few seconds after the title: the title as it then stays.
line_up() {
  screenshot "$WORK/now.png"
  [ "$(convert "$WORK/now.png" -crop 275x30+$((WX + 246))+$((WY + 648)) -colorspace gray -threshold 60% -format '%[fx:mean>0.05]' info:)" = 1 ]
}
wait_for "the title's line for newcomers" 15 line_up
import -window "$id" "$WORK/title.png"
xdotool key F1
wait_for "the help after F1 on the title" 10 help_up
on_title && fail "the title's buttons show through the help"
xdotool key x
wait_for "the title put back exactly after a key" 10 same_as "$WORK/title.png"

# --- From the pause dialog: START, skip the intro, launch, pause with P.
at 150 660; at 200 670
xdotool click 1
sleep 1
xdotool click 1  # skips the intro
in_play() { ! on_title; }
wait_for "play" 60 in_play
at 380 700
xdotool key p
wait_for "the pause dialog after P" 10 shown '^Zorblix .* Paused$'
did=$(visible_window '^Zorblix .* Paused$')
xdotool windowactivate --sync "$did"
xdotool key F1
wait_for "the dialog gone for the help" 10 hidden '^Zorblix .* Paused$'
wait_for "the help in the game window" 10 help_up
xdotool click 1
wait_for "the pause dialog back after a click on the help" 10 shown '^Zorblix .* Paused$'
shown '^Zorblix$' || fail "the paused game went out of sight behind the dialog"
did=$(visible_window '^Zorblix .* Paused$')
read -r dx dy _ _ < <(window_geometry "$did")
xdotool mousemove $((dx + 8 + 48)) $((dy + 32 + 16))
xdotool click 1  # Continue
wait_for "the game back after Continue" 10 shown '^Zorblix$'
echo "PASS"
