#!/usr/bin/env bash
# An installed game finds its data under share/zorblix, plays its own levels from there without a
# copy, and never overwrites the player's own files: an earlier version's levels.dat becomes the
# level set "My levels" byte for byte.
source "$(dirname "$0")/lib.sh"
in_xvfb 1280x1024

BUILD=$(cd "$(dirname "$GAME")" && pwd)
cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null
GAME="$WORK/prefix/bin/zorblix"
[ -f "$WORK/prefix/share/zorblix/levels.dat" ] || fail "levels.dat not installed"

# First run: the game's own levels are played where they are installed; only the table is made.
start_game
wait_window >/dev/null
kill "$GAME_PID"; wait "$GAME_PID" 2>/dev/null || true
[ ! -e "$XDG_DATA_HOME/zorblix/levels.dat" ] || fail "levels.dat was copied for the player"
[ -d "$XDG_DATA_HOME/zorblix/sets" ] || fail "no directory for the player's level sets"
[ -f "$XDG_DATA_HOME/zorblix/highscores.dat" ] || fail "highscores.dat not created"

# An earlier version's edited levels and the scores survive a reinstall and another start.
head -c 10280 /dev/urandom >"$XDG_DATA_HOME/zorblix/levels.dat"
head -c 512 /dev/urandom >"$XDG_DATA_HOME/zorblix/highscores.dat"
cp "$XDG_DATA_HOME/zorblix/levels.dat" "$WORK/levels.mine"
cp "$XDG_DATA_HOME/zorblix/highscores.dat" "$WORK/scores.mine"
cmake --install "$BUILD" --prefix "$WORK/prefix" >/dev/null
start_game
wait_window >/dev/null
kill "$GAME_PID"; wait "$GAME_PID" 2>/dev/null || true
cmp -s "$XDG_DATA_HOME/zorblix/sets/My levels.dat" "$WORK/levels.mine" || fail "the player's levels are not the set My levels"
cmp -s "$XDG_DATA_HOME/zorblix/levels.dat" "$WORK/levels.mine" || fail "levels.dat no longer leads to the player's levels"
cmp -s "$XDG_DATA_HOME/zorblix/highscores.dat" "$WORK/scores.mine" || fail "the player's highscores.dat was changed"
# What the desktop and a packager find: the menu entry, the software centre's metadata, the icons,
# the manual page and the documents, valid; staged with DESTDIR, the same tree under it.
P=$WORK/prefix
APP=io.github.zorblix.Zorblix
desktop-file-validate "$P/share/applications/$APP.desktop" || fail "the desktop file does not validate"
grep -qx "Icon=$APP" "$P/share/applications/$APP.desktop" || fail "the desktop file names another icon"
appstreamcli validate --no-net "$P/share/metainfo/$APP.metainfo.xml" >"$WORK/appstream" 2>&1 ||
  fail "the metainfo does not validate: $(cat "$WORK/appstream")"
for size in 16 24 32 48 64 128 256 512; do
  icon="$P/share/icons/hicolor/${size}x${size}/apps/$APP.png"
  [ "$(identify -format '%w %h' "$icon" 2>/dev/null)" = "$size $size" ] || fail "no ${size} px icon at $icon"
done
[ -s "$P/share/icons/hicolor/scalable/apps/$APP.svg" ] || fail "no scalable icon"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$P/share/man/man6/zorblix.6" >"$WORK/man" 2>"$WORK/man.err" ||
  fail "the manual page does not format"
[ ! -s "$WORK/man.err" ] || fail "the manual page formats with warnings: $(cat "$WORK/man.err")"
for option in --fullscreen --window --scale --video-driver --levels --reset-levels --import-set --export-set --help --version; do
  grep -q -- "$option" "$WORK/man" || fail "the manual page does not mention $option"
done
for doc in README.md LICENSE DEVIATIONS.md; do
  [ -s "$P/share/doc/zorblix/$doc" ] || fail "$doc is not installed"
done
"$P/bin/zorblix" --version | grep -q "^zorblix [0-9]" || fail "the installed game does not say its version"

DESTDIR="$WORK/stage" cmake --install "$BUILD" --prefix /usr >/dev/null
(cd "$P" && find . | sort) >"$WORK/tree.prefix"
(cd "$WORK/stage/usr" && find . | sort) >"$WORK/tree.stage"
diff "$WORK/tree.prefix" "$WORK/tree.stage" >/dev/null || fail "a DESTDIR install holds other files"
[ "$(cd "$WORK/stage" && ls)" = usr ] || fail "a DESTDIR install wrote outside its prefix"
"$WORK/stage/usr/bin/zorblix" --reset-levels >/dev/null || fail "the staged game does not find its data"
echo PASS
