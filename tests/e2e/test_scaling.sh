#!/usr/bin/env bash
# The game on large screens: a whole-number scale that fits, centred, sharp; the window shows
# exactly the picture the game drew (compared with the game's own copy of it); the mouse works
# at scale 2; F11 switches to the whole screen and back.
source "$(dirname "$0")/lib.sh"

G=1024x768
DUMP=$WORK/dump
mkdir -p "$DUMP"
export ZORBLIX_CANVAS_DUMP=$DUMP

# at X Y: the mouse onto the picture's point (X, Y) at scale S.
at() { xdotool mousemove $((WX + S * $1)) $((WY + S * $2)); }
shot() { screenshot "$WORK/now.png"; }
picture_pixel() { pixel "$WORK/now.png" $((WX + S * $1)) $((WY + S * $2)); }
sound_switched_off() {
  xdotool click 1
  sleep 0.3
  shot
  [ "$(picture_pixel $((768 + 13 + 4)) $((25 + 4)))" = "$(bmp_pixel $G/button42.bmp 4 4)" ] ||
    [ "$(picture_pixel $((768 + 13 + 4)) $((25 + 4)))" = "$(bmp_pixel $G/button41.bmp 4 4)" ]
}

# start_at SCREEN SCALE [OPTION...]: the game on a screen of that size; checks the window and
# waits until the menu takes clicks (switching the sound effects off on the way).
start_at() {
  local screen=$1 sw sh
  S=$2
  shift 2
  sw=${screen%x*} sh=${screen#*x}
  in_xvfb "$screen"
  rm -f "$SETTINGS"  # each screen as a first start: the last one's click saved sound=off
  start_game "$@"
  local id
  id=$(wait_window)
  read -r WX WY WW WH < <(window_geometry "$id")
  [ "$WW" = $((1024 * S)) ] && [ "$WH" = $((768 * S)) ] || fail "$screen: window is ${WW}x${WH}, want scale $S"
  [ "$WX" = $(((sw - WW) / 2)) ] && [ "$WY" = $(((sh - WH) / 2)) ] || fail "$screen: window at $WX,$WY is not centred"
  at 150 40; at 200 45
  wait_for "$screen: the title menu to take a click on SFX" 60 sound_switched_off
}

# The screen shows, pixel for pixel, the picture the game meant to show (scaled down by S).
dumped() { [ -f "$DUMP/Zorblix.bmp" ]; }
window_matches_picture() {
  local name=$1
  rm -f "$DUMP/Zorblix.bmp"
  kill -USR1 "$GAME_PID"
  wait_for "the game's copy of its picture" 10 dumped
  shot
  convert "$WORK/now.png" -crop "$((1024 * S))x$((768 * S))+$WX+$WY" +repage -sample "1024x768!" "$WORK/$name.png"
  local diff
  diff=$(compare -metric AE "$WORK/$name.png" "$DUMP/Zorblix.bmp" null: 2>&1 || true)
  [ "$diff" = 0 ] || fail "$name: the window differs from the game's picture in $diff pixels"
}

# Scale 1 on 1280 x 1024, after the cursor has moved about (small changed pieces).
start_at 1280x1024 1
for p in "300 300" "500 100" "800 600" "200 400"; do at $p; sleep 0.1; done
window_matches_picture scale1
convert "$WORK/scale1.png" -crop 256x768+768+0 +repage "$WORK/panel1.png"
stop_game
stop_xvfb

# Scale 2 on 2560 x 1600: the same picture, every pixel a 2 x 2 block.
start_at 2560x1600 2
for p in "300 300" "500 100" "800 600" "200 400"; do at $p; sleep 0.1; done
window_matches_picture scale2
convert "$WORK/now.png" -crop 2048x1536+$WX+$WY +repage -sample 50% "$WORK/half.png"
[ "$(compare -metric AE "$WORK/half.png" "$WORK/scale2.png" null: 2>&1 || true)" = 0 ] ||
  fail "scale 2: the 2 x 2 blocks are not of one colour each"
convert "$WORK/scale2.png" -crop 256x768+768+0 +repage "$WORK/panel2.png"
[ "$(compare -metric AE "$WORK/panel1.png" "$WORK/panel2.png" null: 2>&1 || true)" = 0 ] ||
  fail "the title panel at scale 2 differs from scale 1"
cp "$WORK/now.png" "${ZORBLIX_SHOTS:-$WORK}/scale2.png" 2>/dev/null || true

# At scale 2 the drawn cursor reaches START and a click there starts a game.
start_gone() { shot; [ "$(picture_pixel $((768 + 13 + 4)) $((650 + 4)))" != "$(bmp_pixel $G/button11.bmp 4 4)" ] &&
  [ "$(picture_pixel $((768 + 13 + 4)) $((650 + 4)))" != "$(bmp_pixel $G/button12.bmp 4 4)" ]; }
at 150 660; at 200 670
sleep 0.3
xdotool click 1
wait_for "a game started by clicking START at scale 2" 30 start_gone
stop_game
stop_xvfb

# 3840 x 2160 holds scale 2 too (scale 3 is 2304 rows high).
start_at 3840x2160 2
stop_game
stop_xvfb

# Asked for scale 3 or 4 there, the game takes 2 and says so: the whole window on the screen,
# START, QUIT and EDITOR in it.
button_shown() {
  local p
  p=$(picture_pixel $((768 + $2 + 4)) $(($3 + 4)))
  [ "$p" = "$(bmp_pixel $G/button${1}1.bmp 4 4)" ] || [ "$p" = "$(bmp_pixel $G/button${1}2.bmp 4 4)" ]
}
start_quit_editor_shown() { shot; button_shown 1 13 650 && button_shown 2 141 650 && button_shown 8 18 708; }
for asked in 3 4; do
  start_at 3840x2160 2 --scale $asked
  grep -q "scale $asked does not fit the 3840x2160 screen; the window is shown at scale 2" "$WORK/stderr" ||
    fail "--scale $asked on 3840x2160: no line on stderr saying so"
  [ "$(grep -c 'does not fit' "$WORK/stderr")" = 1 ] || fail "--scale $asked: more than one line about it"
  wait_for "START, QUIT and EDITOR on screen at --scale $asked" 10 start_quit_editor_shown
  cp "$WORK/now.png" "${ZORBLIX_SHOTS:-$WORK}/scale$asked-on-4k.png" 2>/dev/null || true
  stop_game
  stop_xvfb
done

# Fullscreen and back, with a window manager (it is the one that makes a window fill the screen).
in_xvfb 1920x1080
start_openbox
start_game
id=$(wait_window)
geometry_is() { [ "$(window_geometry "$(xdotool search --onlyvisible --name '^Zorblix$' | head -n1)" | cut -d' ' -f3-)" = "$1" ]; }
wait_for "the window at 1024x768" 30 geometry_is "1024 768"
xdotool windowfocus --sync "$id" key F11
wait_for "fullscreen after F11" 30 geometry_is "1920 1080"
sleep 1
screenshot "$WORK/fullscreen.png"
# 1024 x 768 fits 1440 x 1080 on this screen (a scale of 1 would leave 62 % black): black bars beside it.
[ "$(pixel "$WORK/fullscreen.png" 100 540)" = "0,0,0" ] && [ "$(pixel "$WORK/fullscreen.png" 1820 540)" = "0,0,0" ] ||
  fail "no black bars beside the fullscreen picture"
cp "$WORK/fullscreen.png" "${ZORBLIX_SHOTS:-$WORK}/" 2>/dev/null || true
saved() { grep -qx "$1" "$SETTINGS" 2>/dev/null; }
wait_for "fullscreen=on saved by F11" 10 saved fullscreen=on
# The next start takes the saved fullscreen; F11 there goes back to a window and saves that.
stop_game
start_game
id=$(wait_window)
wait_for "fullscreen again from the saved setting" 30 geometry_is "1920 1080"
xdotool windowfocus --sync "$id" key F11
wait_for "a window again after the second F11" 30 geometry_is "1024 768"
wait_for "fullscreen=off saved by F11" 10 saved fullscreen=off
kill "$OPENBOX" 2>/dev/null || true
echo PASS
