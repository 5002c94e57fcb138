#!/usr/bin/env bash
# What the real window costs: launch to first visible window, then CPU over 20 s in each phase,
# the game's and the X server's over the same seconds (what the game costs the desktop), and the
# peak resident memory at the end of each phase. Zorblix: the untouched title menu, its demo past
# the intro video, and a game in play. LBreakout2 (Debian's lbreakout2; only ever installed to
# compare, never a dependency), when installed: its menu, and a game of its original set with the
# ball in flight. Both games are played the same way: the paddle swept across the field and a
# click every second, which launches the ball again when it was lost. Each with sound (SDL's disk
# driver) and with no audio device, under an Xvfb of its own; ratios last.
#
# Launch times again as the medians of alternating launches of both games with sound (the
# first window shown, then the game ended). On Wayland (weston's X11 backend on the same Xvfb,
# pixman, when weston is installed): the game's and the compositor's CPU in play, windowed and
# fullscreen, natively and through XWayland, played by keys.
#
#   bench/window_figures.sh [path/to/zorblix] [WxH]      (default build/release/zorblix, 1280x1024)
#   ZORBLIX_FIGURE_SHOTS=DIR keeps a screenshot of each game after every sweep of its play figure
#   and at its end (the X server's figures then include taking them).
#   ZORBLIX_FIGURE_PARTS="x11 launches wayland" (the default: all) picks parts;
#   ZORBLIX_FIGURE_LAUNCHES=10 the alternating launches of each game.
set -euo pipefail
cd "$(dirname "$0")/.."
GAME=${1:-build/release/zorblix}
SIZE=${2:-1280x1024}
SECONDS_PER_FIGURE=${ZORBLIX_FIGURE_SECONDS:-20}
SHOTS=${ZORBLIX_FIGURE_SHOTS:-}
PARTS=${ZORBLIX_FIGURE_PARTS:-x11 launches wayland}
LAUNCHES=${ZORBLIX_FIGURE_LAUNCHES:-10}
WESTON_PID=""
[ -z "$SHOTS" ] || mkdir -p "$SHOTS"
PEER=/usr/games/lbreakout2
WORK=$(mktemp -d /tmp/zorblix-figures.XXXXXX)
XVFB_PID="" PID="" DRIVER=""

cleanup() {
  [ -z "$DRIVER" ] || kill "$DRIVER" 2>/dev/null || true
  [ -z "$PID" ] || kill -KILL "$PID" 2>/dev/null || true
  [ -z "$WESTON_PID" ] || kill -KILL "$WESTON_PID" 2>/dev/null || true
  [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "${SIZE}x24" -nolisten tcp -noreset 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
for _ in $(seq 1 100); do grep -q . "$WORK/display" 2>/dev/null && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$WORK/display")"
HZ=$(getconf CLK_TCK)

now_ms() { date +%s%3N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
peak_mb() { awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
# figure SECONDS: FIG is the game's and the X server's CPU over the same seconds, in % of one core,
# as "GAME X"; PEAK the game's peak memory so far.
figure() {
  local g0 x0 g1 x1
  g0=$(cpu_ticks "$PID"); x0=$(cpu_ticks "$XVFB_PID"); sleep "$1"; g1=$(cpu_ticks "$PID"); x1=$(cpu_ticks "$XVFB_PID")
  PEAK=$(peak_mb "$PID")
  FIG=$(awk -v g=$((g1 - g0)) -v x=$((x1 - x0)) -v hz="$HZ" -v s="$1" 'BEGIN { printf "%.2f %.2f", 100 * g / hz / s, 100 * x / hz / s }')
}
# play SECONDS X0 X1 Y [KEY] [NAME]: sweeps the pointer between window x X0 and X1 at height Y,
# pressing the button at each end of a sweep (a launch, or nothing while the ball flies) and KEY if
# given, in the background (DRIVER). With SHOTS set, a screenshot of the window after each sweep
# (NAME-N.png) shows whether the seconds were play; the X server's figure then includes them.
play() {
  local end=$(($(date +%s) + $1)) x0=$2 x1=$3 y=$4 key=${5:-} name=${6:-}
  (
    n=0
    turn() {
      xdotool mousedown 1; sleep 0.1; xdotool mouseup 1
      [ -z "$key" ] || xdotool key "$key"
    }
    while [ "$(date +%s)" -lt "$end" ]; do
      for x in $(seq "$x0" 40 "$x1"); do xdotool mousemove $((WX + x)) $((WY + y)); sleep 0.05; done
      turn
      for x in $(seq "$x1" -40 "$x0"); do xdotool mousemove $((WX + x)) $((WY + y)); sleep 0.05; done
      turn
      if [ -n "$SHOTS" ] && [ -n "$name" ]; then
        n=$((n + 1))
        import -window root -crop "${WW}x${WH}+${WX}+${WY}" "$SHOTS/$name-$n.png"
      fi
    done
  ) &
  DRIVER=$!
}
stop_play() { kill "$DRIVER" 2>/dev/null || true; wait "$DRIVER" 2>/dev/null || true; DRIVER=""; }
# in_play NAME X Y W H: whether the window region (the field above the paddle) changes between two
# screenshots a quarter second apart: a ball in flight. The second is kept as NAME.png in SHOTS.
in_play() {
  import -window root -crop "$4x$5+$(($2 + WX))+$(($3 + WY))" "$WORK/a.png"
  sleep 0.25
  import -window root -crop "$4x$5+$(($2 + WX))+$(($3 + WY))" "$WORK/b.png"
  [ -z "$SHOTS" ] || { mkdir -p "$SHOTS"; cp "$WORK/b.png" "$SHOTS/$1.png"; }
  [ "$(compare -metric AE "$WORK/a.png" "$WORK/b.png" null: 2>&1 || true)" != 0 ] && echo yes || echo NO
}
place() {
  read -r WX WY WW WH < <(xdotool getwindowgeometry --shell "$1" |
    awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
}
press() { xdotool mousemove $((WX + $1 - 4)) $((WY + $2)); sleep 0.2; xdotool mousemove $((WX + $1)) $((WY + $2)); sleep 0.3; xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; }
row() { printf '    %-6s %6s %%   X server %6s %%   peak %6s MB%s\n' "$1" "$2" "$3" "$4" "${5:+   in play: $5}"; }

# launch NAME COMMAND...: starts it (PID) and sets MS to the time from launch to its first
# visible window.
launch() {
  local name=$1 t0
  shift
  t0=$(now_ms)
  "$@" >/dev/null 2>&1 &
  PID=$!
  for _ in $(seq 1 3000); do
    if xdotool search --onlyvisible --name "$name" >/dev/null 2>&1; then
      MS=$(($(now_ms) - t0))
      return 0
    fi
    sleep 0.005
  done
  echo "no window" >&2
  return 1
}

stop() {
  kill "$PID" 2>/dev/null || true
  for _ in $(seq 1 30); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$PID" 2>/dev/null || true
  wait "$PID" 2>/dev/null || true
  PID=""
}

# zorblix_run LABEL AUDIODRIVER: one launch; the title menu, the demo, then a game.
zorblix_run() {
  local label=$1 audio=$2 title demo game live
  export XDG_DATA_HOME=$WORK/xdg XDG_CONFIG_HOME=$WORK/config
  if ! SDL_AUDIODRIVER=$audio SDL_DISKAUDIOFILE=/dev/null launch '^Zorblix$' "$GAME"; then
    printf '%-34s shows no window\n' "Zorblix ($label)"
    stop
    return 0
  fi
  echo "Zorblix ($label)   launch $MS ms"
  place "$(xdotool search --onlyvisible --name '^Zorblix$' | head -n1)"
  sleep 6  # intro video and the start-up test; then the menu is left untouched
  figure "$SECONDS_PER_FIGURE"; title=$FIG; row title $title "$PEAK"
  # The DEMO button: the drawn cursor's x is a quarter of the mouse's.
  press 200 725
  sleep 6  # the intro video before the demo
  figure "$SECONDS_PER_FIGURE"; demo=$FIG; row demo $demo "$PEAK"
  xdotool click 1  # a click ends the demo
  sleep 1.5
  press 200 670  # START
  sleep 6  # the intro video before the game
  play "$SECONDS_PER_FIGURE" 40 720 700 "" "zorblix-$audio"
  figure "$SECONDS_PER_FIGURE"; game=$FIG
  live=$(in_play "zorblix-$audio" 0 0 768 600)  # the field above the paddle, while still played
  stop_play
  row game $game "$PEAK" "$live"
  echo "$MS $title $demo $game $PEAK" >"$WORK/zorblix-$audio"
  stop
}

peer_run() {
  local label=$1 audio=$2 menu game live
  export HOME=$WORK/home
  mkdir -p "$HOME"
  if ! SDL_AUDIODRIVER=$audio SDL_DISKAUDIOFILE=/dev/null launch 'LBreakout2' "$PEER"; then
    printf '%-34s does not start\n' "LBreakout2 ($label)"
    stop
    return 0
  fi
  echo "LBreakout2 ($label)   launch $MS ms"
  local wid
  wid=$(xdotool search --onlyvisible --name 'LBreakout2' | head -n1)
  place "$wid"
  sleep 3
  figure "$SECONDS_PER_FIGURE"; menu=$FIG; row menu $menu "$PEAK"
  # "Local Game", then "Start Original Set" in its menu (640 x 480 window); a press launches.
  press 181 270; sleep 1
  press 181 279; sleep 2.5
  # A blind sweep loses its lives within the 20 s: a press launches each new ball, and "y" (to the
  # window given the keyboard first: there is no window manager) buys the continue it then offers.
  timeout 2 xdotool windowfocus --sync "$wid" || true
  play "$SECONDS_PER_FIGURE" 60 580 440 y "lbreakout2-$audio"
  figure "$SECONDS_PER_FIGURE"; game=$FIG
  live=$(in_play "lbreakout2-$audio" 40 20 560 380)
  stop_play
  row play $game "$PEAK" "$live"
  echo "$MS $menu $game $PEAK" >"$WORK/peer-$audio"
  stop
}

part() { case " $PARTS " in *" $1 "*) return 0 ;; esac; return 1; }

# launches: the median of N launches each, alternating, with sound; each game ended once shown.
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
launches() {
  local z=() p=() i
  export XDG_DATA_HOME=$WORK/xdg XDG_CONFIG_HOME=$WORK/config HOME=$WORK/home
  mkdir -p "$HOME"
  for i in $(seq 1 "$LAUNCHES"); do
    if SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null launch '^Zorblix$' "$GAME"; then z+=("$MS"); fi
    stop
    if [ -x "$PEER" ]; then
      if SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null launch 'LBreakout2' "$PEER"; then p+=("$MS"); fi
      stop
    fi
  done
  local zm pm=""
  zm=$(printf '%s\n' "${z[@]}" | median)
  [ ${#p[@]} -eq 0 ] || pm=$(printf '%s\n' "${p[@]}" | median)
  echo "launch with sound, median of ${#z[@]} alternating launches: Zorblix $zm ms (${z[*]})"
  [ -z "$pm" ] || echo "    LBreakout2 $pm ms (${p[*]})   ratio $(awk -v a="$zm" -v b="$pm" 'BEGIN { printf "%.2f", a / b }')"
}

# wayland_run LABEL native|xwayland: the game under weston on the Xvfb, windowed and then on the
# whole screen (--fullscreen), a launch each, started and played by keys (Down and Return: START;
# Return skips the intro; Space launches; Left and Right held in turn); the game's and weston's
# CPU (and Xwayland's, through XWayland) over the same seconds. The game's frame log counts the
# rule frames played in them: the game's own frame rate a second is play all through.
wayland_run() {
  local label=$1 how=$2 run=$WORK/wl-$2 wid xw="" cw cx mode
  mkdir -m 0700 -p "$run"
  local sw=$((${SIZE%x*} - 40)) sh=$((${SIZE#*x} - 40))
  # shellcheck disable=SC2046
  setsid env XDG_RUNTIME_DIR="$run" weston --backend=x11-backend.so --use-pixman --idle-time=0 \
    --width="$sw" --height="$sh" --socket=zorblix-figures $([ "$how" = xwayland ] && echo --xwayland) \
    >"$run/weston.log" 2>&1 &
  WESTON_PID=$!
  for _ in $(seq 1 100); do
    wid=$(xdotool search --onlyvisible --class '^Weston Compositor$' 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && [ -S "$run/zorblix-figures" ] && break
    sleep 0.1
  done
  if [ -z "$wid" ]; then
    echo "Zorblix ($label): weston did not start"
    kill -KILL "$WESTON_PID" 2>/dev/null || true
    WESTON_PID=""
    return 0
  fi
  xdotool windowfocus "$wid" 2>/dev/null || true
  place "$wid"
  xdotool mousemove $((WX + WW - 5)) $((WY + WH - 5))
  export XDG_DATA_HOME=$WORK/xdg XDG_CONFIG_HOME=$WORK/config
  local xdisplay=""
  if [ "$how" = xwayland ]; then
    for _ in $(seq 1 100); do
      xdisplay=$(grep -o 'xserver listening on display :[0-9]*' "$run/weston.log" | grep -o ':[0-9]*$' || true)
      [ -n "$xdisplay" ] && break
      sleep 0.1
    done
  fi
  for mode in windowed fullscreen; do
    local flag=--window log=$run/frames-$mode
    [ "$mode" = windowed ] || flag=--fullscreen
    rm -f "$log"
    if [ "$how" = native ]; then
      env -u DISPLAY XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY=zorblix-figures SDL_VIDEODRIVER=wayland \
        SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null ZORBLIX_FRAME_LOG="$log" "$GAME" "$flag" >"$run/game.log" 2>&1 &
    else
      DISPLAY=$xdisplay XDG_RUNTIME_DIR="$run" WAYLAND_DISPLAY=zorblix-figures SDL_VIDEODRIVER=x11 \
        SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null ZORBLIX_FRAME_LOG="$log" "$GAME" "$flag" >"$run/game.log" 2>&1 &
    fi
    PID=$!
    sleep 6  # the intro video and the start-up test
    xdotool key Down key Return; sleep 1; xdotool key Return; sleep 2
    [ "$how" != xwayland ] || xw=$(pgrep -P "$WESTON_PID" Xwayland | head -n1 || true)
    (
      end=$(($(date +%s) + SECONDS_PER_FIGURE))
      while [ "$(date +%s)" -lt "$end" ]; do
        xdotool key space keydown Left; sleep 0.6; xdotool keyup Left keydown Right; sleep 0.6; xdotool keyup Right
      done
    ) &
    DRIVER=$!
    local g0 w0 x0=0 g1 w1 x1=0 f0 f1
    f0=$(wc -l <"$log" 2>/dev/null || echo 0)
    g0=$(cpu_ticks "$PID"); w0=$(cpu_ticks "$WESTON_PID"); [ -z "$xw" ] || x0=$(cpu_ticks "$xw")
    sleep "$SECONDS_PER_FIGURE"
    g1=$(cpu_ticks "$PID"); w1=$(cpu_ticks "$WESTON_PID"); [ -z "$xw" ] || x1=$(cpu_ticks "$xw")
    f1=$(wc -l <"$log" 2>/dev/null || echo 0)
    [ -z "$SHOTS" ] || import -window root "$SHOTS/wayland-$how-$mode.png"
    stop_play
    cw=$(awk -v t=$((g1 - g0)) -v hz="$HZ" -v s="$SECONDS_PER_FIGURE" 'BEGIN { printf "%.2f", 100 * t / hz / s }')
    cx=$(awk -v t=$((w1 - w0 + x1 - x0)) -v hz="$HZ" -v s="$SECONDS_PER_FIGURE" 'BEGIN { printf "%.2f", 100 * t / hz / s }')
    printf '    %-10s %6s %%   compositor%s %6s %%   peak %6s MB   rule frames %s a second\n' "$mode" "$cw" \
      "${xw:+ + Xwayland}" "$cx" "$(peak_mb "$PID")" "$(((f1 - f0) / SECONDS_PER_FIGURE))"
    stop
  done
  kill -KILL "$WESTON_PID" 2>/dev/null || true
  wait "$WESTON_PID" 2>/dev/null || true
  WESTON_PID=""
}

echo "screen $SIZE, ${SECONDS_PER_FIGURE} s a figure, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
if part launches; then launches; fi
if part wayland && command -v weston >/dev/null; then
  echo "Zorblix on weston (pixman), in play"
  echo "  natively (SDL_VIDEODRIVER=wayland)"
  wayland_run "Wayland" native
  if command -v Xwayland >/dev/null; then
    echo "  through XWayland"
    wayland_run "XWayland" xwayland
  fi
fi
part x11 || exit 0
zorblix_run "sound" disk
zorblix_run "no audio device" none
if [ -x "$PEER" ]; then
  peer_run "sound" disk
  peer_run "no audio device" none
  for audio in disk none; do
    [ -f "$WORK/peer-$audio" ] && [ -f "$WORK/zorblix-$audio" ] || continue
    read -r zl zt ztx zd zdx zg zgx zp <"$WORK/zorblix-$audio"
    read -r pl pm pmx pg pgx pp <"$WORK/peer-$audio"
    awk -v a="$audio" -v zl="$zl" -v pl="$pl" -v zt="$zt" -v pm="$pm" -v ztx="$ztx" -v pmx="$pmx" \
      -v zd="$zd" -v zg="$zg" -v pg="$pg" -v zdx="$zdx" -v zgx="$zgx" -v pgx="$pgx" -v zp="$zp" -v pp="$pp" '
      function r(a, b) { return a / (b > 0 ? b : 0.01) }
      BEGIN {
        printf "ratio Zorblix / LBreakout2 (%s): launch %.2f   peak memory %.2f\n", a, r(zl, pl), r(zp, pp)
        printf "    title / menu CPU %.2f (X server %.2f)   demo / play %.2f (X server %.2f)   game / play %.2f (X server %.2f)\n",
          r(zt, pm), r(ztx, pmx), r(zd, pg), r(zdx, pgx), r(zg, pg), r(zgx, pgx)
      }'
  done
else
  echo "($PEER not installed: no comparison)"
fi
