#!/usr/bin/env bash
# Builds the program (Release, in build/) and starts it from the repository root, where it
# keeps memories.db, info.txt, waterfall_history.bin and veltrona_ui.ini.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRONA_SANITIZE=OFF \
  -DVELTRONA_TESTS=OFF -DVELTRONA_BENCHMARKS=OFF
cmake --build build -j "$(nproc)" --target veltrona
exec "$here/build/src/main/veltrona"
