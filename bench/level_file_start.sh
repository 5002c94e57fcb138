#!/usr/bin/env bash
# The CPU a game's start costs (the click on START to its first frames) with the shipped levels
# and with a 50 GB sparse level file of nothing (truncate), side by side in one run, in a real
# window under Xvfb. Usage: bench/level_file_start.sh build/release/zorblix
source "$(dirname "$0")/../tests/e2e/lib.sh"
in_xvfb 1280x1024
truncate -s 50G "$WORK/huge.dat"

cpu_ms() { awk '{print ($14 + $15) * 1000 / '"$(getconf CLK_TCK)"'}' "/proc/$GAME_PID/stat"; }

for levels in shipped huge; do
  if [ "$levels" = huge ]; then start_game --levels "$WORK/huge.dat"; else start_game; fi
  read -r WX WY _ _ < <(window_geometry "$(wait_window)")
  wait_for "START lit" 30 point_start_lit
  before=$(cpu_ms)
  t0=$(date +%s%N)
  xdotool click 1
  wait_for "a game" 120 lives_shown
  printf '%-28s START to play: %6.0f ms of CPU, %6d ms of wall time\n' "$levels levels" \
    "$(awk "BEGIN{print $(cpu_ms) - $before}")" $((($(date +%s%N) - t0) / 1000000))
  stop_game
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
