#!/usr/bin/env bash
# Where the game's resident memory lies, phase by phase of one session with sound: the intro
# video, the title menu after the start-up test, the level editor, the demo past its intro, and a
# game in play. At each phase: the whole (Rss, anonymous, file-backed), the peak so far (VmHWM),
# and the mappings that hold the most, from /proc/PID/smaps, under an Xvfb of its own.
#
#   bench/memory_phases.sh [path/to/zorblix] [TOP]     (default build/release/zorblix, 12 mappings)
#   SDL_AUDIODRIVER=none bench/memory_phases.sh ...      the same with no audio device
set -euo pipefail
cd "$(dirname "$0")/.."
GAME=${1:-build/release/zorblix}
TOP=${2:-12}
AUDIO=${SDL_AUDIODRIVER:-disk}
WORK=$(mktemp -d /tmp/zorblix-memory.XXXXXX)
XVFB_PID="" PID=""

cleanup() {
  [ -z "$PID" ] || kill -KILL "$PID" 2>/dev/null || true
  [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
for _ in $(seq 1 100); do grep -q . "$WORK/display" 2>/dev/null && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$WORK/display")"
export XDG_DATA_HOME=$WORK/xdg XDG_CONFIG_HOME=$WORK/config

# phase NAME: the breakdown now.
phase() {
  kill -0 "$PID" 2>/dev/null || { echo "the game ended before: $1" >&2; exit 1; }
  awk -v name="$1" -v top="$TOP" -v hwm="$(awk '/VmHWM/ {print $2}' "/proc/$PID/status")" '
    /^[0-9a-f]+-[0-9a-f]+ / {
      key = NF >= 6 ? $6 : "[anonymous]"
      sub(/.*\//, "", key)
      sub(/\.so[.0-9]*$/, ".so", key)
      next
    }
    /^Rss:/ { rss[key] += $2; total += $2 }
    /^Anonymous:/ { anon += $2 }
    END {
      printf "%-8s rss %6.1f MB (anonymous %5.1f, files %5.1f)   peak so far %6.1f MB\n", name, total / 1024, anon / 1024, (total - anon) / 1024, hwm / 1024
      n = 0
      for (k in rss) order[++n] = k
      for (i = 1; i <= n; i++)
        for (j = i + 1; j <= n; j++)
          if (rss[order[j]] > rss[order[i]]) { t = order[i]; order[i] = order[j]; order[j] = t }
      line = "        "
      for (i = 1; i <= n && i <= top; i++) {
        line = line sprintf("%s %.1f", order[i], rss[order[i]] / 1024)
        line = line (i % 4 == 0 ? "\n        " : "   ")
      }
      print line
    }' "/proc/$PID/smaps"
}

click_at() {
  xdotool mousemove $((WX + $1 - 4)) $((WY + $2)); sleep 0.2
  xdotool mousemove $((WX + $1)) $((WY + $2)); sleep 0.3
  xdotool click 1
}

echo "sound driver $AUDIO, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
SDL_AUDIODRIVER=$AUDIO SDL_DISKAUDIOFILE=/dev/null "$GAME" >"$WORK/out" 2>&1 &
PID=$!
for _ in $(seq 1 300); do
  WID=$(xdotool search --onlyvisible --name '^Zorblix$' 2>/dev/null | head -n1 || true)
  [ -n "$WID" ] && break
  sleep 0.05
done
[ -n "$WID" ] || { echo "no window" >&2; exit 1; }
read -r WX WY < <(xdotool getwindowgeometry --shell "$WID" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
sleep 2
phase intro
sleep 6
phase title
# Button 7 opens the editor (the drawn cursor's x is a quarter of the mouse's); its Okay closes it.
click_at 644 45
sleep 2
EID=$(xdotool search --onlyvisible --name 'Level Editor' 2>/dev/null | head -n1 || true)
phase editor
if [ -n "$EID" ]; then
  read -r EX EY < <(xdotool getwindowgeometry --shell "$EID" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
  xdotool mousemove $((EX + 565)) $((EY + 460)); sleep 0.3; xdotool click 1
else
  echo "        (the editor did not open)"
fi
sleep 2
click_at 200 725  # DEMO
sleep 8
phase demo
xdotool click 1  # a click ends the demo
sleep 2
click_at 200 670  # START
sleep 7
xdotool click 1  # launch
for i in $(seq 1 20); do xdotool mousemove $((WX + 100 + i * 30)) $((WY + 700)); sleep 0.25; done
phase game
echo "session peak $(awk '/VmHWM/ {printf "%.1f MB", $2 / 1024}' "/proc/$PID/status")"
