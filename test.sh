#!/usr/bin/env bash
# Builds Zorblix (installing what it needs) and runs every test: unit tests on the headless
# backend and the real-window tests under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake --preset debug -G Ninja >/dev/null
cmake --build --preset debug
# Three at once on two cores: the real-window tests spend most of their time waiting for the
# game, and the unit tests fill those gaps.
ctest --preset debug -j3 "$@"
