#!/usr/bin/env bash
# What the window shows at the moments a brick-breaker is about: every way the picture can lie at
# a contact, counted from lossless 120 fps recordings of scripted play and of the demo, for smooth
# motion, classic motion and (when installed) LBreakout2, under an Xvfb and openbox of its own.
#
#   bench/contact_figures.sh [path/to/zorblix]           (default build/release/zorblix)
#
#   ZORBLIX_FIGURE_PLAY=60        seconds of scripted play recorded (after the jumps and taps)
#   ZORBLIX_FIGURE_DEMO=30        seconds of demo recorded (0: no demo)
#   ZORBLIX_FIGURE_REST=1         the jumps with a resting ball and the key taps before play (0: none)
#   ZORBLIX_FIGURE_FLICKS=12      flicks at most in the play
#   ZORBLIX_FIGURE_SUBJECTS="smooth classic lbreakout2"
#   ZORBLIX_FIGURE_SHOTS=DIR      keeps the pictures around each counted event (and a few at
#                                 random), the things found boxed, one folder a subject
#
# Needs Xvfb, openbox, xdotool, ffmpeg (libx264rgb), ImageMagick, python3 with numpy (Debian's
# python3-numpy) and libXtst; LBreakout2 is Debian's lbreakout2, installed only to compare (never
# a dependency). The counting is bench/contact_figures.py (its header defines every figure; its
# --self-test runs each detector on drawn pictures), the scripted player bench/contact_player.py.
#
# Each subject: the game under Xvfb, a recording of its window at 120 fps (x11grab, lossless
# H.264 RGB, the grab's wall-clock timestamps), read back frame by frame with -fps_mode
# passthrough. Zorblix's demo is DEMO's (or the title's 30 s idle) past the intro video; its play
# starts with a resting ball: ten pointer jumps 150 <-> 850 (latency, the resting ball), twelve
# key taps (xdotool keydown/keyup of Right with the game focused), then the player launches and
# plays (see contact_player.py). LBreakout2 has no demo: its play is measured the same way.
# One refresh: Xvfb has none; the game paces itself at 60 Hz when the display reports no rate,
# so a refresh here is 16.7 ms, two captured frames. The rule frame is read from the start-up
# test's words on the title (SYSTEM FAST: 50 ms; SLOW: 100 ms). The CPU figures are % of one core
# over the recorded seconds; the X server's includes serving the grabs (120 fps, and the player's
# strip in play). Read every figure with the load printed at the top.
set -euo pipefail
cd "$(dirname "$0")/.."
GAME=${1:-build/release/zorblix}
MODE=1024x768
SCREEN=1280x1024
PLAY=${ZORBLIX_FIGURE_PLAY:-60}
DEMO=${ZORBLIX_FIGURE_DEMO:-30}
REST=${ZORBLIX_FIGURE_REST:-1}
FLICKS=${ZORBLIX_FIGURE_FLICKS:-12}
SUBJECTS=${ZORBLIX_FIGURE_SUBJECTS:-smooth classic lbreakout2}
SHOTS=${ZORBLIX_FIGURE_SHOTS:-}
PEER=/usr/games/lbreakout2
HERE=$(pwd)
MW=${MODE%x*} MH=${MODE#*x}
ARGS="" LABEL=Zorblix

# shellcheck source=bench/figures_lib.sh
. bench/figures_lib.sh
figures_need Xvfb openbox xdotool ffmpeg ffprobe import convert compare identify || exit 0
[ -z "$SHOTS" ] || mkdir -p "$SHOTS"
START=$SECONDS
LOAD_START="$(uptime | sed 's/^ *//'); $(nproc) cores"
figures_setup contact "$SCREEN"
FIGS=()

# record NAME: starts recording the window into NAME.mkv and sampling CPU.
record_start() {
  REC_NAME=$1
  ffmpeg -nostdin -hide_banner -loglevel error -f x11grab -draw_mouse 0 -framerate 120 \
    -video_size "${WW}x${WH}" -i "$DISPLAY+$WX,$WY" -copyts -c:v libx264rgb -qp 0 -preset ultrafast \
    -f matroska -y "$WORK/$REC_NAME.mkv" 2>"$WORK/$REC_NAME.log" &
  REC_PID=$!
  poll 10 test -s "$WORK/$REC_NAME.mkv" || true
  sleep 1  # x11grab's first second is a burst
  TA=$(now) A_G=$(ticks "$GAME_PID") A_X=$(ticks "$XVFB_PID") A_R=$(ticks "$REC_PID")
}

# record_stop FIGS: ends the recording; the CPU lines go into FIGS.
record_stop() {
  local tb b_g b_x b_r
  tb=$(now) b_g=$(ticks "$GAME_PID") b_x=$(ticks "$XVFB_PID") b_r=$(ticks "$REC_PID")
  sleep 0.3
  kill -INT "$REC_PID" 2>/dev/null || true
  wait "$REC_PID" 2>/dev/null || true
  REC_PID=""
  FROM=$TA TO=$tb
  awk -v hz="$HZ" -v s="$(awk -v a="$TA" -v b="$tb" 'BEGIN{print b - a}')" \
    -v g=$((b_g - A_G)) -v x=$((b_x - A_X)) -v r=$((b_r - A_R)) 'BEGIN {
      printf "game CPU %% of a core\t%.1f\t\n", 100 * g / hz / s
      printf "X server CPU %% of a core\t%.1f\t(recorder %.1f)\n", 100 * x / hz / s, 100 * r / hz / s }' >"$1"
}

# queue NAME LABEL KIND [ARGS...]: the counting of one recording, run once all are recorded so
# that it does not load the machine while another subject plays.
queue() {
  local name=$1 label=$2 kind=$3
  shift 3
  printf '%s\n' "$name" "$FROM" "$TO" "$kind" "$@" >"$WORK/$label.queue"
  FIGS+=("$WORK/$label.figs")
}

# analyse LABEL: the queued counting of LABEL's recording, in the background.
analyse() {
  local label=$1 name from to kind extra=()
  { read -r name; read -r from; read -r to; read -r kind; mapfile -t extra; } <"$WORK/$label.queue"
  [ -z "$SHOTS" ] || extra+=(--shots "$SHOTS/$label")
  [ ! -s "$WORK/$name.events" ] || extra+=(--events "$WORK/$name.events")
  if [ ! -s "$WORK/$name.mkv" ]; then
    printf 'recording\tnothing recorded\t%s\n' "$(head -c 200 "$WORK/$name.log")" >>"$WORK/$label.figs"
    return 0
  fi
  (nice "$PY" "$HERE/bench/contact_figures.py" analyse "$WORK/$name.mkv" --out "$WORK/$label.part" \
    --label "$label" --kind "$kind" --from "$from" --to "$to" "${extra[@]}" >"$WORK/$label.alog" 2>&1 ||
    printf 'analysis\tfailed\t%s\n' "$(tail -n 3 "$WORK/$label.alog" | tr '\n' ' ')" >"$WORK/$label.part"
   cat "$WORK/$label.part" >>"$WORK/$label.figs"
   [ -n "${KEEP_WORK:-}" ] || rm -f "$WORK/$name.mkv") &
  EXTRA_PIDS="$EXTRA_PIDS $!"
}

# The start-up test's words on the title: SYSTEM FAST (50 ms frames), SLOW (100 ms, with SOUND
# DISABLED below), or none (50..100 ms, not shown: 75 taken).
frame_ms() {
  local bg=$DATA/graphics/$MODE/background1.bmp top low
  top=$(compare -metric AE "$WORK/title.png[${MH}x90+$WX+$((WY + $(s 45)))]" "${bg}[${MH}x90+0+$(s 45)]" null: 2>&1 || true)
  low=$(compare -metric AE "$WORK/title.png[${MH}x60+$WX+$((WY + $(s 245)))]" "${bg}[${MH}x60+0+$(s 245)]" null: 2>&1 || true)
  if [ "${low%%.*}" -gt 500 ] 2>/dev/null; then FRAME=100 FRAME_SAID="100 (SYSTEM SLOW)"
  elif [ "${top%%.*}" -gt 500 ] 2>/dev/null; then FRAME=50 FRAME_SAID="50 (SYSTEM FAST)"
  else FRAME=75 FRAME_SAID="50..100, not shown: 75 taken"; fi
}

# A high-score table no game here can enter: no name entry at a game's end, straight to the title.
seed_scores() {
  mkdir -p "$WORK/xdg/zorblix"
  "$PY" -c 'import struct,sys; open(sys.argv[1],"wb").write(struct.pack("<64i", *[11]*64) + struct.pack("<64i", *[9]*64))' \
    "$WORK/xdg/zorblix/highscores.dat"
}

zorblix() {
  local subject=$1 label
  ARGS="" LABEL="Zorblix smooth"
  [ "$subject" = smooth ] || { ARGS=--classic-motion LABEL="Zorblix classic"; }
  seed_scores
  zorblix_start || return 0
  frame_ms
  # Smooth motion shows a frame's way over the frame after it: a contact a frame after the rules
  # make it. Classic shows the frame's own picture at once.
  if [ "$subject" = smooth ]; then LAG=$FRAME; else LAG=0; fi
  label="zorblix-$subject-demo"
  if [ "$DEMO" = 0 ]; then
    :
  elif ! zorblix_demo; then
    printf 'recording\tnone\tno demo seen in 90 s\n' >"$WORK/$label.figs"
    FIGS+=("$WORK/$label.figs")
  else
    [ -z "$SHOTS" ] || { mkdir -p "$SHOTS/$label"; cp "$WORK/now.png" "$SHOTS/$label/demo-start.png"; }
    record_start "$label"
    sleep "$DEMO"
    record_stop "$WORK/$label.figs"
    printf 'rule frame ms\t%s\t%s\n' "$FRAME" "$FRAME_SAID" >>"$WORK/$label.figs"
    queue "$label" "$label" zorblix --data "$DATA" --field "0:0:$MH:$MH" --frame-ms "$FRAME"
  fi
  # A click ends the demo; START then starts a game (a click skips its intro video).
  [ "$DEMO" = 0 ] || xdotool click 1
  label="zorblix-$subject-play"
  if ! poll 30 start_lit || ! { xdotool click 1; sleep 1.5; xdotool click 1; poll 60 lives_shown; }; then
    printf 'recording\tnone\tno game after START\n' >"$WORK/$label.figs"
    FIGS+=("$WORK/$label.figs")
    end_game
    return 0
  fi
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
  : >"$WORK/$label.events"
  record_start "$label"
  [ "$REST" = 0 ] || "$PY" bench/contact_player.py rest --kind zorblix --origin "$WX,$WY" --size "$WW,$WH" \
    --events "$WORK/$label.events" --data "$DATA" --frame-ms "$FRAME" >>"$WORK/player.log" 2>&1 || true
  "$PY" bench/contact_player.py play --kind zorblix --origin "$WX,$WY" --size "$WW,$WH" \
    --events "$WORK/$label.events" --data "$DATA" --frame-ms "$FRAME" --seconds "$PLAY" \
    --motion "$subject" --flicks "$FLICKS" >>"$WORK/player.log" 2>&1 || true
  [ -z "$SHOTS" ] || { shot; mkdir -p "$SHOTS/$label"; convert "$WORK/now.png" -crop "${WW}x${WH}+$WX+$WY" +repage "$SHOTS/$label/play-end.png"; }
  record_stop "$WORK/$label.figs"
  printf 'rule frame ms\t%s\t%s\n' "$FRAME" "$FRAME_SAID" >>"$WORK/$label.figs"
  queue "$label" "$label" zorblix --data "$DATA" --field "0:0:$MH:$MH" --frame-ms "$FRAME" --lag-ms "$LAG"
  end_game
}

lbreakout2() {
  local label=lbreakout2-play
  if [ ! -x "$PEER" ]; then
    printf 'recording\tnone\tnot measured: %s is not installed\n' "$PEER" >"$WORK/$label.figs"
    FIGS+=("$WORK/$label.figs")
    return 0
  fi
  if ! start_peer; then
    printf 'recording\tnone\tno window\n' >"$WORK/$label.figs"
    FIGS+=("$WORK/$label.figs")
    end_game
    return 0
  fi
  if ! lbreakout2_pick 250 || ! lbreakout2_pick 259; then
    printf 'recording\tnone\tits menu did not answer\n' >"$WORK/$label.figs"
    FIGS+=("$WORK/$label.figs")
    end_game
    return 0
  fi
  sleep 2.5
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
  [ -z "$SHOTS" ] || { shot; mkdir -p "$SHOTS/$label"; convert "$WORK/now.png" -crop "${WW}x${WH}+$WX+$WY" +repage "$SHOTS/$label/play-start.png"; }
  : >"$WORK/$label.events"
  record_start "$label"
  "$PY" bench/contact_player.py rest --kind lbreakout2 --origin "$WX,$WY" --size "$WW,$WH" \
    --events "$WORK/$label.events" >>"$WORK/player.log" 2>&1 || true
  "$PY" bench/contact_player.py play --kind lbreakout2 --origin "$WX,$WY" --size "$WW,$WH" \
    --events "$WORK/$label.events" --seconds "$PLAY" --motion peer --flicks "$FLICKS" >>"$WORK/player.log" 2>&1 || true
  [ -z "$SHOTS" ] || { shot; convert "$WORK/now.png" -crop "${WW}x${WH}+$WX+$WY" +repage "$SHOTS/$label/play-end.png"; }
  record_stop "$WORK/$label.figs"
  # its walls: the field inside them
  queue "$label" "$label" generic --field "39:0:599:480" --ball 5:16 --frame-ms 50
  end_game
}

for subject in $SUBJECTS; do
  case $subject in
    smooth | classic) zorblix "$subject" ;;
    lbreakout2) lbreakout2 ;;
    *) note "unknown subject $subject" ;;
  esac
done
RECORDED=$((SECONDS - START))
for f in "${FIGS[@]}"; do
  [ ! -e "${f%.figs}.queue" ] || analyse "$(basename "${f%.figs}")"
done
for p in $EXTRA_PIDS; do wait "$p" 2>/dev/null || true; done
EXTRA_PIDS=""
"$PY" bench/contact_figures.py table "${FIGS[@]}" \
  --head "contact figures: screen $SCREEN, recordings at 120 fps, play ${PLAY} s (after the jumps and taps), demo ${DEMO} s" \
  --head "load at the start: $LOAD_START" \
  --head "load at the end:   $(uptime | sed 's/^ *//')" \
  --head "time: $RECORDED s recording, $((SECONDS - START)) s in all"
[ -z "$SHOTS" ] || echo "pictures around the events: $SHOTS"
