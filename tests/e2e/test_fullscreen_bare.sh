#!/usr/bin/env bash
# Fullscreen with no window manager: the window itself covers the screen (nobody else will make it
# do so), the whole picture shows, QUIT at the panel's right included, and takes clicks there;
# F11 goes back to a centred window and F11 again to the whole screen.
source "$(dirname "$0")/lib.sh"
in_xvfb 1280x1024
G=1024x768

geometry_is() { [ "$(window_geometry "$(xdotool search --onlyvisible --name '^Zorblix$' | head -n1)")" = "$1" ]; }
# On 1280 x 1024 the 1024 x 768 picture is fitted to 1280 x 960, 32 rows down: picture point
# (X, Y) is screen point sx X, sy Y (the first screen pixel that shows it).
sx() { echo $((($1 * 5 + 3) / 4)); }
sy() { echo $((32 + ($1 * 5 + 3) / 4)); }
shown_at() {  # X Y PIC: picture PIC of the mode's graphics starts at picture point (X, Y)
  [ "$(pixel "$WORK/now.png" "$(sx $(($1 + 4)))" "$(sy $(($2 + 4)))")" = "$(bmp_pixel "$G/$3" 4 4)" ]
}
# QUIT (panel point 141, 650) lit under the pointer at picture point (644, 670) (the drawn
# cursor's x is a quarter of the mouse's): the menu is live and the pointer maps into the picture.
quit_lit() {
  NUDGE=$((1 - ${NUDGE:-0}))
  xdotool mousemove "$(sx $((644 + NUDGE)))" "$(sy 670)"
  screenshot "$WORK/now.png"
  shown_at $((768 + 141)) 650 button22.bmp
}

start_game --fullscreen
id=$(wait_window)
wait_for "the window covering the screen" 30 geometry_is "0 0 1280 1024"
wait_for "the title menu live, QUIT lit under the pointer" 60 quit_lit
shown_at $((768 + 13)) 650 button11.bmp || fail "START is not where the fitted picture puts it"
cp "$WORK/now.png" "$WORK/bare-fullscreen.png"

xdotool windowfocus --sync "$id" key F11
wait_for "a centred 1024 x 768 window after F11" 30 geometry_is "128 128 1024 768"
xdotool windowfocus --sync "$id" key F11
wait_for "the screen covered again after F11" 30 geometry_is "0 0 1280 1024"
wait_for "QUIT lit under the pointer again" 30 quit_lit
xdotool click 1
ends_within 10 "a click on QUIT"
[ "$GAME_CODE" = 0 ] || fail "QUIT ended the game with code $GAME_CODE: $(cat "$WORK/stderr")"
cp "$WORK"/*.png "${ZORBLIX_SHOTS:-$WORK}/" 2>/dev/null || true
echo PASS
