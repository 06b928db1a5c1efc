#!/usr/bin/env bash
# Builds the test configuration (AddressSanitizer + UndefinedBehaviorSanitizer), checks the
# formatting, runs every test, fuzzes the readers of outside input for a bounded time, builds
# the Windows program and its installer and runs them under Wine against the simulated radio,
# leaves screenshots of the main window (Linux and Wine) in artifacts/, and builds and checks the
# Debian package (artifacts/veltrona_<version>_amd64.deb). The Windows libraries are built from
# Debian's sources while the Linux build runs; each step's time is printed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash scripts/setup.sh

jobs=$(nproc)
began=$SECONDS
step_began=$SECONDS
step() {  # ends the step under way (its time printed) and names the next one
  [ -n "${step_name:-}" ] && echo "== $step_name: $((SECONDS - step_began)) s"
  step_name=$1
  step_began=$SECONDS
  [ -n "$step_name" ] && echo "== $step_name"
  return 0
}

# Once per run, beside the Linux build (only its first run on a clone builds anything).
mkdir -p build-windows
bash scripts/build-windows.sh deps >build-windows/dependencies.log 2>&1 &
windows_dependencies=$!
windows_dependencies_began=$SECONDS

step "linux build"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRONA_SANITIZE=ON \
  -DVELTRONA_BENCHMARKS=OFF
cmake --build build-test -j "$jobs"

step formatting
bash scripts/check-format.sh

step tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-test && ctest --output-on-failure -j "$jobs" --timeout 300)

step scripts/fuzz.sh
bash scripts/fuzz.sh

step "windows dependencies (started with the linux build)"
if ! wait "$windows_dependencies"; then
  cat build-windows/dependencies.log >&2
  exit 1
fi
echo "windows dependencies: ready $((SECONDS - windows_dependencies_began)) s after their start"

step scripts/check-windows.sh
bash scripts/check-windows.sh

step scripts/screenshot.sh
bash scripts/screenshot.sh

step scripts/package-check.sh
bash scripts/package-check.sh
step ""
echo "== all: $((SECONDS - began)) s"
