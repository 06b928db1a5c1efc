#!/usr/bin/env bash
# Compiles, syntax only, the Windows serial layer, the browser opener and the shared common
# sources with the MinGW-w64 cross compiler, so that the Windows build is not broken unseen.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
compiler=x86_64-w64-mingw32-g++
if ! command -v "$compiler" >/dev/null; then
  compiler=x86_64-w64-mingw32-g++-posix
fi
if ! command -v "$compiler" >/dev/null; then
  echo "check-windows: no MinGW-w64 C++ compiler (package g++-mingw-w64-x86-64)" >&2
  exit 1
fi
flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -Wshadow -Wnon-virtual-dtor
  -Woverloaded-virtual -Wimplicit-fallthrough -Isrc/common -Isrc/comm -Isrc/gui/app)
status=0
for file in src/comm/serial/win32/*.cpp src/gui/app/browser/win32/*.cpp src/common/*.cpp; do
  if "$compiler" "${flags[@]}" "$file"; then
    echo "windows: $file ok"
  else
    echo "windows: $file FAILED" >&2
    status=1
  fi
done
exit $status
