#!/usr/bin/env bash
# Compiles, syntax only, the Windows serial layer, the browser opener, the shared common
# sources and the window host with the MinGW-w64 cross compiler, so that the Windows build is
# not broken unseen. The host needs GLFW's headers (a copy of Debian's, alone, so that no other
# Linux header is seen) and Dear ImGui from .deps/.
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
# The host uses std::thread and std::mutex, which MinGW has only with its POSIX thread model.
host_compiler=x86_64-w64-mingw32-g++-posix
command -v "$host_compiler" >/dev/null || host_compiler=$compiler
if [ -d /usr/include/GLFW ] && [ -d .deps/imgui/backends ]; then
  glfw_headers="$(mktemp -d)"
  trap 'rm -rf "$glfw_headers"' EXIT
  cp -r /usr/include/GLFW "$glfw_headers/"
  for file in src/main/host/*.cpp; do
    if "$host_compiler" "${flags[@]}" -Isrc/main -Isrc/gui/view -Isrc/gui/scope -Isrc/database \
      -Isrc/catserver -I"$glfw_headers" -isystem .deps/imgui -isystem .deps/imgui/backends \
      -DIMGUI_USE_WCHAR32 "$file"; then
      echo "windows: $file ok"
    else
      echo "windows: $file FAILED" >&2
      status=1
    fi
  done
else
  echo "check-windows: GLFW headers or Dear ImGui missing: the window host is not checked" >&2
  status=1
fi
exit $status
