#!/usr/bin/env bash
# The settings screen in the real window with the keys alone: O on the title menu opens it, the
# music's volume goes down three steps and Steer left takes J, Escape puts the title back; the
# settings are in settings.ini at once, and after a restart J steers the paddle.
source "$(dirname "$0")/lib.sh"
in_xvfb 1280x1024
start_openbox
G=1024x768
start_game_window
focus() { xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null; }
here() { pixel "$WORK/now.png" $((WX + $1)) $((WY + $2)); }
# The settings' panel: its lit left edge, 152 pixels in at 1024 x 768.
settings_up() { screenshot "$WORK/now.png"; [ "$(here 152 384)" = "140,217,255" ]; }
settings_gone() { screenshot "$WORK/now.png"; [ "$(here 152 384)" != "140,217,255" ]; }
saved() { grep -qx "$1" "$SETTINGS" 2>/dev/null; }

wait_for "the title menu" 60 point_start_lit
focus || fail "cannot give the game window the keyboard"
xdotool key o
wait_for "the settings after O" 10 settings_up
xdotool key Down Left Left Left
wait_for "music_volume=70 saved" 5 saved music_volume=70
# Steer left is the fourteenth entry: twelve more down.
xdotool key Down Down Down Down Down Down Down Down Down Down Down Down Return
bind_j() { xdotool key j; saved key_left=J; }
wait_for "key_left=J saved" 5 bind_j
[ -n "${ZORBLIX_SHOTS:-}" ] && mkdir -p "$ZORBLIX_SHOTS" && screenshot "$ZORBLIX_SHOTS/settings.png"
xdotool key Escape
wait_for "the title back after Escape" 10 settings_gone
on_title || fail "Escape did not put the title back"
xdotool key ctrl+q
ends_within 10 "Ctrl+Q"
[ "$GAME_CODE" = 0 ] || fail "the game ended with $GAME_CODE: $(cat "$WORK/stderr")"

# Again: the paddle at the field's right edge (one jump of the mouse), then J held steers it away.
start_game_window
wait_for "the title menu after the restart" 60 point_start_lit
xdotool click 1
focus || true
in_play() { xdotool key Return; lives_shown; }
wait_for "a game after START" 30 in_play
read -r pw ph < <(python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(); w,h=struct.unpack_from('<ii',d,18); print(w, abs(h))" "$DATA/graphics/$G/paddle1.bmp")
py=$((768 - 4 * ph))
paddle_px() { here $((768 - pw / 2)) $((py + ph / 2)); }
want=$(bmp_pixel $G/paddle1.bmp $((pw / 2)) $((ph / 2)))
paddle_at_right() { at 100 400; at 900 400; screenshot "$WORK/now.png"; [ "$(paddle_px)" = "$want" ]; }
wait_for "the paddle at the field's right edge" 10 paddle_at_right
focus || fail "cannot give the game window the keyboard"
steered() { screenshot "$WORK/now.png"; [ "$(paddle_px)" != "$want" ]; }
xdotool keydown j
wait_for "the paddle steered left by J" 5 steered
xdotool keyup j
grep -qx "music_volume=70" "$SETTINGS" || fail "music_volume lost at the restart"
echo "PASS"
