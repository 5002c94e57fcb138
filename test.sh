#!/usr/bin/env bash
# Builds Zorblix (installing what it needs) and runs every test: unit tests on the headless
# backend and the real-window tests under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake --preset debug -G Ninja >/dev/null
cmake --build --preset debug
ctest --preset debug -j2 "$@"
