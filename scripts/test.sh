#!/usr/bin/env bash
# Builds the test configuration (AddressSanitizer + UndefinedBehaviorSanitizer), checks the
# formatting, runs every test, fuzzes the readers of outside input for a bounded time,
# compile-checks the Windows serial layer, leaves a screenshot of the main window in artifacts/,
# and builds and checks the Debian package (artifacts/veltrona_<version>_amd64.deb).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash scripts/setup.sh

jobs=$(nproc)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRONA_SANITIZE=ON \
  -DVELTRONA_BENCHMARKS=OFF
cmake --build build-test -j "$jobs"

echo "== formatting"
bash scripts/check-format.sh

echo "== tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-test && ctest --output-on-failure -j "$jobs" --timeout 300)

for step in scripts/fuzz.sh scripts/check-windows.sh scripts/screenshot.sh scripts/package-check.sh; do
  echo "== $step"
  bash "$step"
done
