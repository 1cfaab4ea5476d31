#!/usr/bin/env bash
# Builds the game with its data files and starts it. Extra arguments go to the game
# (-fullscreen, -framecounter).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target kestor kt_data
exec build/kestor "$@"
