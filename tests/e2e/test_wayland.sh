#!/usr/bin/env bash
# The game on native Wayland (SDL_VIDEODRIVER=wayland, no X display for it), under weston, whose
# X11 backend runs inside this test's own Xvfb: the title is drawn, pixel for pixel, at scale 1
# and on a HiDPI output (scale 2, where the compositor doubles the window's surface);
# the too-small screen's message box shows and takes Return; the game draws in buffers of its own,
# even where the player forbade SDL's GL surfaces, and says nothing on stderr; the compositor going away ends it as a lost X display does, while a plain TERM still
# quits with 0. In play: the picture whole on the screen windowed and on the whole screen, the
# windows known by the desktop file's name, the pause dialog a child of the game window.
source "$(dirname "$0")/lib.sh"
command -v weston >/dev/null || fail "weston is not installed (scripts/deps.sh installs it)"

DUMP=$WORK/dump
mkdir -p "$DUMP"
export ZORBLIX_CANVAS_DUMP=$DUMP
WESTON_PID=""
RUNS=0
# Weston's desktop has no panel: nothing of the compositor's own is drawn over the game.
printf '[core]\nidle-time=0\n[shell]\npanel-position=none\n' >"$WORK/weston.ini"
trap 'code=$?; end_group "$WESTON_PID"; cleanup "$code"' EXIT

# start_weston OPTION...: weston on the Xvfb, with a runtime directory and a socket of its own
# (a fresh one each time: a killed weston leaves its socket behind, refusing connections).
start_weston() {
  RUNS=$((RUNS + 1))
  export XDG_RUNTIME_DIR=$WORK/run$RUNS
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  WL_SOCKET=zorblix-e2e-$RUNS
  setsid weston --config="$WORK/weston.ini" --backend=x11-backend.so --use-pixman --idle-time=0 \
    --socket="$WL_SOCKET" "$@" >"$WORK/weston.log" 2>&1 &
  WESTON_PID=$!
  echo "group $WESTON_PID" >"$WORK/pids/weston"
  local window="" x y w h
  for _ in $(seq 1 100); do
    [ -n "$window" ] || window=$(xdotool search --onlyvisible --class '^Weston Compositor$' 2>/dev/null | head -n1 || true)
    if [ -n "$window" ] && [ -S "$XDG_RUNTIME_DIR/$WL_SOCKET" ]; then
      read -r x y w h < <(window_geometry "$window")
      WESTON_MIDDLE="$((x + w / 2)) $((y + h / 2))"
      WESTON_AT="$x $y"
      pointer_to_middle
      return 0
    fi
    kill -0 "$WESTON_PID" 2>/dev/null || fail "weston did not start: $(cat "$WORK/weston.log")"
    sleep 0.1
  done
  fail "weston showed no screen or made no socket in 10 s: $(cat "$WORK/weston.log")"
}

# within SECONDS WHAT CONDITION...: like wait_for, for conditions that take a while to test
# (a screenshot searched through): by the clock, not by the count of tries.
within() {
  local seconds=$1 what=$2 until=$((SECONDS + $1))
  shift 2
  while [ "$SECONDS" -lt "$until" ]; do
    "$@" && return 0
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for $what: $(cat "$WORK/stderr")"
    sleep 0.2
  done
  fail "$what (after $seconds s)"
}
# The pointer into the middle of weston's screen, where the game's window will be: over it, the
# game hides weston's cursor, which would otherwise be drawn over the game's picture. Weston
# takes the pointer's place from X only as it comes in (it follows moves by their distance), so
# it comes in from the screen's corner, outside weston's window.
pointer_to_middle() {
  local sw sh
  read -r sw sh < <(xdotool getdisplaygeometry)
  # shellcheck disable=SC2086
  xdotool mousemove $((sw - 1)) $((sh - 1)) mousemove $WESTON_MIDDLE
}
stop_weston() {
  end_group "$WESTON_PID"
  WESTON_PID=""
  rm -f "$WORK/pids/weston"
}

# The game as a Wayland client only: it is given no X display at all.
start_wayland_game() {
  setsid env -u DISPLAY SDL_VIDEODRIVER="${VIDEO_DRIVER:-wayland}" WAYLAND_DISPLAY="$WL_SOCKET" ZORBLIX_FRAME_LOG="$WORK/frames" "$GAME" "$@" \
    >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
  echo "group $GAME_PID" >"$WORK/pids/game"
}
# The game's own lines on stderr (SDL's decoration library may add its own).
own_lines() { grep -c '^zorblix:' "$WORK/stderr" || true; }

# Asking for the game's picture before it catches SIGUSR1 would kill it. The process must be the
# game already: between its fork and the exec the shell's own handlers show there too.
catches_usr1() {
  [ "$(cat "/proc/$GAME_PID/comm" 2>/dev/null)" = zorblix ] &&
    (((0x$(awk '/^SigCgt/{print $2}' "/proc/$GAME_PID/status" 2>/dev/null || echo 0)) & 0x200))
}
dumped() { [ -f "$DUMP/Zorblix.bmp" ]; }

cat >"$WORK/find.py" <<'PY'
# find.py SCREEN PICTURE K: whether PICTURE, every pixel a K x K block, is on SCREEN exactly.
import subprocess, sys
def load(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True, capture_output=True).stdout
    magic, size, _, pixels = data.split(b"\n", 3)
    w, h = map(int, size.split())
    return w, h, pixels
sw, sh, screen = load(sys.argv[1])
pw, ph, picture = load(sys.argv[2])
k = int(sys.argv[3])
def row(y):
    r = picture[y * pw * 3:(y + 1) * pw * 3]
    return r if k == 1 else b"".join(r[i:i + 3] * k for i in range(0, len(r), 3))
rows = [row(y) for y in range(ph)]
probe = ph // 3  # a row through the title's letters
for sy in range(sh - (ph - probe) * k + 1):
    line = screen[sy * sw * 3:(sy + 1) * sw * 3]
    i = line.find(rows[probe])
    while i >= 0 and i % 3:
        i = line.find(rows[probe], i + 1)
    if i < 0:
        continue
    x, top = i // 3, sy - probe * k
    if top < 0:
        continue
    at = lambda r: (r * sw + x) * 3
    if all(screen[at(top + y * k + d):at(top + y * k + d) + pw * k * 3] == rows[y] for y in range(ph) for d in range(k)):
        print(x, top)
        sys.exit(0)
sys.exit(1)
PY

# title_drawn K: the game's picture is the title menu (START in the panel) and the screen shows it
# whole, at K times its size.
title_drawn() {
  rm -f "$DUMP/Zorblix.bmp"
  kill -USR1 "$GAME_PID"
  wait_for "the game's copy of its picture" 30 dumped  # a video holds it back
  local start
  start=$(pixel "$DUMP/Zorblix.bmp" $((768 + 13 + 4)) $((650 + 4)))
  [ "$start" = "$(bmp_pixel 1024x768/button11.bmp 4 4)" ] || [ "$start" = "$(bmp_pixel 1024x768/button12.bmp 4 4)" ] ||
    return 1
  screenshot "$WORK/now.png"
  python3 "$WORK/find.py" "$WORK/now.png" "$DUMP/Zorblix.bmp" "$1" >"$WORK/found" && return 0
  pointer_to_middle  # in case weston missed it coming in
  return 1
}

# shows_title NAME K [OPTION...]: the game started with OPTIONs draws its title at K times.
shows_title() {
  local name=$1 k=$2
  shift 2
  rm -f "$SETTINGS"
  start_wayland_game "$@"
  wait_for "$name: the game catching SIGUSR1" 30 catches_usr1
  within 60 "$name: the title menu drawn in the window, every pixel ${k}x$k" title_drawn "$k"
  echo "$name: the title drawn at $(cat "$WORK/found")"
  cp "$WORK/now.png" "${ZORBLIX_SHOTS:-$WORK}/wayland-$name.png" 2>/dev/null || true
}

# Scale 1, with SDL's GL surfaces forbidden (SDL_FRAMEBUFFER_ACCELERATION=0, which left the window
# without one when SDL drew it), and nothing said on stderr. Then the compositor is killed under
# the game.
case_scale1() {
  in_xvfb 1400x1000
  start_weston --width=1300 --height=900
  SDL_FRAMEBUFFER_ACCELERATION=0 shows_title scale1 1
  [ ! -s "$WORK/stderr" ] || fail "lines on stderr at the title: $(cat "$WORK/stderr")"
  kill -KILL "$WESTON_PID"
  wait "$WESTON_PID" 2>/dev/null || true
  ends_within 5 "the compositor went away"
  [ "$GAME_CODE" = 1 ] || fail "exit code $GAME_CODE after the compositor went away, want 1: $(cat "$WORK/stderr")"
  [ "$(own_lines)" = 1 ] && grep -q '^zorblix: lost the connection to the display$' "$WORK/stderr" ||
    fail "stderr does not say once that the display was lost: $(cat "$WORK/stderr")"
  stop_weston
}

# A screen under 640 x 480 (640 x 360 at scale 2): the game's message box, answered by Return.
box_shown() {
  screenshot "$WORK/now.png"
  # The box's background, rgb(38, 42, 52), over much of the screen.
  [ "$(convert "$WORK/now.png" -fill white -opaque 'rgb(38,42,52)' -fill black +opaque white \
    -format '%[fx:int(mean*w*h)]' info:)" -gt 20000 ]
}
case_small() {
  in_xvfb 1400x1000
  start_weston --width=640 --height=360 --scale=2
  start_wayland_game
  within 30 "the message box on a 640x360 screen" box_shown
  cp "$WORK/now.png" "${ZORBLIX_SHOTS:-$WORK}/wayland-too-small.png" 2>/dev/null || true
  xdotool key Return  # weston's window, under the pointer, passes it on to the box
  ends_within 10 "Return in the message box"
  [ "$GAME_CODE" = 0 ] || fail "exit code $GAME_CODE after the message box, want 0: $(cat "$WORK/stderr")"
  [ "$(own_lines)" = 1 ] && grep -q 'Screen size must be at least 640 x 480 pixels' "$WORK/stderr" ||
    fail "stderr does not hold just the message: $(cat "$WORK/stderr")"
  stop_weston
}

# A HiDPI output: the game draws its picture at twice its size in the window's pixels. Asked for
# Wayland on the command line, over an SDL_VIDEODRIVER that names X11 (which has no display here).
# A TERM then quits the game as ever.
case_hidpi() {
  in_xvfb 2200x1700
  start_weston --width=1050 --height=800 --scale=2
  VIDEO_DRIVER=x11 shows_title hidpi 2 --video-driver wayland
  kill -TERM "$GAME_PID"
  ends_within 10 "a TERM"
  [ "$GAME_CODE" = 0 ] || fail "exit code $GAME_CODE after a TERM, want 0: $(cat "$WORK/stderr")"
  [ "$(own_lines)" = 0 ] || fail "lines on stderr after a TERM: $(cat "$WORK/stderr")"
  stop_weston
}

# picture_drawn K: the game's picture (held still: the ball rests on the paddle) is on the screen
# whole, at K times its size.
picture_drawn() {
  rm -f "$DUMP/Zorblix.bmp"
  kill -USR1 "$GAME_PID"
  wait_for "the game's copy of its picture" 30 dumped
  screenshot "$WORK/now.png"
  python3 "$WORK/find.py" "$WORK/now.png" "$DUMP/Zorblix.bmp" "$1" >"$WORK/found"
}
in_play() { [ -s "$WORK/frames" ]; }
# panel_drawn: with the ball in flight, the panel's best scores (still while the field moves) are
# on the screen as the game drew them.
panel_drawn() {
  rm -f "$DUMP/Zorblix.bmp"
  kill -USR1 "$GAME_PID"
  wait_for "the game's copy of its picture" 30 dumped
  screenshot "$WORK/now.png"
  convert "$DUMP/Zorblix.bmp" -crop 240x420+776+180 +repage "$WORK/panel.bmp"
  python3 "$WORK/find.py" "$WORK/now.png" "$WORK/panel.bmp" 1 >"$WORK/found"
}
# The protocol as the game spoke it (WAYLAND_DEBUG=client writes it to stderr).
said() { grep -aq -- "$1" "$WORK/stderr"; }
paused_child() {
  local game dialog
  game=$(grep -ao 'xdg_toplevel@[0-9]*\.set_title("Zorblix")' "$WORK/stderr" | tail -n1 | grep -o '@[0-9]*')
  dialog=$(grep -ao 'xdg_toplevel@[0-9]*\.set_title("Zorblix — Paused")' "$WORK/stderr" | tail -n1 | grep -o '@[0-9]*')
  [ -n "$game" ] && [ -n "$dialog" ] && said "xdg_toplevel$dialog.set_parent(xdg_toplevel$game)"
}

# A game started by keys: its picture on the screen windowed (the ball resting and in flight) and
# on the whole screen (F11), then the pause dialog, a child of the game window. The windows carry
# the desktop file's name.
case_play() {
  in_xvfb 1400x1000
  start_weston --width=1300 --height=900
  rm -f "$SETTINGS" "$WORK/frames"
  WAYLAND_DEBUG=client start_wayland_game
  wait_for "the game catching SIGUSR1" 30 catches_usr1
  within 60 "the title menu drawn" title_drawn 1
  said 'set_app_id("io.github.zorblix.Zorblix")' || fail "the game window's app id is not the desktop file's name"
  xdotool key Down key Return  # START
  wait_for "a game in play" 30 in_play
  within 30 "the game's picture in play drawn whole" picture_drawn 1
  cp "$WORK/now.png" "${ZORBLIX_SHOTS:-$WORK}/wayland-play.png" 2>/dev/null || true
  # The ball launched and the paddle moved: the field is drawn between the game's frames too.
  xdotool key space keydown Left
  within 30 "the panel drawn whole while the ball flies" panel_drawn
  xdotool keyup Left
  xdotool key F11
  within 30 "the game's picture drawn whole on the whole screen" picture_drawn 1
  local x y wx wy
  read -r x y <"$WORK/found"
  read -r wx wy <<<"$WESTON_AT"
  # Centred on weston's 1300 x 900 screen.
  [ "$x $y" = "$((wx + (1300 - 1024) / 2)) $((wy + (900 - 768) / 2))" ] ||
    fail "the fullscreen picture at $x $y, not centred on weston's screen at $wx $wy"
  cp "$WORK/now.png" "${ZORBLIX_SHOTS:-$WORK}/wayland-fullscreen.png" 2>/dev/null || true
  xdotool key F11 key p
  within 30 "the pause dialog a child of the game window" paused_child
  stop_game
  stop_weston
}

# test_wayland.sh GAME [scale1 small hidpi play]: all cases unless some are named.
shift
for c in "${@:-scale1 small hidpi play}"; do
  for one in $c; do
    "case_$one"
    echo "$one: passed"
  done
done
echo PASS
