#!/usr/bin/env bash
# Files the game reads that are no files or far too large, as a player's machine may hold them: the
# window icon a FIFO, a settings.ini over 64 KiB, a sparse 2 GB controller mapping file. The window
# shows at once with one line for each, the switches and F11 work but leave settings.ini byte for
# byte as it was, each with one line.
source "$(dirname "$0")/lib.sh"

# The game beside a data directory of its own, whose icon.bmp is a FIFO (the game finds its data
# beside the executable, so it is a copy, not a link).
mkdir -p "$WORK/game/data"
cp "$GAME" "$WORK/game/zorblix"
(cd "$DATA" && find . -type d) | while read -r d; do mkdir -p "$WORK/game/data/$d"; done
(cd "$DATA" && find . ! -type d) | while read -r f; do ln -s "$DATA/$f" "$WORK/game/data/$f"; done
rm "$WORK/game/data/icon.bmp"
mkfifo "$WORK/game/data/icon.bmp"
GAME=$WORK/game/zorblix

mkdir -p "$(dirname "$SETTINGS")"
{
  printf 'scale=1\nmotion=classic\nmusic=off\n# '
  head -c 70000 /dev/zero | tr '\0' x
  printf '\n'
} >"$SETTINGS"
cp "$SETTINGS" "$WORK/settings.before"
truncate -s 2G "$(dirname "$SETTINGS")/gamecontrollerdb.txt"

said() { [ "$(grep -c "$1" "$WORK/stderr")" = "$2" ]; }

in_xvfb 1280x1024
start_game_window
said "no window icon (cannot open .*icon.bmp: not a regular file)" 1 || fail "the icon FIFO not told in one line: $(cat "$WORK/stderr")"
said "ignoring .*settings.ini: too large" 1 || fail "the large settings.ini not told in one line: $(cat "$WORK/stderr")"
said "controller mappings in .*gamecontrollerdb.txt not read: too large" 1 ||
  fail "the 2 GB mapping file not told in one line: $(cat "$WORK/stderr")"

wait_for "the title menu live" 60 point_start_lit
xdotool windowfocus --sync "$GAME_WINDOW" key s key m key F11
wait_for "three switches refused, one line each" 20 said "settings not saved: cannot read .*settings.ini: too large" 3
cmp -s "$SETTINGS" "$WORK/settings.before" || fail "settings.ini changed"
[ "$(ls "$(dirname "$SETTINGS")")" = "$(printf 'gamecontrollerdb.txt\nsettings.ini')" ] ||
  fail "files left beside settings.ini: $(ls "$(dirname "$SETTINGS")")"

xdotool windowfocus --sync "$GAME_WINDOW" key ctrl+q
ends_within 10 "Ctrl+Q"
[ "$GAME_CODE" = 0 ] || fail "Ctrl+Q ended the game with code $GAME_CODE: $(cat "$WORK/stderr")"
echo PASS
