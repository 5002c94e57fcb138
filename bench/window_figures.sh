#!/usr/bin/env bash
# What the real window costs: launch to first visible window, CPU over 20 s on the untouched
# title menu and in the demo (with sound, and with no audio device), and peak resident memory.
# Measured from /proc under an Xvfb of its own. When LBreakout2 is installed (Debian's
# lbreakout2; only ever installed to compare, never a dependency) it is measured the same way.
#
#   bench/window_figures.sh [path/to/zorblix] [WxH]      (default build/release/zorblix, 1280x1024)
set -euo pipefail
cd "$(dirname "$0")/.."
GAME=${1:-build/release/zorblix}
SIZE=${2:-1280x1024}
SECONDS_PER_FIGURE=${ZORBLIX_FIGURE_SECONDS:-20}
PEER=/usr/games/lbreakout2
WORK=$(mktemp -d /tmp/zorblix-figures.XXXXXX)
XVFB_PID="" PID=""

cleanup() {
  [ -z "$PID" ] || kill -KILL "$PID" 2>/dev/null || true
  [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "${SIZE}x24" -nolisten tcp -noreset 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
for _ in $(seq 1 100); do grep -q . "$WORK/display" 2>/dev/null && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$WORK/display")"
HZ=$(getconf CLK_TCK)

now_ms() { date +%s%3N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# cpu_percent PID SECONDS: the process's CPU use over that many seconds, in % of one core.
cpu_percent() {
  local a b
  a=$(cpu_ticks "$1"); sleep "$2"; b=$(cpu_ticks "$1")
  awk -v d=$((b - a)) -v hz="$HZ" -v s="$2" 'BEGIN { printf "%.2f", 100 * d / hz / s }'
}
peak_mb() { awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }

# launch NAME COMMAND...: starts it (PID) and sets MS to the time from launch to its first
# visible window.
launch() {
  local name=$1 t0
  shift
  t0=$(now_ms)
  "$@" >/dev/null 2>&1 &
  PID=$!
  for _ in $(seq 1 3000); do
    if xdotool search --onlyvisible --name "$name" >/dev/null 2>&1; then
      MS=$(($(now_ms) - t0))
      return 0
    fi
    sleep 0.005
  done
  echo "no window" >&2
  return 1
}

stop() {
  kill "$PID" 2>/dev/null || true
  for _ in $(seq 1 30); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$PID" 2>/dev/null || true
  wait "$PID" 2>/dev/null || true
  PID=""
}

# zorblix_run LABEL AUDIODRIVER: one launch; title menu then demo.
zorblix_run() {
  local label=$1 audio=$2 ms idle demo wid x y
  export XDG_DATA_HOME=$WORK/xdg
  if ! SDL_AUDIODRIVER=$audio SDL_DISKAUDIOFILE=/dev/null launch '^Zorblix$' "$GAME"; then
    printf '%-34s shows no window\n' "Zorblix ($label)"
    stop
    return 0
  fi
  ms=$MS
  sleep 6  # intro video and the start-up test; then the menu is left untouched
  idle=$(cpu_percent "$PID" "$SECONDS_PER_FIGURE")
  # The DEMO button: the drawn cursor's x is a quarter of the mouse's.
  wid=$(xdotool search --onlyvisible --name '^Zorblix$' | head -n1)
  read -r x y < <(xdotool getwindowgeometry --shell "$wid" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
  xdotool mousemove $((x + 150)) $((y + 720)); sleep 0.2; xdotool mousemove $((x + 200)) $((y + 725)); sleep 0.3
  xdotool click 1
  sleep 6  # the intro video before the demo
  demo=$(cpu_percent "$PID" "$SECONDS_PER_FIGURE")
  printf '%-34s launch %5s ms   title %6s %%   demo %6s %%   peak %6s MB\n' "Zorblix ($label)" "$ms" "$idle" "$demo" "$(peak_mb "$PID")"
  echo "$ms $idle $demo $(peak_mb "$PID")" >"$WORK/zorblix-$audio"
  stop
}

peer_run() {
  local label=$1 audio=$2 ms idle play
  export HOME=$WORK/home
  mkdir -p "$HOME"
  if ! SDL_AUDIODRIVER=$audio SDL_DISKAUDIOFILE=/dev/null launch 'LBreakout2' "$PEER"; then
    printf '%-34s does not start\n' "LBreakout2 ($label)"
    stop
    return 0
  fi
  ms=$MS
  sleep 3
  idle=$(cpu_percent "$PID" "$SECONDS_PER_FIGURE")
  # Start a game with Enter (the first menu entry) and launch the ball with clicks.
  xdotool key Return; sleep 2; xdotool click 1; sleep 1; xdotool click 1
  play=$(cpu_percent "$PID" "$SECONDS_PER_FIGURE")
  printf '%-34s launch %5s ms   menu  %6s %%   play %6s %%   peak %6s MB\n' "LBreakout2 ($label)" "$ms" "$idle" "$play" "$(peak_mb "$PID")"
  echo "$ms $idle $play $(peak_mb "$PID")" >"$WORK/peer-$audio"
  stop
}

echo "screen $SIZE, ${SECONDS_PER_FIGURE} s a figure, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
zorblix_run "sound" disk
zorblix_run "no audio device" none
if [ -x "$PEER" ]; then
  peer_run "sound" disk
  peer_run "no audio device" none
  for audio in disk none; do
    [ -f "$WORK/peer-$audio" ] && [ -f "$WORK/zorblix-$audio" ] || continue
    read -r zl zi zd zp <"$WORK/zorblix-$audio"
    read -r pl pi pd pp <"$WORK/peer-$audio"
    awk -v a="$audio" -v zl="$zl" -v pl="$pl" -v zd="$zd" -v pd="$pd" -v zp="$zp" -v pp="$pp" \
      'BEGIN { printf "ratio Zorblix / LBreakout2 (%s): launch %.2f   demo/play CPU %.2f   peak memory %.2f\n", a, zl / (pl ? pl : 1), zd / (pd ? pd : 0.01), zp / (pp ? pp : 1) }'
  done
else
  echo "($PEER not installed: no comparison)"
fi
