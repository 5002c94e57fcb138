#!/usr/bin/env bash
# Runs each fuzz target for a while, seeded with a scratch copy of its corpus (fuzz/corpus/<target>;
# the checked-in files are never changed), and prints its figures: inputs run, inputs a second,
# peak memory. Fails, showing the end of its log, when a target finds a fault.
#
# Usage: fuzz/run.sh [directory of the *_fuzz programs] [target:seconds ...]
#   e.g. fuzz/run.sh build/asan/fuzz levels:60
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../build/asan/fuzz}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(levels:45 highscores:30 bitmap:20 wav_length:15 midi_length:15 stale_name:15
  highscore_merge:15 video:30 settings:20 command_line:10 xdg_dirs:10 pad_mappings:15
  level_sets:20 run_record:30)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-16s %7s %10s %9s %7s\n' target seconds inputs inputs/s 'rss MB'
for t in "${targets[@]}"; do
  name=${t%%:*}
  seconds=${t##*:}
  mkdir "$work/$name"
  cp "$here/corpus/$name"/* "$work/$name/"
  log=$work/$name.log
  if ! SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin/${name}_fuzz" -max_total_time="$seconds" \
      -rss_limit_mb=2048 -print_final_stats=1 "$work/$name" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz/run.sh: $name found a fault (its input is saved in $(pwd))" >&2
    exit 1
  fi
  stat() { sed -n "s/^stat::$1: *//p" "$log"; }
  printf '%-16s %7s %10s %9s %7s\n' "$name" "$seconds" "$(stat number_of_executed_units)" \
    "$(stat average_exec_per_sec)" "$(stat peak_rss_mb)"
done
