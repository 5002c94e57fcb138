#!/usr/bin/env bash
# Runs kept in a real window: a game left by Ctrl+Q mid-flight is offered at the next START and
# resumed paused at the same frame, level, lives and score; ended there, it enters the high-score
# table with its record, which --check-replay plays to the same score and R watches in the window
# until the title menu comes back.
source "$(dirname "$0")/lib.sh"
in_xvfb 1280x1024
export ZORBLIX_FRAME_LOG=$WORK/frames.log
LEFT=$XDG_DATA_HOME/zorblix/resume.zrun
PAUSED='^Zorblix .* Paused$'
focus() { xdotool windowfocus --sync "$1" 2>/dev/null; }
frames_since() { [ "$(wc -l <"$ZORBLIX_FRAME_LOG" 2>/dev/null || echo 0)" -ge "$1" ]; }
# What --check-replay says of a record, without its file's name and its verdict.
reached() { "$GAME" --check-replay "$1" | sed 's/^zorblix: [^:]*: //; s/; it claims.*//'; }
# The game on its title menu, START pressed.
start_and_press_start() {
  start_game_window "$@"
  focus "$GAME_WINDOW"
  wait_for "the title menu" 60 point_start_lit
  xdotool click 1
}

# A game launched, played 150 frames with the mouse still, and left by Ctrl+Q.
start_and_press_start
# A key skips the intro video.
skip_to_play() { xdotool key Return; lives_shown; }
wait_for "the game's first frame" 20 skip_to_play
xdotool click 1
wait_for "150 frames of play" 30 frames_since 150
xdotool key ctrl+q
ends_within 5 "Ctrl+Q in play"
[ "$GAME_CODE" = 0 ] || fail "Ctrl+Q ended the game with $GAME_CODE"
[ -f "$LEFT" ] || fail "Ctrl+Q in play kept no game to resume"
left=$(reached "$LEFT")
[ "${left##*score }" != 0 ] || fail "no score after 150 frames: nothing to enter in the table"
echo "left: $left"

# START again offers it; Y resumes it, paused; Ctrl+Q there keeps it again, exactly as it was.
start_and_press_start
resumed_paused() { shown "$PAUSED"; }
changed() { [ "$(stat -c %Y.%s "$LEFT" 2>/dev/null)" != "$1" ]; }
xdotool key y
wait_for "the resumed game, paused" 10 resumed_paused
[ -f "$LEFT" ] && fail "the resumed game is still left to resume"
focus "$(visible_window "$PAUSED")"
xdotool key ctrl+q
ends_within 5 "Ctrl+Q in the pause dialog"
again=$(reached "$LEFT")
[ "$again" = "$left" ] || fail "resumed and left again it is another game: '$again', not '$left'"

# Resumed once more and ended (E in the pause dialog): it enters the table with its record.
start_and_press_start
xdotool key y
wait_for "the resumed game, paused" 10 resumed_paused
focus "$(visible_window "$PAUSED")"
xdotool key e
in_entry() { hidden "$PAUSED" && ! on_title; }
wait_for "the game's end" 10 in_entry
focus "$GAME_WINDOW"
# Keys in the entry's first moments are the game's, not the name's: Return until it is taken.
name_ended() { xdotool key z Return; on_title; }
wait_for "the title after the name" 10 name_ended
REPLAY=$XDG_DATA_HOME/zorblix/replays/highscores-1.zrun
[ -f "$REPLAY" ] || fail "the high score kept no record ($(ls "$XDG_DATA_HOME/zorblix" "$XDG_DATA_HOME/zorblix/replays" 2>&1 | tr '\n' ' '))"
"$GAME" --check-replay "$REPLAY" || fail "the high score's record does not reach its score"
score=$(reached "$REPLAY" | sed 's/.*score //')
[ "$score" = "$(echo "$left" | sed 's/.*score //')" ] || fail "the table's game scored $score, the game left ${left##*score }"

# R watches it in the window (at four times the speed): the title goes, and comes back at the
# record's end.
xdotool key r
off_title() { ! on_title; }
wait_for "the replay to start" 5 off_title
xdotool key Right Right Right  # four times the speed
wait_for "the title back after the replay" 30 on_title
grep -q "cannot be watched" "$WORK/stderr" && fail "$(cat "$WORK/stderr")"
echo "resumed, ended and watched: $left"
