#!/usr/bin/env bash
# The Debian package on a throw-away machine (CI runs it as root): installed with apt-get, it
# gives a menu entry whose icon resolves, a manual page and a game whose window opens; removed,
# nothing of it is left, and the player's own files are untouched.
# Usage: tests/deb_roundtrip.sh path/to/zorblix_<version>_<arch>.deb
set -euo pipefail
DEB=$(realpath "${1:?usage: $0 path/to/zorblix.deb}")
[ "$(id -u)" = 0 ] || { echo "deb_roundtrip.sh installs a package: run it as root" >&2; exit 2; }
if dpkg-query -W -f='${Status}' zorblix 2>/dev/null | grep -q "install ok installed"; then
  echo "zorblix is already installed here: the round trip would remove it" >&2
  exit 2
fi
APP=io.github.zorblix.Zorblix

# The real-window helpers, run against the installed game; they end what they start.
source "$(dirname "$0")/e2e/lib.sh" /usr/bin/zorblix
removed=0
remove() { [ "$removed" = 1 ] || DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq zorblix >/dev/null 2>&1 || true; }
trap 'code=$?; remove; cleanup "$code"' EXIT

echo "== the package"
dpkg-deb --field "$DEB" Package Version Section Depends Recommends
dpkg-deb --field "$DEB" Section | grep -qx games || fail "section is not games"
for dep in timgm6mb-soundfont fonts-dejavu-core libsdl2; do
  dpkg-deb --field "$DEB" Depends | grep -q "$dep" || fail "the package does not depend on $dep"
done

# The player's files, there before the package and after it.
mkdir -p "$XDG_DATA_HOME/zorblix"
head -c 3200 /dev/urandom >"$XDG_DATA_HOME/zorblix/levels.dat"
head -c 512 /dev/urandom >"$XDG_DATA_HOME/zorblix/highscores.dat"
cp -a "$XDG_DATA_HOME/zorblix" "$WORK/mine"

echo "== apt-get install"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$DEB" >"$WORK/apt.log" 2>&1 ||
  fail "apt-get install failed: $(cat "$WORK/apt.log")"
dpkg-query -L zorblix | sort >"$WORK/files"
/usr/bin/zorblix --version | head -n1
desktop=/usr/share/applications/$APP.desktop
[ -f "$desktop" ] || fail "no menu entry"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "/usr/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "the menu entry's icon $icon does not resolve"
[ "$(sed -n 's/^Name=//p' "$desktop")" = Zorblix ] || fail "the menu entry is not called Zorblix"
command -v "$(sed -n 's/^Exec=//p' "$desktop" | cut -d' ' -f1)" >/dev/null || fail "the menu entry's command is not on PATH"
if grep -rqs '^path-exclude.*/usr/share/man' /etc/dpkg/dpkg.cfg.d/; then
  # This machine's dpkg leaves manual pages out: read the package's own.
  dpkg-deb --fsys-tarfile "$DEB" | tar -xO ./usr/share/man/man6/zorblix.6 >"$WORK/zorblix.6"
  man -l "$WORK/zorblix.6" >/dev/null || fail "the package's manual page does not format"
else
  man -w 6 zorblix >/dev/null || fail "man 6 zorblix finds no page"
fi
[ -f /usr/share/metainfo/$APP.metainfo.xml ] || fail "no AppStream metadata"

echo "== the installed game's window"
in_xvfb 1280x1024
start_game
wait_window >/dev/null
stop_game
stop_xvfb

echo "== apt-get purge"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq zorblix >"$WORK/apt.log" 2>&1 ||
  fail "apt-get purge failed: $(cat "$WORK/apt.log")"
removed=1
if dpkg-query -L zorblix >/dev/null 2>&1; then fail "dpkg still lists files of zorblix"; fi
left=""
while read -r f; do
  [ -d "$f" ] || [ ! -e "$f" ] || left+=" $f"
done <"$WORK/files"
[ -z "$left" ] || fail "files of the package remain:$left"
[ ! -e /usr/share/zorblix ] || fail "/usr/share/zorblix remains"
# Each file the player had still reads the same (the game's first start moves an old levels.dat
# into the level set "My levels", leaving a link at its name; nothing of the package's purge
# touches any of it).
for f in "$WORK/mine"/*; do
  cmp -s "$f" "$XDG_DATA_HOME/zorblix/$(basename "$f")" || fail "the player's $(basename "$f") changed"
done
echo PASS
