#!/usr/bin/env bash
# With no display to open, the game says so and ends with code 1 within 5 s, instead of playing
# on invisibly in one of SDL's off-screen drivers.
source "$(dirname "$0")/lib.sh"

unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
start_game
ends_within 5 "starting with no display"
code=$GAME_CODE
[ "$code" = 1 ] || fail "exit code $code with no display, want 1"
grep -q "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)" "$WORK/stderr" ||
  fail "stderr does not name the missing display: $(cat "$WORK/stderr")"

# A display that cannot be reached is named too.
DISPLAY=:999 start_game
ends_within 5 "starting with an unreachable display"
code=$GAME_CODE
[ "$code" = 1 ] || fail "exit code $code with an unreachable display, want 1"
grep -q "cannot open a window: .*:999" "$WORK/stderr" || fail "stderr does not name the display: $(cat "$WORK/stderr")"
echo PASS
