#!/usr/bin/env bash
# Starts the real program under a virtual X display with software OpenGL, lets it draw a few
# frames and leaves the main window as artifacts/main-window.png. Uses the test build
# (build-test, configured by scripts/test.sh) unless VELTRONA_BUILD_DIR names another.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELTRONA_BUILD_DIR:-$here/build-test}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRONA_SANITIZE=ON \
    -DVELTRONA_BENCHMARKS=OFF
fi
cmake --build "$build" -j "$(nproc)" --target veltrona-screenshot

mkdir -p "$here/artifacts"
out="$here/artifacts/main-window.png"
rm -f "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The program writes its database and files in its working directory: keep them out of the
# repository. Mesa's software renderer keeps a few allocations to the end, which the leak
# checker would report as the program's.
(cd "$work" && LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s "-screen 0 1400x1000x24" "$build/tools/screenshot/veltrona-screenshot" "$out" 10)

size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$out")
echo "screenshot: $out ($size)"
[ "$size" = "1300x900" ] || { echo "screenshot: expected 1300x900" >&2; exit 1; }
