# Shared helpers of the real-window tests: the game under Xvfb, driven with xdotool and checked
# from screenshots taken with ImageMagick. Every process a test starts (its X server, the game and
# anything the game starts) is ended on every way out, pass or fail.
set -euo pipefail

GAME=${1:?usage: $0 path/to/zorblix}
DATA=$(cd "$(dirname "$GAME")" && pwd)/data
WORK=$(mktemp -d /tmp/zorblix-e2e.XXXXXX)
XVFB_PID=""
GAME_PID=""
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export XDG_DATA_HOME=$WORK/xdg
# The tester's own settings.ini must neither steer nor be written by a test.
export XDG_CONFIG_HOME=$WORK/config
SETTINGS=$XDG_CONFIG_HOME/zorblix/settings.ini

# end_group PID: ends the process group PID leads (TERM, then KILL after 2 s) and reaps it.
end_group() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 20); do
    kill -0 -- "-$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL -- "-$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# cleanup [CODE]: the script's exit code is CODE, else the status it was leaving with.
cleanup() {
  local code=${1:-$?}
  trap - EXIT INT TERM HUP
  end_group "$GAME_PID"
  if [ -n "$XVFB_PID" ]; then
    kill -TERM "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  # Anything else this script left in the background (helpers of a test).
  local rest
  rest=$(jobs -p)
  [ -z "$rest" ] || kill -KILL $rest 2>/dev/null || true
  kill -KILL "$WATCHDOG_PID" 2>/dev/null || true
  rm -rf "$WORK"
  exit "$code"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

fail() { echo "FAIL: $*" >&2; exit 1; }

# A kill -9 of this script runs no trap: a watchdog ends what it started (recorded in $WORK/pids:
# "group N" or "process N") once the script is gone.
mkdir -p "$WORK/pids"
watchdog() {
  local parent=$1 work=$2 kind pid
  while kill -0 "$parent" 2>/dev/null; do sleep 1; done
  for f in "$work"/pids/*; do
    [ -f "$f" ] || continue
    read -r kind pid <"$f" || continue
    if [ "$kind" = group ]; then kill -KILL -- "-$pid" 2>/dev/null || true; else kill -KILL "$pid" 2>/dev/null || true; fi
  done
  rm -rf "$work"
}
watchdog $$ "$WORK" </dev/null >/dev/null 2>&1 &
WATCHDOG_PID=$!
disown "$WATCHDOG_PID"

# pixel FILE X Y -> "r,g,b"
pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n '2p' | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

# Starts an X server with a screen of the given size (WxH) for the rest of the test; the display
# number is the first free one, as the server itself reports it. -noreset: by default the server
# resets when its last client leaves, and a game connecting during that reset is refused.
in_xvfb() {
  local size=$1
  [ -z "$XVFB_PID" ] || stop_xvfb
  rm -f "$WORK/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  echo "process $XVFB_PID" >"$WORK/pids/xvfb"
  for _ in $(seq 1 300); do
    if [ -s "$WORK/display" ] && grep -q . "$WORK/display"; then
      export DISPLAY=":$(head -n1 "$WORK/display")"
      # The server is ready once a client gets an answer from it.
      for _ in $(seq 1 100); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb on $DISPLAY ended: $(cat "$WORK/xvfb.log")"
        sleep 0.1
      done
      fail "Xvfb on $DISPLAY does not answer: $(cat "$WORK/xvfb.log")"
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    sleep 0.1
  done
  fail "Xvfb did not report its display"
}

stop_xvfb() {
  kill -TERM "$XVFB_PID" 2>/dev/null || true
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
  rm -f "$WORK/pids/xvfb"
}

# The game runs as the leader of its own process group, so that ending the group also ends
# anything it started.
start_game() {
  setsid "$GAME" "$@" >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
  echo "group $GAME_PID" >"$WORK/pids/game"
}

# stop_game: ends the game (and its group) and forgets it, and the game it kept to resume (the
# TERM ends a game in play as a closed window does): the next start's START plays a new game.
stop_game() {
  end_group "$GAME_PID"
  GAME_PID=""
  rm -f "$WORK/pids/game" "$XDG_DATA_HOME/zorblix/resume.zrun"
}

# reap_game: waits for the ended game; its exit code is left in GAME_CODE.
reap_game() {
  set +e
  wait "$GAME_PID"
  GAME_CODE=$?
  set -e
  GAME_PID=""
  rm -f "$WORK/pids/game"
}

# ends_within SECONDS WHAT: the game must end within that time (then it is reaped, its code in
# GAME_CODE); fails naming WHAT when it still runs.
ends_within() {
  for _ in $(seq 1 $(($1 * 10))); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$GAME_PID" 2>/dev/null && fail "the game still runs $1 s after $2"
  reap_game
}

# wait_for WHAT SECONDS CONDITION...: polls CONDITION every 0.1 s until it holds; fails naming
# WHAT when it never does, or when the game ends meanwhile.
wait_for() {
  local what=$1 seconds=$2
  shift 2
  for _ in $(seq 1 $((seconds * 10))); do
    "$@" && return 0
    [ -z "$GAME_PID" ] || kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for $what: $(cat "$WORK/stderr")"
    sleep 0.1
  done
  fail "$what (after $seconds s)"
}

# Waits until a window named Zorblix is mapped; prints its id.
wait_window() {
  local id=""
  for _ in $(seq 1 300); do
    id=$(xdotool search --onlyvisible --name '^Zorblix$' 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited early: $(cat "$WORK/stderr") (Xvfb: $(kill -0 "$XVFB_PID" 2>/dev/null && echo running || echo ended) $(cat "$WORK/xvfb.log" 2>/dev/null))"
    sleep 0.1
  done
  fail "no game window appeared; the game said: $(head -c 600 "$WORK/stderr"); windows: $(xwininfo -root -tree 2>/dev/null | grep -i zorblix | head -3)"
}

# Starts the game (with ARGS) and waits for its window: its id in GAME_WINDOW, its place in WX, WY.
start_game_window() {
  start_game "$@"
  GAME_WINDOW=$(wait_window)
  read -r WX WY _ _ < <(window_geometry "$GAME_WINDOW")
}
# at X Y: the pointer onto the game window's point (X, Y).
at() { xdotool mousemove $((WX + $1)) $((WY + $2)); }

# window_geometry ID -> "X Y W H"
window_geometry() {
  xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}'
}

screenshot() { import -window root "$1"; }

# The topmost visible window whose name matches; shown and hidden test for one.
visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true; }
shown() { [ -n "$(visible_window "$1")" ]; }
hidden() { [ -z "$(visible_window "$1")" ]; }

# The title panel in $WORK/now.png, for a game window at (WX, WY) in the mode MODE_W x MODE_H
# (1024 x 768 unless set): the pixel at panel point (X, Y) + 4, and whether picture PIC of the
# mode's graphics starts at panel point (X, Y).
panel_pixel() { pixel "$WORK/now.png" $((WX + ${MODE_H:-768} + $1 + 4)) $((WY + $2 + 4)); }
shows() { [ "$(panel_pixel "$1" "$2")" = "$(bmp_pixel "${MODE_W:-1024}x${MODE_H:-768}/$3" 4 4)" ]; }
# A fresh screenshot shows the title menu: START, normal or lit, at its place (START_X, START_Y;
# 13, 650 in 1024 x 768).
on_title() {
  screenshot "$WORK/now.png"
  shows "${START_X:-13}" "${START_Y:-650}" button11.bmp || shows "${START_X:-13}" "${START_Y:-650}" button12.bmp
}

# point_lit MX MY X Y PIC: points at window point (MX, MY) and looks for picture PIC of the
# mode's graphics at panel point (X, Y), a button lit under the pointer: the title menu is live,
# the start-up test over. Moves made before then are not seen (the intro video takes them), so
# each try moves again, a pixel aside from the last.
point_lit() {
  NUDGE=$((1 - ${NUDGE:-0}))
  xdotool mousemove $((WX + $1 + NUDGE)) $((WY + $2))
  screenshot "$WORK/now.png"
  shows "$3" "$4" "$5"
}
# START lit under the pointer (window point START_MX, START_MY; 200, 670 in 1024 x 768).
point_start_lit() { point_lit "${START_MX:-200}" "${START_MY:-670}" "${START_X:-13}" "${START_Y:-650}" button12.bmp; }

# A fresh screenshot shows the lowest life icon in the panel: a game is on, its intro video over
# (the video covers the whole window). The paddle itself is no sign: where it stands at the first
# frame depends on the pointer's moves until then.
lives_shown() {
  local mode=${MODE_W:-1024}x${MODE_H:-768} w=${MODE_W:-1024} h=${MODE_H:-768} pw ph
  read -r pw ph < <(identify -format '%w %h\n' "$DATA/graphics/$mode/paddle1.bmp")
  screenshot "$WORK/now.png"
  [ "$(pixel "$WORK/now.png" $((WX + h + (w / 4 - pw) / 2 + pw / 4)) $((WY + h - (ph + h / 100) + ph / 2)))" = \
    "$(bmp_pixel "$mode/paddle1.bmp" $((pw / 4)) $((ph / 2)))" ]
}

# A fresh screenshot differs from the picture FILE.
changed_from() {
  screenshot "$WORK/now.png"
  [ "$(compare -metric AE "$1" "$WORK/now.png" null: 2>&1 || true)" != 0 ]
}

# A fresh screenshot shows the help screen: its panel's light blue left edge, 16 reference units
# in from the game window's.
help_up() {
  screenshot "$WORK/now.png"
  [ "$(pixel "$WORK/now.png" $((WX + 16 * ${MODE_H:-768} / 768)) $((WY + ${MODE_H:-768} / 2)))" = "140,217,255" ]
}

# dim "r,g,b": what a game window waiting behind the pause dialog shows for that colour.
dim() {
  local r g b
  IFS=, read -r r g b <<<"$1"
  echo "$(((r >> 2) + (r >> 3))),$(((g >> 2) + (g >> 3))),$(((b >> 2) + (b >> 3)))"
}
# luma R,G,B: the colour's brightness, 0..255.
luma() { local r g b; IFS=, read -r r g b <<<"$1"; echo $(((2 * r + 5 * g + b) / 8)); }

# A window manager, ready before the game maps a window: a window mapped while the manager is still
# starting may never be shown, and SDL then waits for it for ever. OPENBOX holds its process.
start_openbox() {
  openbox >/dev/null 2>&1 &
  OPENBOX=$!
  # Its client list is the last thing it publishes as it starts: before that, a window that asks to
  # be shown may wait unanswered (SDL waits for the map inside SDL_CreateWindow).
  for _ in $(seq 1 300); do
    xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q '(WINDOW)' && return 0
    sleep 0.1
  done
  fail "openbox did not start"
}

bmp_pixel() { pixel "$DATA/graphics/$1" "$2" "$3"; }

# bmp_glyph_ink FONT.bmp GLYPH -> "x y r,g,b" of an ink pixel near the middle of the glyph's cell
bmp_glyph_ink() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
off, w, h, bpp = struct.unpack_from('<I', data, 10)[0], *struct.unpack_from('<iiHH', data, 18)[0:2], struct.unpack_from('<H', data, 28)[0]
stride = (w * bpp // 8 + 3) & ~3
def px(x, y):
    row = (h - 1 - y) if h > 0 else y
    b, g, r = data[off + row * stride + x * 3: off + row * stride + x * 3 + 3]
    return r, g, b
cw = w // 44
g = int(sys.argv[2])
for y in range(abs(h) // 2, abs(h)):
    for x in range(cw):
        r, gg, b = px(g * cw + x, y)
        if (r, gg, b) != (0, 0, 0):
            print(x, y, f"{r},{gg},{b}")
            sys.exit(0)
sys.exit(1)
PY
}

# tint "r,g,b" -> the highlighted ink the game draws
tint() { IFS=, read -r r g b <<<"$1"; echo "$((r | 128)),$((g | 64)),$b"; }
