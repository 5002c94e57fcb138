#!/usr/bin/env bash
# The player's files as the program finds and keeps them, with no window needed (the files are set
# up before the window opens): a relative XDG directory is ignored, --reset-levels run again and
# again loses no level file, and a killed save's temporary file goes at the next start.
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
cmp -s "$USER_DIR/levels.dat" "$DATA/levels.dat" || fail "levels.dat not seeded in $USER_DIR"
[ ! -e reldata ] && [ ! -e "$USER_DIR/reldata" ] || fail "a relative XDG_DATA_HOME was used"

# A temporary file of a save whose process is gone is removed at start; a running one's stays.
sh -c 'exit 0' &
dead=$!
wait "$dead"
for f in levels.dat.new-$dead highscores.dat.new-$dead levels.dat.bak.new-$dead levels.dat.new-$$ notes.new-$dead; do
  echo junk >"$USER_DIR/$f"
done
start_game
ends_within 5 "starting with no display"
left=$(cd "$USER_DIR" && ls -- *.new-* | sort | tr '\n' ' ')
[ "$left" = "levels.dat.new-$$ notes.new-$dead " ] || fail "after a start these temporaries are left: $left"

# Three resets with edits between them: every edited file is kept, under a name the run printed.
for edit in "edit one" "" "edit two"; do
  [ -z "$edit" ] || printf '%s' "$edit" >"$USER_DIR/levels.dat"
  "$GAME" --reset-levels >>"$WORK/said" 2>&1 || fail "--reset-levels failed: $(cat "$WORK/said")"
  cmp -s "$USER_DIR/levels.dat" "$DATA/levels.dat" || fail "levels.dat is not the shipped levels after a reset"
done
for edit in "edit one" "edit two"; do
  kept=$(grep -lx "$edit" "$USER_DIR"/levels.dat.bak* 2>/dev/null | head -n1 || true)
  [ -n "$kept" ] || fail "\"$edit\" was lost: $(cat "$WORK/said")"
  grep -qF "kept your levels as $kept" "$WORK/said" || fail "$kept not named: $(cat "$WORK/said")"
done
echo PASS
