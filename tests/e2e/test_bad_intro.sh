#!/usr/bin/env bash
# Damaged intro videos (tests/fixtures/video: a picture that claims 4 GiB, pictures of
# 24 x 1310720): the game says so in one line when it starts, skips the intro there and at the
# start of a game, and goes on, its peak memory under 100 MB all the while.
source "$(dirname "$0")/lib.sh"
FIXTURES=$(cd "$(dirname "$0")/../fixtures/video" && pwd)

# The game beside a data folder of its own: the shipped files, but for the intro.
mkdir -p "$WORK/game/data/graphics"
cp "$GAME" "$WORK/game/zorblix"
for e in "$DATA"/*; do [ "${e##*/}" = graphics ] || ln -s "$e" "$WORK/game/data/"; done
for e in "$DATA"/graphics/*; do [ "${e##*/}" = introduction.avi ] || ln -s "$e" "$WORK/game/data/graphics/"; done
GAME=$WORK/game/zorblix
INTRO=$WORK/game/data/graphics/introduction.avi

in_xvfb 1280x1024
for video in "$FIXTURES"/*.avi; do
  name=${video##*/}
  cp "$video" "$INTRO"
  start_game_window
  wait_for "$name: the title menu, START lit under the pointer" 60 point_start_lit
  xdotool click 1
  wait_for "$name: the first frame of a game" 60 lives_shown
  peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$GAME_PID/status")
  echo "$name: peak resident memory $((peak / 1024)) MB"
  [ "$peak" -lt $((100 * 1024)) ] || fail "$name: the game's peak memory was $((peak / 1024)) MB"
  [ "$(grep -c . "$WORK/stderr")" = 1 ] || fail "$name: not one line on stderr: $(cat "$WORK/stderr")"
  grep -q "^zorblix: graphics.introduction\.avi: .*: $INTRO\$" "$WORK/stderr" ||
    fail "$name: the line does not name the intro: $(cat "$WORK/stderr")"
  stop_game
done
