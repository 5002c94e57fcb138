#!/usr/bin/env bash
# Screenshots of the game under an X server of its own.
# Usage: scripts/screenshots.sh build/release/zorblix [OUTDIR] [--every]
#   Without --every: the title menu, a game in play and the level editor at 1024 x 768, the three
#   the software centre shows (docs/screenshots by default).
#   With --every: every screen a player meets (title, help, demo, play, pause, name entry, editor)
#   at 1024 x 768 and at 640 x 480, named SCREEN-WxH.png, for looking the whole game over.
EVERY=""
ARGS=()
for a in "$@"; do
  if [ "$a" = --every ]; then EVERY=1; else ARGS+=("$a"); fi
done
set -- "${ARGS[@]}"
OUT=$(realpath -m "${2:-$(dirname "$0")/../docs/screenshots}")
source "$(dirname "$0")/../tests/e2e/lib.sh"
mkdir -p "$OUT"

# Positions of the mode W x H: the title's buttons in the panel, and the mouse x that points at a
# panel x (the pointer's x is read at a quarter and set off by the panel's margin).
set_mode() {
  W=$1 H=$2 S=$((102400 / $1))
  BX=(0 $((1300 / S)) $((14100 / S)) 0 0 0 0 $((14100 / S)) $((1800 / S)))
  BY=(0 $((65000 / S)) $((65000 / S)) 0 0 0 0 $((2500 / S)) $((70800 / S)))
  MODE_W=$W MODE_H=$H START_X=${BX[1]} START_Y=${BY[1]}
}
at() { xdotool mousemove $((WX + $1)) $((WY + $2)); }
to_button() { at $((4 * (BX[$1] + 12 - 1000 / S))) $((BY[$1] + 12)); }
field() { at $((${1} * H / 768)) $((${2} * H / 768)); }
in_play() { ! on_title; }
editor_open() { shown '^Zorblix .* Level Editor$'; }
paused() { shown '^Zorblix .* Paused$'; }
game_shown() { shown '^Zorblix$'; }
start_on_title() {
  start_game
  id=$(wait_window)
  read -r WX WY _ _ < <(window_geometry "$id")
  field 300 300
  wait_for "the title menu" 60 on_title
}
# shot NAME WINDOW: the window's picture as NAME (with the mode in its name under --every).
shot() { import -window "$2" "$OUT/$1${EVERY:+-${W}x${H}}.png"; }
start_play() {
  to_button 1
  xdotool click 1
  sleep 1
  xdotool click 1  # skips the intro
  wait_for "play" 60 in_play
  field 380 700
  xdotool click 1  # launches the ball
}
# A first paint is one frame away from a window that has just appeared.
settle() { sleep 0.5; }

# The title menu, its help (with --every) and the editor, in a game of their own.
title_and_editor() {
  start_on_title
  shot title "$id"
  if [ -n "$EVERY" ]; then
    xdotool key F1
    wait_for "the help" 10 help_up
    shot help "$id"
    xdotool key x
    wait_for "the title after the help" 10 on_title
  fi
  to_button 7
  xdotool click 1
  wait_for "the editor window" 30 editor_open
  settle
  shot editor "$(visible_window '^Zorblix .* Level Editor$')"
  stop_game
}

# A game, steered a little so that the ball has broken bricks.
play() {
  start_play
  for x in 330 420 360 400 370 390 350; do field "$x" 700; sleep 0.7; done
  shot play "$id"
}

# Every screen at the mode W H, under an X server of size SIZE.
every_screen() {
  set_mode "$1" "$2"
  in_xvfb "$3"
  start_openbox
  title_and_editor

  start_on_title
  to_button 8
  xdotool click 1
  sleep 1
  xdotool click 1  # skips the intro
  wait_for "the demo" 30 in_play
  sleep 3  # some play to see
  shot demo "$id"
  field 300 300
  xdotool click 1
  wait_for "the title after the demo" 10 on_title

  play
  xdotool key p
  wait_for "the pause dialog" 10 paused
  settle
  import -window root -crop "${W}x${H}+${WX}+${WY}" "$OUT/pause-${W}x${H}.png"
  xdotool windowactivate --sync "$(visible_window '^Zorblix .* Paused$')"
  xdotool key e  # End Game: the name entry follows when the score made the table
  wait_for "the game window after End Game" 10 game_shown
  sleep 2
  shot name-entry "$id"
  stop_game
}

if [ -n "$EVERY" ]; then
  every_screen 1024 768 1280x1024
  every_screen 640 480 640x480
else
  set_mode 1024 768
  in_xvfb 1280x1024
  start_openbox
  title_and_editor
  start_on_title
  play
fi
echo "screenshots in $OUT"
