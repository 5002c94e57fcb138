#!/usr/bin/env bash
# Takes the screenshots the software centre shows (docs/screenshots): the title menu, a game in
# play and the level editor, at 1024 x 768 under an X server of its own.
# Usage: scripts/screenshots.sh build/release/zorblix [OUTDIR]
OUT=$(realpath -m "${2:-$(dirname "$0")/../docs/screenshots}")
source "$(dirname "$0")/../tests/e2e/lib.sh"
mkdir -p "$OUT"

in_xvfb 1280x1024
start_openbox
at() { xdotool mousemove $((WX + $1)) $((WY + $2)); }
panel_pixel() { pixel "$WORK/now.png" $((WX + 768 + $1 + 4)) $((WY + $2 + 4)); }
shows() { [ "$(panel_pixel "$1" "$2")" = "$(bmp_pixel "1024x768/$3" 4 4)" ]; }
on_title() { screenshot "$WORK/now.png"; shows 13 650 button11.bmp || shows 13 650 button12.bmp; }
in_play() { ! on_title; }
editor_window() { xdotool search --onlyvisible --name '^Zorblix .* Level Editor$' 2>/dev/null | head -n1; }
editor_open() { [ -n "$(editor_window)" ]; }
start_on_title() {
  start_game
  id=$(wait_window)
  read -r WX WY _ _ < <(window_geometry "$id")
  at 300 300
  wait_for "the title menu" 60 on_title
}

start_on_title
import -window "$id" "$OUT/title.png"
at 600 40; at 644 45
xdotool click 1
wait_for "the editor window" 30 editor_open
sleep 1  # its first paint
import -window "$(editor_window)" "$OUT/editor.png"
stop_game

start_on_title
at 150 660; at 200 670
xdotool click 1
sleep 1
xdotool click 1  # skips the intro
wait_for "play" 60 in_play
at 380 700
sleep 0.5
xdotool click 1  # launches the ball
for x in 330 420 360 400 370 390 350; do at "$x" 700; sleep 0.7; done
import -window "$id" "$OUT/play.png"
echo "screenshots in $OUT"
