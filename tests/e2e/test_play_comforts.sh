#!/usr/bin/env bash
# Play comforts in a real window with a window manager: a key skips the intro, the pointer is held
# inside the window only while a game is played, the paddle goes all the way to where the mouse
# jumped, a held arrow key steers it, P pauses and Escape goes on, leaving the window pauses the
# game (the dialog waiting for the player to come back), and Ctrl+Q quits.
source "$(dirname "$0")/lib.sh"
in_xvfb 1280x1024
start_openbox

G=1024x768
start_game
id=$(wait_window)
read -r wx wy ww wh < <(window_geometry "$id")
at() { xdotool mousemove $((wx + $1)) $((wy + $2)); }
shot() { screenshot "$WORK/now.png"; }
here() { pixel "$WORK/now.png" $((wx + $1)) $((wy + $2)); }
mouse_at() { xdotool getmouselocation --shell | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}'; }
PAUSED='^Zorblix .* Paused$'

# The title menu takes clicks once the start-up test is over: the SFX switch answers.
sound_switched_off() {
  xdotool click 1
  shot
  [ "$(here $((768 + 13 + 4)) $((25 + 4)))" = "$(bmp_pixel $G/button42.bmp 4 4)" ] ||
    [ "$(here $((768 + 13 + 4)) $((25 + 4)))" = "$(bmp_pixel $G/button41.bmp 4 4)" ]
}
# Keys go to the window with the keyboard; X gives it straight to a window, whatever the window
# manager is busy with.
focus() { xdotool windowfocus --sync "$1" 2>/dev/null; }
at 150 40; at 200 45
wait_for "the title menu to take a click" 60 sound_switched_off

# On the title the pointer is free to leave the window.
xdotool mousemove 5 5
[ "$(mouse_at)" = "5 5" ] || fail "the pointer is held on the title menu (at $(mouse_at))"

# START, and a key as soon as the intro shows: the field (its bare bottom-left corner) follows at
# once, not after the video's four seconds.
field_shown() { shot; [ "$(here 5 760)" = "$(bmp_pixel $G/background1.bmp 5 760)" ]; }
title_gone() { shot; [ "$(here 5 760)" != "$TITLE_CORNER" ]; }
shot
TITLE_CORNER=$(here 5 760)
at 150 660; at 200 670
xdotool click 1
wait_for "the intro video" 10 title_gone
field_shown && fail "no intro video after START"
t0=$(date +%s%N)
xdotool key Return
wait_for "the field after a key in the intro" 3 field_shown
echo "field $(( ($(date +%s%N) - t0) / 1000000 )) ms after the key"

# In play the pointer cannot leave the window.
in_window() { read -r mx my < <(mouse_at); [ "$mx" -ge "$wx" ] && [ "$mx" -lt $((wx + ww)) ] && [ "$my" -ge "$wy" ] && [ "$my" -lt $((wy + wh)) ]; }
held() { xdotool mousemove 5 5; in_window; }
wait_for "the pointer held inside the window in play" 10 held

# One jump of the mouse from x 100 to 900 and a still hand: the paddle arrives at the right edge
# of the field (768 - its width), where 3/4 of 900 would put it beyond.
read -r pw ph < <(python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(); w,h=struct.unpack_from('<ii',d,18); print(w, abs(h))" "$DATA/graphics/$G/paddle1.bmp")
py=$((768 - 4 * ph))
at 100 400
at 900 400
paddle_at_right() { shot; [ "$(here $((768 - pw / 2)) $((py + ph / 2)))" = "$(bmp_pixel $G/paddle1.bmp $((pw / 2)) $((ph / 2)))" ]; }
wait_for "the paddle at the field's right edge after one jump" 5 paddle_at_right
cp "$WORK/now.png" "$WORK/paddle-arrived.png"

# Held, Left steers the paddle away from there with the hand still; let go, it stays.
focus "$id" || fail "cannot give the game window the keyboard"
paddle_left_of_edge() { shot; [ "$(here $((768 - pw / 2)) $((py + ph / 2)))" != "$(bmp_pixel $G/paddle1.bmp $((pw / 2)) $((ph / 2)))" ]; }
xdotool keydown Left
wait_for "the paddle steered left by a held key" 5 paddle_left_of_edge
xdotool keyup Left
cp "$WORK/now.png" "$WORK/paddle-steered.png"

# P pauses, Escape goes on.
focus "$id" || fail "cannot give the game window the keyboard"
xdotool key p
wait_for "a pause dialog after P" 10 shown "$PAUSED"
released() { xdotool mousemove 5 5; [ "$(mouse_at)" = "5 5" ]; }
wait_for "the pointer free while paused" 10 released
dialog_focused() { focus "$(visible_window "$PAUSED")"; }
wait_for "the keyboard on the dialog" 10 dialog_focused
xdotool key Escape
wait_for "the game back after Escape" 10 shown '^Zorblix$'
wait_for "the dialog gone after Escape" 10 hidden "$PAUSED"

# Another window taking the keyboard pauses the game.
wait_for "the pointer held again" 10 held
xmessage -center "another program" >/dev/null 2>&1 &
other_shown() { [ -n "$(visible_window '^xmessage$')" ]; }
wait_for "another window" 10 other_shown
focus "$(visible_window '^xmessage$')" || true
wait_for "the pointer free once the game lost the keyboard" 10 released
hidden "$PAUSED" || fail "the pause dialog took the keyboard from the window the player went to"
screenshot "$WORK/paused-by-focus.png"
# Back in the game window, the dialog is there.
at 300 300
xdotool click 1
wait_for "the pause dialog when the player came back" 10 shown "$PAUSED"

# Ctrl+Q quits from the dialog.
wait_for "the keyboard on the dialog" 10 dialog_focused
xdotool key ctrl+q
ends_within 10 "Ctrl+Q"
[ "$GAME_CODE" = 0 ] || fail "Ctrl+Q ended the game with code $GAME_CODE: $(cat "$WORK/stderr")"

cp "$WORK"/*.png "${ZORBLIX_SHOTS:-$WORK}/" 2>/dev/null || true
echo PASS
