#!/usr/bin/env bash
# Fails when a source file includes a header from a higher floor, a backend's header from where no
# backend belongs, or when modules of one floor include each other round a cycle (the rules'
# playfield and bonuses alone may: they call each other as the game's rules do; see
# scripts/include_cycles.py). The floors, lowest first:
#   platform/                  the backend-free base; beside it the SDL backend (the only code
#                              that sees SDL and FFmpeg) and the headless one
#   core/                      game state, the window's parts, sound cues, bitmap text, settings
#   playfield/, bonuses/       the rules; they call each other, so they share a floor
#   frontend/                  the screens a player meets, on their stack
#   editor/                    the level editor and its test game, opened through the stack
#   shell/                     the roof: the game window, the screens' table, the program, main
set -euo pipefail
cd "$(dirname "$0")/.."

floor() {
  case "$1" in
    src/platform/* | platform/*) echo 0 ;;
    src/core/* | core/*) echo 1 ;;
    src/playfield/* | playfield/* | src/bonuses/* | bonuses/*) echo 2 ;;
    src/frontend/* | frontend/*) echo 3 ;;
    src/editor/* | editor/*) echo 4 ;;
    src/shell/* | shell/*) echo 5 ;;
    *) echo -1 ;;
  esac
}

# The backends' files. Only the backends themselves and the roof include them.
backend() {
  case "$1" in
    */sdl_* | */display_loss.* | */ffmpeg_* | */sound_api.* | */tune_render.* | */video_reader.* | */headless.*) return 0 ;;
    *) return 1 ;;
  esac
}
backend_allowed() {  # file, header
  backend "$1" && return 0
  [ "$(floor "$1")" = 5 ]
}

found=$(mktemp)
trap 'rm -f "$found"' EXIT
while IFS= read -r file; do
  from=$(floor "$file")
  [ "$from" -ge 0 ] || continue
  while IFS= read -r header; do
    to=$(floor "$header")
    if [ "$to" -gt "$from" ]; then echo "$file -> $header" >>"$found"; fi
    if backend "$header" && ! backend_allowed "$file" "$header"; then
      echo "$file -> $header (a backend)" >>"$found"
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files 'src/*.cpp' 'src/*.h')

if [ -s "$found" ]; then
  echo "includes from a higher floor or of a backend:" >&2
  cat "$found" >&2
  exit 1
fi
if ! cycles=$(python3 scripts/include_cycles.py --check); then
  echo "modules of one floor that include each other round a cycle:" >&2
  grep -v '(allowed)' <<<"$cycles" >&2
  exit 1
fi
echo "layers: every include points down or across its floor, backends are included only from the roof, and no floor's modules include each other round a cycle but the rules'"
