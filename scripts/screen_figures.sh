#!/usr/bin/env bash
# Figures of how the screens are built, to compare before and after a change to them: the largest
# source files, the include cycles inside each floor, the places in the screens and the roof that
# look at a mode flag or a window to tell which screen is up, the files that assign the three mode
# flags, and the game state's fields that only one screen's module uses.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== largest source files (lines)"
git ls-files 'src/*.cpp' 'src/*.h' | xargs wc -l | grep -v ' total$' | sort -rn | head -8

echo "== include cycles inside a floor"
python3 scripts/include_cycles.py

echo "== places in the screens and the roof that tell the screen from a flag or a window"
places=$(git grep -n -E 'gs\.(menuActive|demoMode|nameEntryActive)\b|testTimer\.enabled\(\)|helpShown|Form3->visible\(\)|window\.visible\(\)|inPlay\(\)' \
  -- src/frontend src/editor src/shell | grep -v -E '(menuActive|demoMode|nameEntryActive) = ' | grep -v -E ':[0-9]+: *//' | grep -v -E 'bool helpShown\(' || true)
[ -z "$places" ] || echo "$places"
echo "$places" | grep -c . || true

echo "== files that assign menuActive, demoMode or nameEntryActive"
# As scripts/check-mode-flags.sh reads an assignment: a screen's row naming its flags sets nothing.
flag='(menuActive|demoMode|nameEntryActive)\s*(=[^=]|\|=|&=)'
writers=$(git grep -l -E "([[:alnum:]_)]|\])\s*(\.|->)\s*$flag|^\s*$flag" -- src || true)
[ -z "$writers" ] || echo "$writers"
echo "$writers" | grep -c . || true

echo "== game state fields only one screen's module uses"
python3 - <<'PY'
import os, re, subprocess
text = open("src/core/game_state.h").read()
body = text[text.index("struct GameState {"):]
body = body[: body.index("\n};")]
names = []
for line in body.split("\n"):
    line = line.split("//")[0].strip()
    if not line or "(" in line:
        continue
    line = re.sub(r"\[[^\]]*\]", "", line)
    line = re.sub(r"=[^,;]*", "", line)
    m = re.match(r"^(?:const\s+)?[\w:<>, ]+?[\s\*&]+(.+);$", line)
    if m:
        names += [n.strip().lstrip("*&") for n in m.group(1).split(",") if re.match(r"^\s*[\w*&]+\s*$", n)]
files = subprocess.run(["git", "ls-files", "src/*.cpp", "src/*.h"], capture_output=True, text=True).stdout.split()
src = {f: open(f).read() for f in files if not f.startswith("src/core/game_state.")}
own = []
for n in names:
    users = {os.path.splitext(f)[0] for f, t in src.items() if re.search(r"\bgs\." + n + r"\b", t)}
    if len(users) == 1 and next(iter(users)).split("/")[1] in ("frontend", "editor"):
        own.append(f"{n} ({next(iter(users))})")
print("\n".join(own))
print(f"{len(own)} of {len(names)} fields")
PY
