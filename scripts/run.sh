#!/usr/bin/env bash
# Builds Veltrona (Release, in build/) and starts it keeping its files in the repository root
# (--data-dir): memories.db, info.txt, waterfall_history.bin, veltrona_ui.ini... The simulated
# IC-7300 runs beside it on a pseudo-terminal reachable as /tmp/veltrona-ic7300, and is stopped
# when the program ends.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash scripts/setup.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRONA_SANITIZE=OFF \
  -DVELTRONA_TESTS=OFF -DVELTRONA_BENCHMARKS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target veltrona ic7300-sim

build/tools/ic7300-sim/ic7300-sim --link /tmp/veltrona-ic7300 --log build/ic7300-sim.log \
  </dev/null &
simulator=$!
trap 'kill "$simulator" 2>/dev/null || true; wait "$simulator" 2>/dev/null || true' EXIT
echo "Simulated IC-7300 ready: type /tmp/veltrona-ic7300 into \"Port Manuel :\" (Configuration COM)."

status=0
"$here/build/src/main/veltrona" --data-dir "$here" "$@" || status=$?
exit "$status"
