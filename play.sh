#!/usr/bin/env bash
# Builds Zorblix (installing what it needs) and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake --preset release -G Ninja >/dev/null
cmake --build --preset release --target zorblix
exec build/release/zorblix "$@"
