#!/usr/bin/env bash
# Builds the Windows program, its Windows-layer tests and its installer (scripts/build-windows.sh,
# every Windows source compiled with the project's warnings as errors, then linked), and runs
# them under Wine: the layer tests against the simulated radio, rigctl and the loopback schedule
# server, then the journey, which installs the program, drives it against the simulated radio
# and leaves artifacts/wine-main-window.png. The Linux partners come from the test build
# (build-test, configured by scripts/test.sh) unless VELTRONA_BUILD_DIR names another.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELTRONA_BUILD_DIR:-$here/build-test}"
windows="${VELTRONA_WINDOWS_BUILD_DIR:-$here/build-windows}"
cd "$here"
bash scripts/build-windows.sh
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRONA_SANITIZE=ON \
    -DVELTRONA_BENCHMARKS=OFF
fi
cmake --build "$build" -j "$(nproc)" --target ic7300-sim loopback_schedule_server

version=$(sed -n 's/^project(veltrona VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# The Linux partners are built with the sanitizers; the simulated radio keeps a few bytes to the
# end, which are not what is tested here.
export ASAN_OPTIONS=detect_leaks=0
bash tests/windows/wine_layer_tests.sh "$windows/tests/windows/windows_layer_tests.exe" \
  "$build/tools/ic7300-sim/ic7300-sim" "$build/tests/database/loopback_schedule_server"
bash tests/windows/wine_journey_test.sh "$windows/Veltrona-$version-setup.exe" \
  "$build/tools/ic7300-sim/ic7300-sim" "$here/artifacts"
