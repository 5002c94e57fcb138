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

PY=""
for p in python3 /usr/bin/python3; do
  if command -v "$p" >/dev/null && "$p" -c 'import numpy' 2>/dev/null; then PY=$p; break; fi
done
missing=""
for t in Xvfb openbox xdotool ffmpeg ffprobe import convert compare; do
  command -v "$t" >/dev/null || missing="$missing $t"
done
[ -n "$PY" ] || missing="$missing python3-numpy"
if [ -n "$missing" ]; then
  echo "cannot measure: missing$missing"
  exit 0
fi

WORK=$(mktemp -d /tmp/zorblix-motion.XXXXXX)
XVFB_PID="" WM_PID="" GAME_PID="" REC_PID="" CLICKS_PID=""
[ -z "$SHOTS" ] || mkdir -p "$SHOTS"

# Each process is ended by its own id: the game (and what it started) as its process group.
cleanup() {
  trap - EXIT INT TERM HUP
  [ -z "$CLICKS_PID" ] || kill "$CLICKS_PID" 2>/dev/null || true
  [ -z "$REC_PID" ] || kill -KILL "$REC_PID" 2>/dev/null || true
  if [ -n "$GAME_PID" ]; then
    kill -TERM -- "-$GAME_PID" 2>/dev/null || true
    sleep 0.3
    kill -KILL -- "-$GAME_PID" 2>/dev/null || true
  fi
  [ -z "$WM_PID" ] || kill "$WM_PID" 2>/dev/null || true
  [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
  exit 0
}
trap cleanup EXIT
trap 'exit 0' INT TERM HUP

note() { echo "$*" >&2; }
# poll SECONDS CONDITION...: true once CONDITION holds, tried every 0.2 s for that long.
poll() {
  local end=$((SECONDS + $1))
  shift
  while [ "$SECONDS" -lt "$end" ]; do
    "$@" && return 0
    sleep 0.2
  done
  "$@"
}

Xvfb -displayfd 3 -screen 0 "${SCREEN}x24" -nolisten tcp -noreset 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB_PID=$!
poll 30 grep -q . "$WORK/display" || { echo "cannot measure: Xvfb reported no display"; exit 0; }
DISPLAY=":$(head -n1 "$WORK/display")"
export DISPLAY
poll 10 xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "cannot measure: Xvfb does not answer"; exit 0; }
# A window mapped while the manager is still starting may never be shown.
openbox >/dev/null 2>&1 &
WM_PID=$!
poll 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' || {
  echo "cannot measure: openbox did not start"; exit 0; }

HZ=$(getconf CLK_TCK)
now() { echo "$EPOCHREALTIME"; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
shot() { import -window root "$WORK/now.png"; }
pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n '2p' | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}
# crop_same A B GEOMETRY: the two screenshots agree in that area.
crop_same() {
  local d
  d=$(compare -metric AE "$1[$3]" "$2[$3]" null: 2>&1 || true)
  [ "$d" = 0 ]
}
at() { xdotool mousemove $((WX + $1)) $((WY + $2)); }
window_of() {
  local id
  id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
  [ -n "$id" ] || return 1
  read -r WX WY WW WH < <(xdotool getwindowgeometry --shell "$id" |
    awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
}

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
  local data lit_px header title_start bmin bmax pw ph lives_want
  data=$(cd "$(dirname "$GAME")" && pwd)/data
  if [ ! -x "$GAME" ] || [ ! -d "$data/graphics/$MODE" ]; then
    echo "$LABEL  could not measure: no game at $GAME or no $data/graphics/$MODE"
    return 0
  fi
  s() { echo $(($1 * MH / 768)); }  # a 1024x768 place in this mode
  export SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$WORK/xdg XDG_CONFIG_HOME=$WORK/config
  # shellcheck disable=SC2086  # ZORBLIX_ARGS is a list of words
  setsid "$GAME" $ARGS >"$WORK/game.out" 2>&1 &
  GAME_PID=$!
  if ! poll 30 window_of '^Zorblix$'; then
    echo "$LABEL  could not measure: no window ($(head -c 300 "$WORK/game.out"))"
    return 0
  fi
  [ "${WW}x${WH}" = "$MODE" ] || note "(the window is ${WW}x${WH}, not $MODE)"
  # The title menu is live once START lights under the pointer (the intro video and start-up
  # test take moves before then, so each try moves again).
  lit_px=$(pixel "$data/graphics/$MODE/button12.bmp" 4 4)
  start_lit() {
    NUDGE=$((1 - ${NUDGE:-0}))
    at $(($(s 200) + NUDGE)) "$(s 670)"
    shot
    [ "$(pixel "$WORK/now.png" $((WX + MH + $(s 13) + 4)) $((WY + $(s 650) + 4)))" = "$lit_px" ]
  }
  if ! poll 60 start_lit; then
    echo "$LABEL  could not measure: the title menu never came"
    return 0
  fi
  cp "$WORK/now.png" "$WORK/title.png"
  # The panel's title bar, its middle only: the game's drawn cursor may be on its ends.
  header="$(s 120)x$(s 10)+$((WX + MH + $(s 68)))+$((WY + $(s 2)))"
  title_start="$(s 100)x$(s 30)+$((WX + MH + $(s 13)))+$((WY + $(s 650)))"
  # The demo is in play when the panel's top is the title's, START is gone, and the field moves.
  demo_on() {
    shot
    cp "$WORK/now.png" "$WORK/a.png"
    sleep 0.2
    shot
    crop_same "$WORK/title.png" "$WORK/now.png" "$header" &&
      ! crop_same "$WORK/title.png" "$WORK/now.png" "$title_start" &&
      ! crop_same "$WORK/a.png" "$WORK/now.png" "${MH}x${MH}+$WX+$WY"
  }
  at "$(s 150)" "$(s 720)"; sleep 0.2; at "$(s 200)" "$(s 725)"; sleep 0.3
  xdotool click 1
  # DEMO's click, or else the title's 30 s idle, then the intro video.
  if ! poll 90 demo_on; then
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
  xdotool click 1
  read -r pw ph < <(identify -format '%w %h\n' "$data/graphics/$MODE/paddle1.bmp")
  lives_want=$(pixel "$data/graphics/$MODE/paddle1.bmp" $((pw / 4)) $((ph / 2)))
  lives_shown() {
    shot
    [ "$(pixel "$WORK/now.png" $((WX + MH + (MW / 4 - pw) / 2 + pw / 4)) $((WY + MH - (ph + MH / 100) + ph / 2)))" = "$lives_want" ]
  }
  if ! poll 60 lives_shown; then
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
  kill -TERM -- "-$GAME_PID" 2>/dev/null || true
  poll 5 sh -c "! kill -0 $GAME_PID 2>/dev/null" || kill -KILL -- "-$GAME_PID" 2>/dev/null || true
  wait "$GAME_PID" 2>/dev/null || true
  GAME_PID=""
}

# ---- LBreakout2 -------------------------------------------------------------------------------
peer() {
  if [ ! -x "$PEER" ]; then
    echo "LBreakout2  not measured: $PEER is not installed (apt-get install lbreakout2 to compare)"
    return 0
  fi
  export HOME=$WORK/home
  mkdir -p "$HOME"
  SDL_AUDIODRIVER=dummy setsid "$PEER" >"$WORK/peer.out" 2>&1 &
  GAME_PID=$!
  if ! poll 30 window_of 'LBreakout2'; then
    echo "LBreakout2  could not measure: no window"
    return 0
  fi
  # Its menu answers the mouse: an entry lights under the pointer, a click opens it. Its
  # 640x480 layout: "Local Game" at (180, 250), then "Start Original Set" at (180, 259).
  menu_pick() {
    local y=$1
    sleep 1.5
    shot; cp "$WORK/now.png" "$WORK/before.png"
    at 181 "$y"; sleep 0.3; at 180 "$y"; sleep 0.3
    xdotool click 1
    poll 5 sh -c "import -window root '$WORK/now.png'; [ \"\$(compare -metric AE '$WORK/before.png' '$WORK/now.png' null: 2>&1 || true)\" != 0 ]"
  }
  if ! menu_pick 250 || ! menu_pick 259; then
    echo "LBreakout2  could not measure: its menu did not answer"
    return 0
  fi
  sleep 2
  at 320 430; sleep 0.2
  xdotool click 1
  # A lost ball waits on the paddle for a click: keep clicking so that most seconds are play.
  (while sleep 0.7; do xdotool click 1; done) >/dev/null 2>&1 &
  CLICKS_PID=$!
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
  kill -TERM -- "-$GAME_PID" 2>/dev/null || true
  poll 5 sh -c "! kill -0 $GAME_PID 2>/dev/null" || kill -KILL -- "-$GAME_PID" 2>/dev/null || true
  wait "$GAME_PID" 2>/dev/null || true
  GAME_PID=""
}

echo "motion figures: screen $SCREEN, ${SECS} s a recording at 60 fps, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
zorblix
peer
echo "load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
