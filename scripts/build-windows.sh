#!/usr/bin/env bash
# Builds the Windows program on Debian with MinGW-w64 (POSIX thread model): first GLFW, FreeType,
# SQLite and GoogleTest from Debian's own source packages into .deps/mingw/ (once: each is kept
# until its Debian version changes), then Veltrona.exe (a GUI-subsystem program) with its
# Windows-layer test programs in build-windows/, then the NSIS installer
# build-windows/Veltrona-<version>-setup.exe with the fonts the program draws and the licences
# of what it ships.
# Usage: build-windows.sh [deps|program|all]   (default all; "deps" only builds the libraries)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
what="${1:-all}"
jobs="${JOBS:-$(nproc)}"
toolchain="$here/cmake/mingw-w64-x86_64.cmake"
deps="$here/.deps/mingw"
prefix="$deps/prefix"
sources="$deps/src"
build="${VELTRONA_WINDOWS_BUILD_DIR:-$here/build-windows}"
mkdir -p "$prefix" "$sources"
export VELTRONA_WINDOWS_PREFIX="$prefix"  # read by the toolchain file

for tool in x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix cmake ninja tclsh makensis; do
  command -v "$tool" >/dev/null || { echo "build-windows: $tool missing (scripts/setup.sh)" >&2; exit 1; }
done

# Unpacks Debian's source package $1 (its patches applied) into $sources/$1 and prints the
# folder; the Debian version it came from is kept beside it.
unpack() {
  local package=$1 version
  version=$(apt-cache showsrc "$package" 2>/dev/null | awk '/^Version:/{print $2; exit}')
  [ -n "$version" ] || { echo "build-windows: no source package $package (deb-src)" >&2; return 1; }
  if [ ! -f "$sources/$package/.debian-version" ] ||
    [ "$(cat "$sources/$package/.debian-version")" != "$version" ]; then
    local work="$sources/$package.download"
    rm -rf "$work" "$sources/$package" && mkdir -p "$work"
    (cd "$work" && apt-get source -qq --download-only "$package=$version" >/dev/null 2>&1 &&
      dpkg-source -x --no-check ./*.dsc unpacked >/dev/null)
    mv "$work/unpacked" "$sources/$package" && rm -rf "$work"
    echo "$version" >"$sources/$package/.debian-version"
  fi
  echo "$sources/$package"
}

# True when library $1 was built from the source now in $2.
built_from() { [ -f "$prefix/.$1-built" ] && cmp -s "$prefix/.$1-built" "$2/.debian-version"; }

cross_cmake() {
  local source=$1 work=$2
  shift 2
  cmake -S "$source" -B "$work" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$work" -j "$jobs" >/dev/null
  cmake --install "$work" >/dev/null
}

build_glfw() {
  local source
  source=$(unpack glfw3)
  built_from glfw "$source" && return 0
  cross_cmake "$source" "$deps/build/glfw" -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF \
    -DGLFW_BUILD_DOCS=OFF
  cp "$source/.debian-version" "$prefix/.glfw-built"
}

# Only the TrueType outlines the program's fonts hold: no compressed or bitmap-colour fonts, so
# no zlib, bzip2, libpng, HarfBuzz or Brotli to cross-build as well.
build_freetype() {
  local source
  source=$(unpack freetype)
  built_from freetype "$source" && return 0
  cross_cmake "$source" "$deps/build/freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cp "$source/.debian-version" "$prefix/.freetype-built"
}

# SQLite's single-file amalgamation is generated from the source tree by its own tools, built
# for this machine, then compiled for Windows.
build_sqlite() {
  local source work
  source=$(unpack sqlite3)
  built_from sqlite "$source" && return 0
  work="$deps/build/sqlite"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && "$source/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
  x86_64-w64-mingw32-gcc-posix -O2 -c "$work/sqlite3.c" -o "$work/sqlite3.o" \
    -DSQLITE_THREADSAFE=1 -DSQLITE_DQS=0
  mkdir -p "$prefix/lib" "$prefix/include"
  x86_64-w64-mingw32-ar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
  cp "$work/sqlite3.h" "$work/sqlite3ext.h" "$prefix/include/"
  cp "$source/.debian-version" "$prefix/.sqlite-built"
}

# GoogleTest for the Windows-layer tests, from the sources Debian's googletest package ships.
build_googletest() {
  local source=/usr/src/googletest version
  version=$(dpkg-query -W -f='${Version}' googletest)
  [ -f "$prefix/.googletest-built" ] && [ "$(cat "$prefix/.googletest-built")" = "$version" ] &&
    return 0
  cross_cmake "$source" "$deps/build/googletest" -Dgtest_disable_pthreads=OFF
  echo "$version" >"$prefix/.googletest-built"
}

build_dependencies() {
  build_glfw
  build_freetype
  build_sqlite
  build_googletest
  echo "build-windows: dependencies ready in $prefix"
}

build_dependencies
[ "$what" = deps ] && exit 0

# The program, its Windows-layer tests and the installer.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" -DVELTRONA_TESTS=OFF \
  -DVELTRONA_BENCHMARKS=OFF -DVELTRONA_WINDOWS_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"
echo "build-windows: $build/src/main/veltrona.exe"


# The installed layout: the program (its symbols stripped), the fonts it draws, which Windows
# does not have, and the licences of everything shipped in it.
stage="$build/stage"
rm -rf "$stage" && mkdir -p "$stage/fonts" "$stage/licences"
x86_64-w64-mingw32-strip -o "$stage/veltrona.exe" "$build/src/main/veltrona.exe"
for font in dejavu/DejaVuSans.ttf dejavu/DejaVuSans-Bold.ttf dejavu/DejaVuSans-Oblique.ttf \
  dejavu/DejaVuSansMono.ttf ancient-scripts/Symbola_hint.ttf; do
  cp "/usr/share/fonts/truetype/$font" "$stage/fonts/"
done
licence() { cp "$2" "$stage/licences/$1.txt"; }
licence dejavu-fonts /usr/share/doc/fonts-dejavu-core/copyright
licence symbola-font /usr/share/doc/fonts-symbola/copyright
licence dear-imgui "$here/.deps/imgui/LICENSE.txt"
licence glfw "$sources/glfw3/LICENSE.md"
licence freetype "$sources/freetype/docs/FTL.TXT"
licence sqlite "$sources/sqlite3/debian/copyright"
licence gcc-runtime /usr/share/doc/gcc-mingw-w64-base/copyright
licence mingw-w64-runtime /usr/share/doc/mingw-w64-common/copyright
echo "build-windows: installed layout in $stage"
version=$(sed -n 's/^project(veltrona VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
{
  echo "Veltrona $version ships with the following, each under its own licence; the files"
  echo "beside this one give each licence in full."
  echo
  for file in "$stage"/licences/*.txt; do echo "- $(basename "$file" .txt)"; done
} >"$stage/licences/LICENCES.txt"

# The installer.
installer="$build/Veltrona-$version-setup.exe"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$installer" \
  "$here/scripts/windows/installer.nsi"
echo "build-windows: $installer ($(stat -c %s "$installer") bytes)"
