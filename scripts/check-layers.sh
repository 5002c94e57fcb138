#!/usr/bin/env bash
# Fails when a source file includes a header from a higher floor, or a backend's header from
# where no backend belongs. The floors, lowest first:
#   platform/                  the backend-free base; beside it the SDL backend (the only code
#                              that sees SDL and FFmpeg) and the headless one
#   core/                      game state, the window's parts, sound cues, bitmap text, settings
#   playfield/, bonuses/       the rules; they call each other, so they share a floor
#   frontend/, editor/         the screens and windows a player meets
#   shell/                     the roof: the game window, the program, main
set -euo pipefail
cd "$(dirname "$0")/.."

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

# The backends' files. The base platform, core and the rules never include them; the screens only
# the dialogs' controls; the roof may include any.
backend() {
  case "$1" in
    */sdl_* | */display_loss.* | */ffmpeg_* | */tune_render.* | */video_reader.* | */widgets.* | */headless.*) return 0 ;;
    *) return 1 ;;
  esac
}
backend_allowed() {  # file, header
  backend "$1" && return 0
  case "$(floor "$1")" in
    4) return 0 ;;
    3) [ "$2" = platform/widgets.h ] ;;
    *) return 1 ;;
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
echo "layers: every include points down or across its floor, and backends are included only from above"
