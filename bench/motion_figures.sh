#!/usr/bin/env bash
# How motion looks on screen: distinct pictures a second, the ball's step between pictures, the
# paddle's first changed picture after a pointer jump, and the CPU of the game and of the X server
# meanwhile. Measured from lossless 60 fps recordings of the game window, under an Xvfb of its own.
# When LBreakout2 is installed (Debian's lbreakout2; only ever installed to compare, never a
# dependency) it is measured the same way.
#
#   bench/motion_figures.sh [path/to/zorblix] [WxH]      (default build/release/zorblix, 1024x768)
#
#   ZORBLIX_ARGS="--classic-motion"   appended to the game's command line; labels every line
#   ZORBLIX_MOTION_SECONDS=10         seconds measured a recording
#   ZORBLIX_MOTION_SHOTS=DIR          keeps a few frames there, the balls found boxed (red now,
#                                     green before) and the first jump's frames, for a look
#
# Needs Xvfb, openbox, xdotool, ffmpeg/ffprobe, ImageMagick and python3 with numpy (Debian's
# python3-numpy); the analysis is bench/motion_figures.py, whose header tells how the ball and the
# paddle are found.
#
# Recordings: x11grab of the window's area at 60 fps into raw frames (no encoder to keep up with),
# timestamps kept as the grab's wall-clock time, so that the pointer jumps' times (taken just
# after xdotool returns) fall on the same clock. The first second is left out: x11grab starts
# with a burst. Subjects:
#   Zorblix demo     the title menu's DEMO (or its 30 s idle), past the intro video
#   Zorblix game     START, the ball launched, then 10 pointer jumps across the field ~1 s apart;
#                    the ball is not relaunched (lives would run out), so its figures cover the
#                    seconds it flies, and may be missing
#   LBreakout2 play  Local Game, Start Original Set, clicks every 0.7 s relaunch a lost ball
#   LBreakout2 jumps the same pointer jumps
#
# Limits: Xvfb has no refresh, so pictures are what x11grab found at its grab times; more than
# ~60 distinct pictures a second cannot be seen, and the capture's own rate is printed as that
# ceiling. Latency is quantised by the capture interval (~17 ms) and includes the X server's
# handling of the warp. The X server's CPU includes serving the recorder's grabs. The machine's
# other load shifts every figure: read them with the load printed. Other modes than 1024x768
# put the game on a screen of exactly that size (the game picks its mode from the screen) and
# find its buttons by scaling the 1024x768 places; only 1024x768 has been tried.
set -euo pipefail
cd "$(dirname "$0")/.."
GAME=${1:-build/release/zorblix}
MODE=${2:-1024x768}
ARGS=${ZORBLIX_ARGS:-}
SECS=${ZORBLIX_MOTION_SECONDS:-10}
SHOTS=${ZORBLIX_MOTION_SHOTS:-}
PEER=/usr/games/lbreakout2
HERE=$(pwd)
MW=${MODE%x*} MH=${MODE#*x}
if [ "$MODE" = 1024x768 ]; then SCREEN=1280x1024; else SCREEN=$MODE; fi
LABEL="Zorblix${ARGS:+ ($ARGS)}"

# shellcheck source=bench/figures_lib.sh
. bench/figures_lib.sh
figures_need Xvfb openbox xdotool ffmpeg ffprobe import convert compare || exit 0
[ -z "$SHOTS" ] || mkdir -p "$SHOTS"
figures_setup motion "$SCREEN"
CLICKS_PID=""

# record NAME: records the window's area for SECS + 1.5 s into NAME.nut while CPU is sampled
# over the measured seconds; JUMPS (if set) are made meanwhile, their times in NAME.jumps.
# Leaves FROM/TO (epoch seconds) and CPU figures in NAME.cpu.
record() {
  local name=$1 a_g a_x a_r b_g b_x b_r ta tb
  ffmpeg -nostdin -hide_banner -loglevel error -f x11grab -draw_mouse 0 -framerate 60 \
    -video_size "${WW}x${WH}" -i "$DISPLAY+$WX,$WY" -copyts -enc_time_base -1 \
    -frames:v $(((SECS + 30) * 60)) -c:v rawvideo -f nut -y "$WORK/$name.nut" 2>"$WORK/$name.log" &
  REC_PID=$!
  poll 10 test -s "$WORK/$name.nut" || true
  sleep 1  # x11grab's first second is a burst
  ta=$(now); a_g=$(ticks "$GAME_PID"); a_x=$(ticks "$XVFB_PID"); a_r=$(ticks "$REC_PID")
  if [ -n "${JUMPS:-}" ]; then
    : >"$WORK/$name.jumps"
    local k x
    for k in $(seq 1 "$JUMPS"); do
      # Not a whole number of rule frames apart, so jumps land at different phases.
      sleep "0.$((70 + RANDOM % 40))"
      if [ $((k % 2)) = 1 ]; then x=$JUMP_B; else x=$JUMP_A; fi
      xdotool mousemove $((WX + x)) $((WY + JUMP_Y))
      now >>"$WORK/$name.jumps"
    done
    sleep 0.6
  else
    sleep "$SECS"
  fi
  tb=$(now); b_g=$(ticks "$GAME_PID"); b_x=$(ticks "$XVFB_PID"); b_r=$(ticks "$REC_PID")
  sleep 0.3
  kill -INT "$REC_PID" 2>/dev/null || true
  wait "$REC_PID" 2>/dev/null || true
  REC_PID=""
  FROM=$ta TO=$tb
  awk -v hz="$HZ" -v s="$(awk -v a="$ta" -v b="$tb" 'BEGIN{print b - a}')" \
    -v g=$((b_g - a_g)) -v x=$((b_x - a_x)) -v r=$((b_r - a_r)) \
    'BEGIN { printf "%.1f %.1f %.1f\n", 100 * g / hz / s, 100 * x / hz / s, 100 * r / hz / s }' >"$WORK/$name.cpu"
}

# report LABEL NAME BALL_MIN BALL_MAX [COLUMNS]: the figures of one recording.
report() {
  local label=$1 name=$2 extra=()
  [ -z "${5:-}" ] || extra+=(--columns "$5")
  [ ! -s "$WORK/$name.jumps" ] || extra+=(--jumps "$WORK/$name.jumps")
  [ -z "$SHOTS" ] || extra+=(--shots "$SHOTS")
  if [ ! -s "$WORK/$name.nut" ]; then
    echo "$label  could not measure: nothing recorded ($(head -c 300 "$WORK/$name.log"))"
    return 0
  fi
  nice "$PY" "$HERE/bench/motion_figures.py" "$WORK/$name.nut" "$label" --from "$FROM" --to "$TO" \
    --ball "$3:$4" "${extra[@]}" || echo "$label  could not measure: the analysis failed"
  read -r g x r <"$WORK/$name.cpu"
  printf '%s  CPU %% of one core          game %5s   X server %5s   (recorder %s)\n' "$label" "$g" "$x" "$r"
  rm -f "$WORK/$name.nut"
}

# ---- Zorblix ----------------------------------------------------------------------------------
zorblix() {
  local bmin bmax
  zorblix_start || return 0
  # DEMO's click, or else the title's 30 s idle, then the intro video.
  if ! zorblix_demo; then
    echo "$LABEL demo  could not measure: no demo seen in 90 s"
  else
    [ -z "$SHOTS" ] || cp "$WORK/now.png" "$SHOTS/zorblix-demo-start.png"
    bmin=$(s 8) bmax=$(s 26)
    record demo
    report "$LABEL demo" demo "$bmin" "$bmax" "0:$MH"
  fi

  # A game: a click in the demo goes back to the title menu.
  xdotool click 1
  if ! poll 30 start_lit; then
    echo "$LABEL game  could not measure: the title menu did not come back after the demo"
    return 0
  fi
  if ! zorblix_game_from_title; then
    echo "$LABEL game  could not measure: no game after START"
    return 0
  fi
  JUMP_A=$((MH / 5)) JUMP_B=$((MH * 4 / 5)) JUMP_Y=$((MH * 9 / 10))
  at $((JUMP_A + 4)) "$JUMP_Y"; sleep 0.2; at "$JUMP_A" "$JUMP_Y"; sleep 0.3
  xdotool click 1
  [ -z "$SHOTS" ] || { sleep 0.5; shot; cp "$WORK/now.png" "$SHOTS/zorblix-game-start.png"; }
  JUMPS=10
  record game
  JUMPS=""
  report "$LABEL game" game "$(s 8)" "$(s 26)" "0:$MH"
  end_game
}

# ---- LBreakout2 -------------------------------------------------------------------------------
peer() {
  if [ ! -x "$PEER" ]; then
    echo "LBreakout2  not measured: $PEER is not installed (apt-get install lbreakout2 to compare)"
    return 0
  fi
  if ! start_peer; then
    echo "LBreakout2  could not measure: no window"
    return 0
  fi
  if ! lbreakout2_pick 250 || ! lbreakout2_pick 259; then
    echo "LBreakout2  could not measure: its menu did not answer"
    return 0
  fi
  sleep 2
  at 320 430; sleep 0.2
  xdotool click 1
  # A lost ball waits on the paddle for a click: keep clicking so that most seconds are play.
  (while sleep 0.7; do xdotool click 1; done) >/dev/null 2>&1 &
  CLICKS_PID=$!
  EXTRA_PIDS="$EXTRA_PIDS $CLICKS_PID"
  sleep 1
  [ -z "$SHOTS" ] || { shot; convert "$WORK/now.png" -crop "${WW}x${WH}+$WX+$WY" +repage "$SHOTS/lbreakout2-play-start.png"; }
  record peer
  kill "$CLICKS_PID" 2>/dev/null || true
  wait "$CLICKS_PID" 2>/dev/null || true
  CLICKS_PID=""
  report "LBreakout2 play" peer 6 16 "40:600"
  JUMP_A=160 JUMP_B=480 JUMP_Y=430 JUMPS=10
  record peerjumps
  JUMPS=""
  report "LBreakout2 jumps" peerjumps 6 16 "40:600"
  end_game
}

echo "motion figures: screen $SCREEN, ${SECS} s a recording at 60 fps, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
zorblix
peer
echo "load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
