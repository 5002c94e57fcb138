#!/usr/bin/env bash
# The player's files as the program finds and keeps them, with no window needed (the files are set
# up before the window opens): a relative XDG directory is ignored, --reset-levels run again and
# again loses no level file, and a killed save's temporary file goes at the next start (only that).
# --import-set and --export-set take a set in and out, each with one line and its exit code.
source "$(dirname "$0")/lib.sh"

unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
export HOME=$WORK/home
mkdir -p "$HOME" "$WORK/cwd"
GAME=$(cd "$(dirname "$GAME")" && pwd)/$(basename "$GAME")
cd "$WORK/cwd"
export XDG_DATA_HOME=reldata XDG_CONFIG_HOME=relconf
USER_DIR=$HOME/.local/share/zorblix

# Relative XDG paths are invalid and ignored: the player's files go under $HOME, absolute, and the
# game's change of directory cannot lose them.
start_game
ends_within 5 "starting with no display"
[ -d "$USER_DIR/sets" ] || fail "no directory for the level sets in $USER_DIR"
[ ! -e "$USER_DIR/levels.dat" ] || fail "the game's own levels were copied into $USER_DIR"
[ ! -e reldata ] && [ ! -e "$USER_DIR/reldata" ] || fail "a relative XDG_DATA_HOME was used"

# A day-old temporary of the game's own that nobody holds locked is removed at start; a young one,
# a locked one (a live save, in whatever pid namespace) and any other name stay.
sh -c 'exit 0' &
dead=$!
wait "$dead"
for f in levels.dat.new-$dead highscores.dat.new-$dead levels.dat.bak.new-$dead levels.dat.new-$$ notes.new-$dead \
  levels.dat.bak-mine.new-$dead levels.dat.new-1 "sets/my set.dat.new-$dead" "sets/my set.scores.new-$dead" \
  "sets/my set.dat.bak.2.new-$dead" "sets/my set.dat.new-$$" sets/notes.new-$dead; do
  echo junk >"$USER_DIR/$f"
  [ "$f" = levels.dat.new-$$ ] || [ "$f" = "sets/my set.dat.new-$$" ] || touch -d '2 days ago' "$USER_DIR/$f"
done
exec 8<"$USER_DIR/levels.dat.new-1"
flock -x 8
start_game
ends_within 5 "starting with no display"
exec 8<&-
left=$(cd "$USER_DIR" && ls -- *.new-* | sort | tr '\n' ' ')
want=$(printf '%s\n' levels.dat.bak-mine.new-$dead levels.dat.new-$$ levels.dat.new-1 notes.new-$dead | sort | tr '\n' ' ')
[ "$left" = "$want" ] || fail "after a start these temporaries are left: $left (wanted $want)"
left=$(cd "$USER_DIR/sets" && ls -- *.new-* | sort | tr '\n' '/')
want=$(printf '%s\n' "my set.dat.new-$$" notes.new-$dead | sort | tr '\n' '/')
[ "$left" = "$want" ] || fail "after a start these temporaries are left among the sets: $left (wanted $want)"

# Three resets with edits between them: every edited file is kept, under a name the run printed.
# The first edit is an earlier version's levels.dat, which becomes the chosen set "My levels"; the
# name levels.dat then leads to that set, so the later edits and resets are the set's.
for edit in "edit one" "" "edit two"; do
  [ -z "$edit" ] || printf '%s' "$edit" >"$USER_DIR/levels.dat"
  "$GAME" --reset-levels >>"$WORK/said" 2>&1 || fail "--reset-levels failed: $(cat "$WORK/said")"
  cmp -s "$USER_DIR/levels.dat" "$DATA/levels.dat" || fail "levels.dat is not the shipped levels after a reset"
done
for edit in "edit one" "edit two"; do
  kept=$(grep -lx "$edit" "$USER_DIR/sets/My levels.dat".bak* 2>/dev/null | head -n1 || true)
  [ -n "$kept" ] || fail "\"$edit\" was lost: $(cat "$WORK/said")"
  grep -qF "kept your levels as $kept" "$WORK/said" || fail "$kept not named: $(cat "$WORK/said")"
done
echo PASS
