#!/usr/bin/env bash
# The front end in the real window: the start-up verdict, the demo starting by itself after 30 idle
# seconds and ending at a click, and the pause dialog during a game with Continue and End Game.
source "$(dirname "$0")/lib.sh"
in_xvfb 1280x1024

start_game
id=$(wait_window)
read -r WX WY ww wh < <(window_geometry "$id")
[ "$ww" = 1024 ] && [ "$wh" = 768 ] || fail "window is ${ww}x${wh}, want 1024x768"
wait_for "the title menu live, START lit under the pointer" 60 point_start_lit
verdict_at=$SECONDS  # the title menu is live, at most a moment earlier

G=1024x768
BIG=$DATA/graphics/$G/bigcharset.bmp
SMALL=$DATA/graphics/$G/charset.bmp
# glyph_shown SHOT FONT GLYPH X Y [tinted]: is the glyph's ink where text at window (X, Y) puts it?
glyph_shown() {
  local ink gx gy rgb
  ink=$(bmp_glyph_ink "$2" "$3") || fail "glyph $3 has no ink in $(basename "$2")"
  read -r gx gy rgb <<<"$ink"
  [ -n "${6:-}" ] && rgb=$(tint "$rgb")
  [ "$(pixel "$1" $((WX + $4 + gx)) $((WY + $5 + gy)))" = "$rgb" ]
}

# --- The verdict: the start-up words are gone; "SYSTEM" with "FAST" or "SLOW" in the big font, or
# no text at all for a machine in between.
cp "$WORK/now.png" "$WORK/verdict.png"
big=75 small=25
if glyph_shown "$WORK/verdict.png" "$BIG" 29 $(((768 - 6 * big) / 2)) 50; then  # S of SYSTEM
  if glyph_shown "$WORK/verdict.png" "$BIG" 16 $(((768 - 4 * big) / 2)) 150; then verdict=FAST
  elif glyph_shown "$WORK/verdict.png" "$BIG" 29 $(((768 - 4 * big) / 2)) 150; then verdict=SLOW
  else fail "SYSTEM is shown without FAST or SLOW under it"; fi
else
  glyph_shown "$WORK/verdict.png" "$BIG" 30 $(((768 - 7 * big) / 2)) 50 && fail "the start-up test never ended: TESTING is still shown"
  read -r tx ty _ < <(bmp_glyph_ink "$BIG" 30)
  [ "$(pixel "$WORK/verdict.png" $((WX + (768 - 7 * big) / 2 + tx)) $((WY + 50 + ty)))" = \
    "$(bmp_pixel $G/background1.bmp $(((768 - 7 * big) / 2 + tx)) $((50 + ty)))" ] ||
    fail "no verdict and no clean field after the start-up test"
  verdict=none
fi
echo "verdict: $verdict"

# --- Left alone, the title menu starts the demo 30 s after the test ended: "DEMO" in the panel.
at 300 300  # a move does not delay it
demo_shown() {
  screenshot "$WORK/demo.png"
  glyph_shown "$WORK/demo.png" "$SMALL" 14 $((768 + (256 - 4 * small) / 2)) 350  # D of DEMO
}
# Twenty seconds into the idle time is a point on the clock, not a state to wait for.
sleep $((20 - (SECONDS - verdict_at)))
demo_shown && fail "the demo started before 30 idle seconds"
wait_for "the demo 30 s after the title menu became live" 30 demo_shown
cp "$WORK/demo.png" "$WORK/demo-a.png"
wait_for "the demo moving" 10 changed_from "$WORK/demo-a.png"

# --- A left click ends it: the title panel with its buttons is back, DEMO gone.
at 300 300
xdotool click 1
wait_for "the title menu's buttons back after a click in the demo" 10 on_title
cp "$WORK/now.png" "$WORK/after-demo.png"
glyph_shown "$WORK/after-demo.png" "$SMALL" 14 $((768 + (256 - 4 * small) / 2)) 350 && fail "a click did not end the demo"

# --- A game: START, then a right press opens the pause dialog over the game, which stays in sight
# dimmed. The button is held as a player holds it: the dialog comes with the press, and the
# release is not lost (the second right press below needs it).
wait_for "START lit on the title menu" 10 point_start_lit
xdotool click 1
wait_for "the first frame of play after the intro" 60 lives_shown
at 300 400
screenshot "$WORK/in-play.png"
xdotool mousedown 3
wait_for "no pause dialog after a right press in play" 10 shown '^Zorblix .* Paused$'
xdotool mouseup 3
# The score panel's frame, which nothing redraws in play.
game_dimmed() {
  screenshot "$WORK/now.png"
  [ "$(pixel "$WORK/now.png" $((WX + 1000)) $((WY + 1)))" = "$(dim "$(pixel "$WORK/in-play.png" $((WX + 1000)) $((WY + 1)))")" ]
}
wait_for "the game dimmed behind the pause dialog" 10 game_dimmed
shown '^Zorblix$' || fail "the game window went with the pause"
did=$(visible_window '^Zorblix .* Paused$')
# The game takes no input while paused: a click on it gives the keyboard back to the dialog.
at 300 400
xdotool click 1
dialog_has_keys() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$did" ] && shown '^Zorblix .* Paused$'; }
wait_for "the dialog holding the keyboard after a click on the paused game" 10 dialog_has_keys
read -r dx dy dw dh < <(window_geometry "$did")
[ "$dw" = 218 ] && [ "$dh" = 91 ] || fail "the dialog is ${dw}x${dh}, want 218x91"
[ "$dx" = $(((1280 - 218) / 2)) ] && [ "$dy" = $(((1024 - 91) / 2)) ] || fail "the dialog at $dx,$dy is not centred"
xdotool mousemove $((dx + 8 + 48)) $((dy + 32 + 16))
at_dialog() { luma "$(pixel "$WORK/paused.png" $((dx + $1)) $((dy + $2)))"; }
continue_lit() {
  screenshot "$WORK/paused.png"
  [ "$(at_dialog 12 36)" -gt $(($(at_dialog 124 36) + 40)) ]
}
wait_for "Continue lighting up under the pointer" 10 continue_lit
IFS=, read -r r g b <<<"$(pixel "$WORK/paused.png" $((dx + 2)) $((dy + 2)))"
[ "$r" -ge 16 ] && [ "$r" -le 80 ] && [ "$g" -le 90 ] && [ "$b" -ge "$r" ] || fail "the dialog is not drawn in dark steel ($r,$g,$b)"
[ "$(at_dialog 160 33)" -gt "$(at_dialog 160 63)" ] || fail "End Game is not a raised button"

# Continue: the game window comes back.
xdotool click 1
wait_for "Continue did not bring the game back" 10 shown '^Zorblix$'
wait_for "Continue did not close the dialog" 10 hidden '^Zorblix .* Paused$'
screenshot "$WORK/continued.png"

# --- Paused again, End Game: the game is over at the next frame, GAME OVER on the title.
at 300 400
xdotool click 3
wait_for "no pause dialog at the second right press" 10 shown '^Zorblix .* Paused$'
xdotool mousemove $((dx + 120 + 44)) $((dy + 32 + 16))
xdotool click 1
wait_for "End Game did not close the dialog" 10 hidden '^Zorblix .* Paused$'
game_over() {
  screenshot "$WORK/game-over.png"
  glyph_shown "$WORK/game-over.png" "$BIG" 17 $(((768 - 9 * big) / 2)) 10
}
wait_for "GAME OVER after End Game" 10 game_over

cp "$WORK"/*.png "${ZORBLIX_SHOTS:-$WORK}/" 2>/dev/null || true
kill "$GAME_PID"
echo PASS
