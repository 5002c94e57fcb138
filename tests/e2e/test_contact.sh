#!/usr/bin/env bash
# Smooth motion at the moments of contact, in a real window: a scripted player keeps the paddle
# under the ball and flicks the pointer away just after the rules meet the ball with the paddle,
# while the window is recorded at 120 fps and read picture by picture (bench/contact_figures.sh,
# whose own trap ends every process it starts). Every ball that turns has a paddle, brick or wall
# drawn at it in that picture, at least one flick landed within a frame of a contact, and nothing
# is drawn twice or steps back.
set -euo pipefail
GAME=$1
cd "$(dirname "$0")/../.."
/usr/bin/python3 -c 'import numpy' || { echo "FAIL: python3-numpy is missing (scripts/deps.sh installs it)"; exit 1; }

figure() {  # figure NAME: the value of one figure of the play's recording, in full
  sed -n "/^zorblix-smooth-play:/,/^[^ ]/s/^  $1: //p" "$out" | head -n 1
}
cell() {  # cell NAME: the play's column of the table's row NAME
  sed -n "s/^$1 *| *//p" "$out" | head -n 1 | sed 's/ *$//'
}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# The player lands a flick within a frame of a contact in most tries; twice is plenty.
for try in 1 2; do
  ZORBLIX_FIGURE_SUBJECTS=smooth ZORBLIX_FIGURE_DEMO=0 ZORBLIX_FIGURE_REST=0 ZORBLIX_FIGURE_PLAY=8 \
    ZORBLIX_FIGURE_FLICKS=6 bash bench/contact_figures.sh "$GAME" >"$out" 2>&1
  flicks=$(figure flicks)
  landed=${flicks%% of *}
  [ "${landed:-0}" -ge 1 ] 2>/dev/null && break
  echo "try $try: no flick landed within a frame of a contact ($flicks)"
done
contacts=$(figure 'contacts, nothing drawn')
twice=$(cell 'paddle drawn twice')
back=$(cell 'backward steps')
echo "contacts, nothing drawn: $contacts; flicks: $flicks; paddle drawn twice: $twice; backward steps: $back"
fail() { echo "FAIL: $*"; sed -n '1,/^zorblix-smooth-play:/p' "$out" | tail -n 40; exit 1; }
[ -n "$contacts" ] || fail "the recording was not measured"
[ "${landed:-0}" -ge 1 ] 2>/dev/null || fail "no flick landed within a frame of a contact"
case "$contacts" in "0 (of 0 "*) fail "no contact was seen" ;; "0 "*) ;; *) fail "a ball turned with nothing drawn at it" ;; esac
[ "$twice" = "0 pictures" ] || fail "the paddle was drawn twice"
[ "$back" = 0 ] || fail "something was drawn stepping back"
echo PASS
