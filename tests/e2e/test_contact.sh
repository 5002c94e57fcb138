#!/usr/bin/env bash
# Smooth motion at the moments of contact, in a real window: a player keeps the paddle under the
# ball by the game's own frame log and flicks the pointer 300 px away at once after each frame in
# which the rules met the ball with the paddle, before the picture shows it. The window, recorded
# at 120 fps, is read picture by picture (bench/contact_figures.py): every ball that turns has a
# paddle, brick or wall drawn at it in that picture, a flick landed within a frame of a contact,
# and the paddle is never drawn twice and nothing steps back.
source "$(dirname "$0")/lib.sh"
/usr/bin/python3 -c 'import numpy' || fail "python3-numpy is missing (scripts/deps.sh installs it)"
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
in_xvfb 1280x1024

export ZORBLIX_FRAME_LOG=$WORK/frames.log
: >"$ZORBLIX_FRAME_LOG"
start_game_window
wait_for "the title menu live, START lit under the pointer" 60 point_start_lit
xdotool click 1
wait_for "the first frame of play after the intro" 60 lives_shown

ffmpeg -nostdin -hide_banner -loglevel error -f x11grab -draw_mouse 0 -framerate 120 -video_size 1024x768 \
  -i "$DISPLAY+$WX,$WY" -copyts -c:v libx264rgb -qp 0 -preset ultrafast -f matroska -y "$WORK/play.mkv" \
  2>"$WORK/ffmpeg.log" &
REC_PID=$!
echo "process $REC_PID" >"$WORK/pids/recorder"
wait_for "the recording under way" 10 test -s "$WORK/play.mkv"
from=$(date +%s.%N)
/usr/bin/python3 "$(dirname "$0")/contact_flicks.py" --log "$ZORBLIX_FRAME_LOG" --origin "$WX,$WY" \
  --events "$WORK/events" --seconds 8 --flicks 6
to=$(date +%s.%N)
kill -INT "$REC_PID" 2>/dev/null || true
wait "$REC_PID" 2>/dev/null || true
rm -f "$WORK/pids/recorder"
stop_game

/usr/bin/python3 "$ROOT/bench/contact_figures.py" analyse "$WORK/play.mkv" --out "$WORK/figs" --label play \
  --kind zorblix --data "$DATA" --field 0:0:768:768 --frame-ms 50 --lag-ms 50 --events "$WORK/events" \
  --from "$from" --to "$to" >"$WORK/analysis.log" 2>&1 || fail "the analysis failed: $(tail -n 5 "$WORK/analysis.log")"
figure() { sed -n "s/^$1\t\([^\t]*\).*/\1/p" "$WORK/figs" | head -n 1; }
detail() { sed -n "s/^$1\t[^\t]*\t//p" "$WORK/figs" | head -n 1; }
contacts=$(figure 'contacts, nothing drawn') judged=$(detail 'contacts, nothing drawn') flicks=$(figure flicks)
twice=$(figure 'paddle drawn twice') back=$(figure 'backward steps')
echo "contacts, nothing drawn: $contacts $judged; flicks: $flicks; paddle drawn twice: $twice; backward steps: $back"
[ -n "$contacts" ] || fail "the recording was not measured: $(head -c 300 "$WORK/figs")"
[ "${flicks%% of *}" -ge 1 ] 2>/dev/null || fail "no flick landed within a frame of a contact"
[ "$contacts" = 0 ] || fail "a ball turned with nothing drawn at it"
case "$judged" in "(of 0 "*) fail "no contact was seen" ;; esac
[ "$twice" = "0 pictures" ] || fail "the paddle was drawn twice"
[ "$back" = 0 ] || fail "something was drawn stepping back"
echo PASS
