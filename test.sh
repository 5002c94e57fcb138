#!/usr/bin/env bash
# Builds Zorblix (installing what it needs) and runs every test: unit tests on the headless
# backend and the real-window tests under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake --preset debug -G Ninja >/dev/null
cmake --build --preset debug
# Two jobs more than there are cores: the real-window tests mostly wait (a unit shard counts two).
ctest --preset debug -j"$(($(nproc) + 2))" "$@"
