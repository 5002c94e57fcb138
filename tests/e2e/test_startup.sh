#!/usr/bin/env bash
# The game window on real screens of several sizes: the mode it picks, where it stands, and what
# it shows once start-up has finished.
source "$(dirname "$0")/lib.sh"

check_mode() {  # screen size, expected window size, mode directory
  local sw=$1 sh=$2 w=$3 h=$4 dir=$5
  local shot="$WORK/shot-${sw}x${sh}.png"
  start_game
  local id
  id=$(wait_window)
  sleep 6  # intro video and the drawing test
  read -r x y ww wh < <(window_geometry "$id")
  [ "$ww" = "$w" ] && [ "$wh" = "$h" ] || fail "${sw}x${sh}: window is ${ww}x${wh}, want ${w}x${h}"
  [ "$x" = $(((sw - w) / 2)) ] && [ "$y" = $(((sh - h) / 2)) ] || fail "${sw}x${sh}: window at $x,$y is not centred"
  screenshot "$shot"
  local H=$h
  # Bottom-left of the field shows background 1 (no text there); button 1 stands in the panel.
  [ "$(pixel "$shot" $((x + 3)) $((y + h - 3)))" = "$(bmp_pixel "$dir/background1.bmp" 3 $((h - 3)))" ] ||
    fail "${sw}x${sh}: the field does not show background 1"
  local scale=$((102400 / w))
  local bx=$((1300 / scale)) by=$((65000 / scale))
  [ "$(pixel "$shot" $((x + H + bx + 4)) $((y + by + 4)))" = "$(bmp_pixel "$dir/button11.bmp" 4 4)" ] ||
    fail "${sw}x${sh}: button 1 is not where it belongs"
  if [ "$sw" -gt "$w" ]; then
    [ "$(pixel "$shot" 1 1)" = "0,0,0" ] || fail "${sw}x${sh}: the desktop around the window is covered"
  fi
  kill "$GAME_PID"
  wait "$GAME_PID" 2>/dev/null || true
  cp "$shot" "${ZORBLIX_SHOTS:-$WORK}/" 2>/dev/null || true
}

case "${2:-}" in
  "")
    for s in "1280x1024" "800x600" "640x480" "600x400"; do
      "$0" "$GAME" "$s" || exit 1
    done
    echo "PASS" ;;
  1280x1024) in_xvfb 1280x1024 1280x1024; check_mode 1280 1024 1024 768 1024x768 ;;
  800x600) in_xvfb 800x600 800x600; check_mode 800 600 800 600 800x600 ;;
  640x480) in_xvfb 640x480 640x480; check_mode 640 480 640 480 640x480 ;;
  600x400)
    in_xvfb 600x400 600x400
    start_game
    # The message box waits for its Abort button; Enter answers it.
    box=""
    for _ in $(seq 1 300); do
      box=$(xwininfo -root -tree 2>/dev/null | awk '/"Zorblix"/ {print $1; exit}')
      [ -n "$box" ] && break
      kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before its message: $(cat "$WORK/stderr")"
      sleep 0.1
    done
    [ -n "$box" ] || fail "no message box"
    grep -q "Screen size must be at least 640 x 480 pixels" "$WORK/stderr" || fail "message text missing"
    sleep 0.3
    xdotool windowfocus "$box"
    xdotool key Return
    for _ in $(seq 1 50); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$GAME_PID" 2>/dev/null && fail "the game did not end after the message"
    set +e; wait "$GAME_PID"; code=$?; set -e
    [ "$code" = 0 ] || fail "exit code $code, want 0"
    ;;
esac
