#!/usr/bin/env bash
# An installed game finds its data under share/zorblix, seeds the player's levels.dat once, and
# never overwrites the player's own files.
source "$(dirname "$0")/lib.sh"
in_xvfb 1280x1024

BUILD=$(cd "$(dirname "$GAME")" && pwd)
cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null
GAME="$WORK/prefix/bin/zorblix"
[ -f "$WORK/prefix/share/zorblix/levels.dat" ] || fail "levels.dat not installed"

# First run: the shipped levels are copied for the player.
start_game
wait_window >/dev/null
kill "$GAME_PID"; wait "$GAME_PID" 2>/dev/null || true
cmp -s "$XDG_DATA_HOME/zorblix/levels.dat" "$WORK/prefix/share/zorblix/levels.dat" || fail "levels.dat not seeded"
[ -f "$XDG_DATA_HOME/zorblix/highscores.dat" ] || fail "highscores.dat not created"

# The player's edited levels and scores survive a reinstall and another start.
head -c 10280 /dev/urandom >"$XDG_DATA_HOME/zorblix/levels.dat"
head -c 512 /dev/urandom >"$XDG_DATA_HOME/zorblix/highscores.dat"
cp "$XDG_DATA_HOME/zorblix/levels.dat" "$WORK/levels.mine"
cp "$XDG_DATA_HOME/zorblix/highscores.dat" "$WORK/scores.mine"
cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null
start_game
wait_window >/dev/null
sleep 1
kill "$GAME_PID"; wait "$GAME_PID" 2>/dev/null || true
cmp -s "$XDG_DATA_HOME/zorblix/levels.dat" "$WORK/levels.mine" || fail "the player's levels.dat was overwritten"
cmp -s "$XDG_DATA_HOME/zorblix/highscores.dat" "$WORK/scores.mine" || fail "the player's highscores.dat was changed"
echo PASS
