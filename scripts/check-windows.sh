#!/usr/bin/env bash
# Compiles, syntax only, every source of the Windows program with the MinGW-w64 cross compiler:
# the Windows serial layer, the browser opener, the CAT server's Winsock layer and everything
# shared, so that the Windows build is not broken unseen.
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
# Everything else the Windows program is built from: the radio link, the database, the CAT
# server with its Winsock layer, the application, the view and the window host. They use
# std::thread and std::mutex, which MinGW has only with its POSIX thread model, and the headers of
# GLFW, fontconfig, SQLite and libcurl (copies of Debian's, alone, so that no other Linux header
# is seen) and Dear ImGui from .deps/.
host_compiler=x86_64-w64-mingw32-g++-posix
command -v "$host_compiler" >/dev/null || host_compiler=$compiler
curl_headers=/usr/include/x86_64-linux-gnu/curl
[ -d "$curl_headers" ] || curl_headers=/usr/include/curl
if [ -d /usr/include/GLFW ] && [ -d /usr/include/fontconfig ] && [ -f /usr/include/sqlite3.h ] &&
  [ -d "$curl_headers" ] && [ -d .deps/imgui/backends ]; then
  headers="$(mktemp -d)"
  trap 'rm -rf "$headers"' EXIT
  cp -r /usr/include/GLFW /usr/include/fontconfig "$curl_headers" /usr/include/sqlite3.h "$headers/"
  shopt -s nullglob
  sources=(src/comm/*.cpp src/database/*.cpp src/catserver/*.cpp src/catserver/sockets/win32/*.cpp
    src/gui/scope/*.cpp src/gui/app/*.cpp src/gui/app/browser/*.cpp src/gui/view/*.cpp
    src/gui/view/cards/*.cpp src/gui/view/windows/*.cpp src/gui/view/widgets/*.cpp
    src/main/host/*.cpp src/main/main.cpp)
  for file in "${sources[@]}"; do
    # Built into the test harness only.
    [ "$file" = src/gui/view/widgets/item_hooks.cpp ] && continue
    if "$host_compiler" "${flags[@]}" -Isrc/main -Isrc/gui/view -Isrc/gui/scope -Isrc/database \
      -Isrc/catserver -I"$headers" -isystem .deps/imgui -isystem .deps/imgui/backends \
      -isystem .deps/imgui/misc/cpp -DIMGUI_USE_WCHAR32 "$file"; then
      echo "windows: $file ok"
    else
      echo "windows: $file FAILED" >&2
      status=1
    fi
  done
else
  echo "check-windows: GLFW, fontconfig, SQLite or libcurl headers or Dear ImGui missing: the program's other sources are not checked" >&2
  status=1
fi
exit $status
