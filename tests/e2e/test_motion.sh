#!/usr/bin/env bash
# Smooth motion in the real window, at scale 1 and 2: the demo's field shows a new picture at
# nearly every grab of a 30 fps recording, more than the rules' 20 frames a second could give;
# and a game paused at any instant shows exactly its own picture (dimmed behind the dialog), with
# nothing that was drawn between two frames left over it.
source "$(dirname "$0")/lib.sh"

DUMP=$WORK/dump
mkdir -p "$DUMP"
export ZORBLIX_CANVAS_DUMP=$DUMP
PAUSED='^Zorblix .* Paused$'
PICTURES=0 DIFFERENT=unknown

# new_pictures: of the consecutive grabs of the field in 2 s at 30 fps, how many in a hundred
# differ from the one before (classic motion cannot pass 67: 20 pictures a second).
new_pictures() {
  local f=$((768 * S))
  ffmpeg -loglevel error -f x11grab -framerate 30 -video_size "${f}x${f}" -i "$DISPLAY+$WX,$WY" -t 2 \
    -f framemd5 - 2>/dev/null | awk '!/^#/ { if (n++ && $NF != last) d++; last = $NF } END { print (n > 1 ? int(100 * d / (n - 1)) : 0) }'
}
smooth_field() {
  PICTURES=$(new_pictures)
  [ "$PICTURES" -ge 75 ]
}

# The window against the game's own picture, both dimmed alike, the dialog's rectangle left out.
window_is_canvas() {
  local d dx dy dw dh
  rm -f "$DUMP"/*.bmp
  kill -USR1 "$GAME_PID"
  dumped() { [ -s "$DUMP/Zorblix.bmp" ]; }
  wait_for "the game's picture dumped" 10 dumped
  d=$(visible_window "$PAUSED")
  read -r dx dy dw dh < <(window_geometry "$d")
  screenshot "$WORK/paused.png"
  local hole="rectangle $((dx - WX)),$((dy - WY)) $((dx - WX + dw - 1)),$((dy - WY + dh - 1))"
  convert "$WORK/paused.png" -crop "$((1024 * S))x$((768 * S))+$WX+$WY" +repage -fill black -draw "$hole" \
    "$WORK/window.png"
  convert "$DUMP/Zorblix.bmp" -scale "$((100 * S))%" -evaluate multiply 0.375 -fill black -draw "$hole" \
    "$WORK/expected.png"
  DIFFERENT=$(compare -metric AE -fuzz 1% "$WORK/window.png" "$WORK/expected.png" null: 2>&1 || true)
  [ "$DIFFERENT" = 0 ]
}

# at_scale SCREEN SCALE: the demo's motion, then a game paused in flight, on a screen of that size.
at_scale() {
  S=$2
  in_xvfb "$1"
  start_openbox
  rm -f "$SETTINGS"
  start_game_window
  local ww
  read -r _ _ ww _ < <(window_geometry "$GAME_WINDOW")
  [ "$ww" = $((1024 * S)) ] || fail "$1: the window is $ww wide, want scale $S"
  sat() { xdotool mousemove $((WX + S * $1)) $((WY + S * $2)); }
  wait_for "$1: the title menu" 60 point_start_lit_at

  # The demo, its intro skipped.
  sat 150 720
  sat 200 725
  xdotool click 1
  demo_moves() {
    xdotool key Return
    smooth_field
  }
  wait_for "$1: the demo showing a new picture at nearly every grab (last: $PICTURES in 100)" 40 demo_moves
  echo "scale $S: $PICTURES of 100 grabs at 30 fps showed a new picture"

  # A game, its ball in flight, paused with P.
  sat 300 300
  xdotool click 1
  wait_for "$1: the title menu after the demo" 20 point_start_lit_at
  xdotool click 1
  in_play() {
    xdotool key Return
    screenshot "$WORK/now.png"
    lives_shown_at
  }
  wait_for "$1: play" 30 in_play
  sat 380 700
  xdotool click 1
  flying() { [ "$(new_pictures)" -gt 0 ]; }
  wait_for "$1: the ball in flight" 10 flying
  xdotool key p
  wait_for "$1: the pause dialog" 10 shown "$PAUSED"
  wait_for "$1: the paused window showing the game's own picture ($DIFFERENT pixels differ)" 10 window_is_canvas
  cp "$WORK/paused.png" "$WORK/paused-$S.png"
  stop_game
  kill "$OPENBOX" 2>/dev/null || true
  wait "$OPENBOX" 2>/dev/null || true
}

# Scaled versions of lib.sh's title and lives checks.
point_start_lit_at() {
  NUDGE=$((1 - ${NUDGE:-0}))  # a move to where the pointer is would not be seen
  xdotool mousemove $((WX + S * 200 + NUDGE)) $((WY + S * 670))
  screenshot "$WORK/now.png"
  [ "$(pixel "$WORK/now.png" $((WX + S * (768 + 13 + 4))) $((WY + S * (650 + 4))))" = "$(bmp_pixel 1024x768/button12.bmp 4 4)" ]
}
lives_shown_at() {
  [ "$(pixel "$WORK/now.png" $((WX + S * 1000)) $((WY + S * 740)))" != "0,0,0" ] && ! point_start_lit_at
}

at_scale 1280x1024 1
at_scale 2560x1600 2
cp "$WORK"/paused-*.png "${ZORBLIX_SHOTS:-$WORK}/" 2>/dev/null || true
echo PASS
