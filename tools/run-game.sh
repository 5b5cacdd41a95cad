#!/usr/bin/env bash
# Builds the game (release) and runs it. Extra arguments go to the game, e.g. --headless --frames 600.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target dicebattle
exec ./build/release/app/dicebattle "$@"
