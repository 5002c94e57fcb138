#!/usr/bin/env bash
# Fails, naming the lines, when a source file other than the screens' stack assigns one of the
# three mode flags (menuActive, demoMode, nameEntryActive): they change only as a screen is
# entered (frontend/screens.cpp), and the rules' game over asks for that through upward().
set -euo pipefail
cd "$(dirname "$0")/.."

# An assignment through a member (gs.menuActive = ...) or of the bare name; a screen's row that
# names the flags it sets (.menuActive = true) sets nothing itself.
flag='(menuActive|demoMode|nameEntryActive)\s*(=[^=]|\|=|&=)'
found=$(git grep -n -E "([[:alnum:]_)]|\])\s*(\.|->)\s*$flag|^\s*$flag" -- src |
  grep -v -E '^([^:]*/)?src/frontend/screens\.cpp:' || true)
if [ -n "$found" ]; then
  echo "the mode flags are assigned outside frontend/screens.cpp:" >&2
  echo "$found" >&2
  exit 1
fi
echo "mode flags: set only as a screen is entered (frontend/screens.cpp)"
