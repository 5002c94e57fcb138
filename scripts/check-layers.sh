#!/usr/bin/env bash
# Fails when a source file includes a header from a higher floor. The floors, lowest first:
#   platform/                  the only code that sees SDL and FFmpeg
#   core/                      game state, bitmap text, the level record
#   playfield/, bonuses/       the rules; they call each other, so they share a floor
#   frontend/, editor/         the screens and windows a player meets
#   shell/                     the roof: the game window, the program, main
# Includes that break the order today are listed in scripts/layer-debts.txt, to be paid off;
# an upward include not on that list fails, and so does a listed one that is gone (strike it).
set -euo pipefail
cd "$(dirname "$0")/.."
debts=scripts/layer-debts.txt

floor() {
  case "$1" in
    src/platform/* | platform/*) echo 0 ;;
    src/core/* | core/*) echo 1 ;;
    src/playfield/* | playfield/* | src/bonuses/* | bonuses/*) echo 2 ;;
    src/frontend/* | frontend/* | src/editor/* | editor/*) echo 3 ;;
    src/shell/* | shell/*) echo 4 ;;
    *) echo -1 ;;
  esac
}

found=$(mktemp)
trap 'rm -f "$found"' EXIT
while IFS= read -r file; do
  from=$(floor "$file")
  [ "$from" -ge 0 ] || continue
  while IFS= read -r header; do
    to=$(floor "$header")
    if [ "$to" -gt "$from" ]; then echo "$file -> $header" >>"$found"; fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files 'src/*.cpp' 'src/*.h')

listed() { { grep -v '^#' "$debts" || true; } | sort; }
status=0
new=$(sort "$found" | comm -23 - <(listed))
paid=$(listed | comm -23 - <(sort "$found"))
if [ -n "$new" ]; then
  echo "includes from a higher floor:" >&2
  echo "$new" >&2
  status=1
fi
if [ -n "$paid" ]; then
  echo "paid off, strike from $debts:" >&2
  echo "$paid" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "layers: no upward include beyond the $(listed | wc -l) listed debts"
exit "$status"
