#!/usr/bin/env bash
# Builds the Debian package artifacts/veltrona_<version>_amd64.deb: the Release program with
# Debian's hardening flags (dpkg-buildflags), packaged by CPack with its library dependencies
# found by dpkg-shlibdeps; then checks it with lintian and the AppStream metadata with
# appstreamcli (every tag still reported is explained in the README). Install it with
# `sudo apt install ./artifacts/veltrona_<version>_amd64.deb`.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash scripts/setup.sh >/dev/null

build="${VELTRONA_PACKAGE_BUILD_DIR:-$here/build-package}"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
# CMake reads CFLAGS, CXXFLAGS and LDFLAGS, not CPPFLAGS (where _FORTIFY_SOURCE is).
export CFLAGS="$CPPFLAGS $CFLAGS" CXXFLAGS="$CPPFLAGS $CXXFLAGS"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRONA_SANITIZE=OFF \
  -DVELTRONA_TESTS=OFF -DVELTRONA_BENCHMARKS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "${VELTRONA_JOBS:-$(nproc)}" --target veltrona veltrona_install_data
rm -f "$build"/veltrona_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
mkdir -p artifacts
rm -f artifacts/veltrona_*.deb
cp "$build"/veltrona_*_amd64.deb artifacts/
package="$(ls artifacts/veltrona_*_amd64.deb)"
echo "package: $package ($(stat -c %s "$package") bytes)"

# The tags the README explains are the only ones allowed to remain.
lintian --fail-on error,warning --suppress-tags-from-file scripts/lintian-explained.txt \
  --tag-display-limit 0 "$package"
metainfo="$build/data/org.veltrona.Veltrona.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo"
