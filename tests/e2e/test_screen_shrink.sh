#!/usr/bin/env bash
# The screen shrinks under a windowed game in play (a RandR change, 2560 x 1600 to 1280 x 1024):
# the scale 2 window is refitted at scale 1 and kept on the screen, the game pauses with its
# dialog on the screen, and goes on at the new size after Escape.
source "$(dirname "$0")/lib.sh"
command -v xrandr >/dev/null || fail "xrandr is missing (x11-xserver-utils; scripts/deps.sh installs it)"
in_xvfb 2560x1600
# Xvfb offers only the size it started with; the smaller one is added as a mode of its output.
xrandr --newmode 1280x1024 0 1280 0 0 0 1024 0 0 0
xrandr --addmode screen 1280x1024
G=1024x768
PAUSED='^Zorblix .* Paused$'

start_game
id=$(wait_window)
read -r WX WY WW WH < <(window_geometry "$id")
[ "$WW x $WH" = "2048 x 1536" ] || fail "the window is ${WW}x${WH} on 2560 x 1600, want scale 2"
# at X Y: the mouse onto the picture's point (X, Y) at scale 2.
at() { xdotool mousemove $((WX + 2 * $1)) $((WY + 2 * $2)); }
picture_pixel() { pixel "$WORK/now.png" $((WX + 2 * $1)) $((WY + 2 * $2)); }
start_lit() {  # START (panel point 13, 650) lit under the pointer: the menu is live
  NUDGE=$((1 - ${NUDGE:-0}))
  at $((200 + NUDGE)) 670
  screenshot "$WORK/now.png"
  [ "$(picture_pixel $((768 + 13 + 4)) $((650 + 4)))" = "$(bmp_pixel $G/button12.bmp 4 4)" ]
}
field_shown() {  # the field's bare bottom-left corner: the intro is over, a game is on
  screenshot "$WORK/now.png"
  [ "$(picture_pixel 5 760)" = "$(bmp_pixel $G/background1.bmp 5 760)" ]
}
wait_for "the title menu live, START lit under the pointer" 60 start_lit
xdotool click 1
wait_for "the intro video" 10 shown '^Zorblix$'
xdotool key Return
wait_for "the field at scale 2" 30 field_shown

xrandr --output screen --mode 1280x1024
[ "$(xdotool getdisplaygeometry)" = "1280 1024" ] || fail "the screen did not shrink: $(xdotool getdisplaygeometry)"
# on_screen ID W H: the window is W x H and lies wholly on the 1280 x 1024 screen.
on_screen() {
  local x y w h
  read -r x y w h < <(window_geometry "$1")
  [ "$w" = "$2" ] && [ "$h" = "$3" ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] &&
    [ $((x + w)) -le 1280 ] && [ $((y + h)) -le 1024 ]
}
wait_for "the game window refitted at scale 1 on the screen" 10 on_screen "$id" 1024 768
wait_for "the game paused by the change" 10 shown "$PAUSED"
dialog=$(visible_window "$PAUSED")
on_screen "$dialog" 218 91 || fail "the pause dialog is not on the screen: $(window_geometry "$dialog")"
screenshot "$WORK/shrunk-paused.png"

xdotool windowfocus --sync "$dialog" key Escape
wait_for "the game back after Escape" 10 shown '^Zorblix$'
read -r WX WY _ _ < <(window_geometry "$id")
wait_for "the game at scale 1 in its refitted window" 10 lives_shown
cp "$WORK/now.png" "$WORK/shrunk-play.png"
xdotool windowfocus --sync "$id" key ctrl+q
ends_within 10 "Ctrl+Q"
[ "$GAME_CODE" = 0 ] || fail "Ctrl+Q ended the game with code $GAME_CODE: $(cat "$WORK/stderr")"
cp "$WORK"/*.png "${ZORBLIX_SHOTS:-$WORK}/" 2>/dev/null || true
echo PASS
