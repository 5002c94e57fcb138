#!/usr/bin/env bash
# The game window on real screens of several sizes: the mode it picks, where it stands, and what
# it shows once start-up has finished; on a screen too small, the game's own message box.
source "$(dirname "$0")/lib.sh"

# The field's bottom-left shows background 1 and button 1 stands in the panel: start-up is over.
title_shown() {  # shot x y w h dir
  local shot=$1 x=$2 y=$3 w=$4 h=$5 dir=$6
  screenshot "$shot"
  local scale=$((102400 / w))
  [ "$(pixel "$shot" $((x + 3)) $((y + h - 3)))" = "$(bmp_pixel "$dir/background1.bmp" 3 $((h - 3)))" ] &&
    [ "$(pixel "$shot" $((x + h + 1300 / scale + 4)) $((y + 65000 / scale + 4)))" = "$(bmp_pixel "$dir/button11.bmp" 4 4)" ]
}

check_mode() {  # screen size, expected window size, mode directory
  local sw=$1 sh=$2 w=$3 h=$4 dir=$5
  local shot="$WORK/shot-${sw}x${sh}.png"
  in_xvfb "${sw}x${sh}"
  start_game
  local id
  id=$(wait_window)
  read -r x y ww wh < <(window_geometry "$id")
  [ "$ww" = "$w" ] && [ "$wh" = "$h" ] || fail "${sw}x${sh}: window is ${ww}x${wh}, want ${w}x${h}"
  [ "$x" = $(((sw - w) / 2)) ] && [ "$y" = $(((sh - h) / 2)) ] || fail "${sw}x${sh}: window at $x,$y is not centred"
  wait_for "${sw}x${sh}: background 1 and button 1 after start-up" 60 title_shown "$shot" "$x" "$y" "$w" "$h" "$dir"
  if [ "$sw" -gt "$w" ]; then
    [ "$(pixel "$shot" 1 1)" = "0,0,0" ] || fail "${sw}x${sh}: the desktop around the window is covered"
  fi
  cp "$shot" "${ZORBLIX_SHOTS:-$WORK}/" 2>/dev/null || true
  stop_game
  stop_xvfb
}

box_shown() { [ -n "$(xdotool search --onlyvisible --name '^Zorblix$' 2>/dev/null | head -n1 || true)" ]; }
game_ended() { ! kill -0 "$GAME_PID" 2>/dev/null; }
# The box may be mapped a moment before it takes keys: press Enter in every window of the game's
# name (the box and, if it is up, the game window) until the game ends.
answer_box() {
  for _ in $(seq 1 50); do
    for w in $(xdotool search --onlyvisible --name '^Zorblix$' 2>/dev/null || true); do
      xdotool windowfocus --sync "$w" key Return 2>/dev/null || true
    done
    game_ended && return 0
    sleep 0.2
  done
}

# A screen under 640 x 480: the message box waits for its Abort button; Enter answers it, and the
# game ends with exit code 0 and nothing left running.
check_too_small() {
  in_xvfb 600x400
  start_game
  wait_for "a message box on a 600x400 screen" 60 box_shown
  grep -q "Screen size must be at least 640 x 480 pixels" "$WORK/stderr" || fail "message text missing on stderr"
  answer_box
  game_ended || fail "the game did not end after the message was answered"
  reap_game
  local code=$GAME_CODE
  [ "$code" = 0 ] || fail "exit code $code after the message, want 0: $(cat "$WORK/stderr")"
  [ "$(grep -c "Screen size must be" "$WORK/stderr")" = 1 ] || fail "the message is not on stderr once: $(cat "$WORK/stderr")"
  grep -q "cannot show a message box" "$WORK/stderr" && fail "the box failed: $(cat "$WORK/stderr")"
  stop_xvfb
}

# A picture missing from the game's data: the box names it, stderr names it once, exit code 1.
check_missing_picture() {
  mkdir -p "$WORK/game"
  cp "$GAME" "$WORK/game/zorblix"
  cp -rs "$DATA" "$WORK/game/data"
  rm "$WORK/game/data/graphics/1024x768/ball2.bmp"
  local game=$GAME
  GAME=$WORK/game/zorblix
  in_xvfb 1280x1024
  start_game
  GAME=$game
  wait_for "a message box naming the missing picture" 60 box_shown
  answer_box
  game_ended || fail "the game did not end after the missing picture's message"
  reap_game
  local code=$GAME_CODE
  [ "$code" = 1 ] || fail "exit code $code for a missing picture, want 1"
  [ "$(grep -c "ball2.bmp" "$WORK/stderr")" = 1 ] || fail "stderr does not name ball2.bmp once: $(cat "$WORK/stderr")"
  stop_xvfb
}

case "${2:-all}" in
  all)
    check_mode 1280 1024 1024 768 1024x768
    check_mode 800 600 800 600 800x600
    check_mode 640 480 640 480 640x480
    check_too_small
    check_missing_picture ;;
  600x400)  # repeat it: test_startup.sh GAME 600x400 [TIMES]
    for _ in $(seq 1 "${3:-1}"); do check_too_small; done ;;
  missing-picture) check_missing_picture ;;
  *) fail "unknown case $2" ;;
esac
echo PASS
