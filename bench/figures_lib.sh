# shellcheck shell=bash disable=SC2034  # sourced: its variables are the sourcing script's
# Shared by the measuring scripts that record the real window (motion_figures.sh,
# contact_figures.sh): an Xvfb and openbox of their own, screenshots and pixels, the game's way
# from the title menu to the demo or a game, and the end of every process they started.
#
# The sourcing script sets MODE (WxH), GAME and ARGS, calls figures_setup (which sets WORK,
# DISPLAY, MW, MH and the cleanup trap) and uses the functions below. Processes it starts itself
# go in GAME_PID (a process group), REC_PID and EXTRA_PIDS, so that cleanup ends each by its id.

XVFB_PID="" WM_PID="" GAME_PID="" REC_PID="" EXTRA_PIDS=""

note() { echo "$*" >&2; }

# poll SECONDS CONDITION...: true once CONDITION holds, tried every 0.2 s for that long.
poll() {
  local end=$((SECONDS + $1))
  shift
  while [ "$SECONDS" -lt "$end" ]; do
    "$@" && return 0
    sleep 0.2
  done
  "$@"
}

# figures_need TOOL...: prints what is missing and returns false (python3 with numpy is PY).
figures_need() {
  local missing="" t p
  PY=""
  for p in python3 /usr/bin/python3; do
    if command -v "$p" >/dev/null && "$p" -c 'import numpy' 2>/dev/null; then PY=$p; break; fi
  done
  for t in "$@"; do
    command -v "$t" >/dev/null || missing="$missing $t"
  done
  [ -n "$PY" ] || missing="$missing python3-numpy"
  if [ -n "$missing" ]; then
    echo "cannot measure: missing$missing"
    return 1
  fi
}

# Each process is ended by its own id: the game (and what it started) as its process group.
figures_cleanup() {
  trap - EXIT INT TERM HUP
  local p
  for p in $EXTRA_PIDS; do kill "$p" 2>/dev/null || true; done
  [ -z "$REC_PID" ] || kill -KILL "$REC_PID" 2>/dev/null || true
  end_game
  [ -z "$WM_PID" ] || kill "$WM_PID" 2>/dev/null || true
  [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"
  exit 0
}

# end_game: ends the game's process group (TERM, then KILL) and forgets it.
end_game() {
  [ -n "$GAME_PID" ] || return 0
  kill -TERM -- "-$GAME_PID" 2>/dev/null || true
  poll 5 sh -c "! kill -0 $GAME_PID 2>/dev/null" || kill -KILL -- "-$GAME_PID" 2>/dev/null || true
  wait "$GAME_PID" 2>/dev/null || true
  GAME_PID=""
}

# figures_setup NAME SCREEN: the work directory, an Xvfb of SCREEN (WxH) and openbox on it.
figures_setup() {
  WORK=$(mktemp -d "/tmp/zorblix-$1.XXXXXX")
  trap figures_cleanup EXIT
  trap 'exit 0' INT TERM HUP
  Xvfb -displayfd 3 -screen 0 "${2}x24" -nolisten tcp -noreset 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  poll 30 grep -q . "$WORK/display" || { echo "cannot measure: Xvfb reported no display"; exit 0; }
  DISPLAY=":$(head -n1 "$WORK/display")"
  export DISPLAY
  poll 10 xdotool getdisplaygeometry >/dev/null 2>&1 || { echo "cannot measure: Xvfb does not answer"; exit 0; }
  # A window mapped while the manager is still starting may never be shown.
  openbox >/dev/null 2>&1 &
  WM_PID=$!
  poll 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' || {
    echo "cannot measure: openbox did not start"; exit 0; }
  HZ=$(getconf CLK_TCK)
}

now() { echo "$EPOCHREALTIME"; }
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
shot() { import -window root "$WORK/now.png"; }
pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n '2p' | sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}
# crop_same A B GEOMETRY: the two screenshots agree in that area.
crop_same() {
  local d
  d=$(compare -metric AE "$1[$3]" "$2[$3]" null: 2>&1 || true)
  [ "$d" = 0 ]
}
at() { xdotool mousemove $((WX + $1)) $((WY + $2)); }
# window_of NAME: WID, WX, WY, WW, WH of the first visible window of that name.
window_of() {
  local id
  id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
  [ -n "$id" ] || return 1
  WID=$id
  read -r WX WY WW WH < <(xdotool getwindowgeometry --shell "$id" |
    awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
}

# ---- Zorblix: start, title menu, demo, game ----------------------------------------------------
s() { echo $(($1 * MH / 768)); }  # a 1024x768 place in this mode

# zorblix_start: the game (with ARGS) started and its title menu live; false with a line said.
zorblix_start() {
  DATA=$(cd "$(dirname "$GAME")" && pwd)/data
  if [ ! -x "$GAME" ] || [ ! -d "$DATA/graphics/$MODE" ]; then
    echo "$LABEL  could not measure: no game at $GAME or no $DATA/graphics/$MODE"
    return 1
  fi
  export SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$WORK/xdg XDG_CONFIG_HOME=$WORK/config
  # shellcheck disable=SC2086  # ARGS is a list of words
  setsid "$GAME" $ARGS >"$WORK/game.out" 2>&1 &
  GAME_PID=$!
  if ! poll 30 window_of '^Zorblix$'; then
    echo "$LABEL  could not measure: no window ($(head -c 300 "$WORK/game.out"))"
    return 1
  fi
  [ "${WW}x${WH}" = "$MODE" ] || note "(the window is ${WW}x${WH}, not $MODE)"
  LIT_PX=$(pixel "$DATA/graphics/$MODE/button12.bmp" 4 4)
  if ! poll 60 start_lit; then
    echo "$LABEL  could not measure: the title menu never came"
    return 1
  fi
  cp "$WORK/now.png" "$WORK/title.png"
}

# The title menu is live once START lights under the pointer (the intro video and start-up test
# take moves before then, so each try moves again).
start_lit() {
  NUDGE=$((1 - ${NUDGE:-0}))
  at $(($(s 200) + NUDGE)) "$(s 670)"
  shot
  [ "$(pixel "$WORK/now.png" $((WX + MH + $(s 13) + 4)) $((WY + $(s 650) + 4)))" = "$LIT_PX" ]
}

# The demo is in play when the panel's top is the title's, START is gone, and the field moves.
demo_on() {
  local header title_start
  # The panel's title bar, its middle only: the game's drawn cursor may be on its ends.
  header="$(s 120)x$(s 10)+$((WX + MH + $(s 68)))+$((WY + $(s 2)))"
  title_start="$(s 100)x$(s 30)+$((WX + MH + $(s 13)))+$((WY + $(s 650)))"
  shot
  cp "$WORK/now.png" "$WORK/a.png"
  sleep 0.2
  shot
  crop_same "$WORK/title.png" "$WORK/now.png" "$header" &&
    ! crop_same "$WORK/title.png" "$WORK/now.png" "$title_start" &&
    ! crop_same "$WORK/a.png" "$WORK/now.png" "${MH}x${MH}+$WX+$WY"
}

# zorblix_demo: DEMO clicked (or else the title's 30 s idle), past the intro video, in play.
zorblix_demo() {
  at "$(s 150)" "$(s 720)"; sleep 0.2; at "$(s 200)" "$(s 725)"; sleep 0.3
  xdotool click 1
  poll 90 demo_on
}

# A game's first frame is shown once the panel shows the lives.
lives_shown() {
  local pw ph want
  read -r pw ph < <(identify -format '%w %h\n' "$DATA/graphics/$MODE/paddle1.bmp")
  want=$(pixel "$DATA/graphics/$MODE/paddle1.bmp" $((pw / 4)) $((ph / 2)))
  shot
  [ "$(pixel "$WORK/now.png" $((WX + MH + (MW / 4 - pw) / 2 + pw / 4)) $((WY + MH - (ph + MH / 100) + ph / 2)))" = "$want" ]
}

# zorblix_game_from_title: START clicked from the title menu and the game's first frame shown.
zorblix_game_from_title() {
  xdotool click 1
  poll 60 lives_shown
}

# start_peer: LBreakout2 with a home of its own under $WORK and no sound card, its process in
# GAME_PID; false when no window of it shows within 30 s.
start_peer() {
  export HOME=$WORK/home
  mkdir -p "$HOME"
  SDL_AUDIODRIVER=dummy setsid "$PEER" >"$WORK/peer.out" 2>&1 &
  GAME_PID=$!
  poll 30 window_of 'LBreakout2'
}

# lbreakout2_pick Y: on LBreakout2's menu (its 640x480 layout: "Local Game" at (180, 250), then
# "Start Original Set" at (180, 259)) the entry at Y lights under the pointer and a click opens
# it; true once the picture changed.
lbreakout2_pick() {
  local y=$1
  sleep 1.5
  shot; cp "$WORK/now.png" "$WORK/before.png"
  at 181 "$y"; sleep 0.3; at 180 "$y"; sleep 0.3
  xdotool click 1
  poll 5 sh -c "import -window root '$WORK/now.png'; [ \"\$(compare -metric AE '$WORK/before.png' '$WORK/now.png' null: 2>&1 || true)\" != 0 ]"
}
