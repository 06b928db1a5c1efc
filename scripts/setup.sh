#!/usr/bin/env bash
# Installs everything Veltrona needs on a Debian 12 machine, idempotently:
# Debian packages, and Dear ImGui 1.86 unpacked from Debian's own source package into .deps/
# (outside version control), which the build compiles with 32-bit characters and FreeType.
# The source-package entries it enables also serve scripts/build-windows.sh, which builds the
# Windows program's libraries from Debian's sources into .deps/mingw/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  build-essential cmake ninja-build pkg-config git clang libclang-rt-14-dev clang-format
  libglfw3-dev libgl-dev libx11-dev libgl1-mesa-dri libsqlite3-dev sqlite3 libcurl4-openssl-dev
  libfreetype-dev libfontconfig-dev fontconfig fonts-dejavu-core fonts-symbola
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth x11-utils xdotool mesa-utils libpng-dev g++-mingw-w64-x86-64 python3 dpkg-dev
  libhamlib-utils locales openbox lintian appstream x11-apps
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix tcl wine wine64 nsis
)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# deb-src entries for the suites already configured, so that `apt-get source imgui` works.
ensure_deb_src() {
  local f=/etc/apt/sources.list.d/debian.sources
  if [ -f "$f" ] && ! grep -q '^Types:.*deb-src' "$f"; then
    "${sudo_cmd[@]}" sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
    return 0
  fi
  if [ -f /etc/apt/sources.list ] && ! grep -q '^deb-src' /etc/apt/sources.list; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/veltrona-src.list >/dev/null
    return 0
  fi
  return 1
}

imgui_dir="$here/.deps/imgui"
need_update=0
[ ${#missing[@]} -eq 0 ] || need_update=1
[ -f "$imgui_dir/imgui.h" ] || { ensure_deb_src || true; need_update=1; }
# The Windows libraries are built from source packages: their lists must be there.
if ! compgen -G '/var/lib/apt/lists/*_source_Sources*' >/dev/null; then
  ensure_deb_src || true
  need_update=1
fi

if [ "$need_update" -eq 1 ]; then
  "${sudo_cmd[@]}" apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ ! -f "$imgui_dir/imgui.h" ]; then
  work="$here/.deps/src"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get source -qq --download-only imgui && dpkg-source -x --no-check ./imgui_*.dsc unpacked >/dev/null)
  version=$(grep -m1 'define IMGUI_VERSION ' "$work/unpacked/imgui.h" | sed 's/.*"\(.*\)".*/\1/')
  case "$version" in 1.86*) ;; *) echo "setup: expected Dear ImGui 1.86, Debian offers $version" >&2; exit 1 ;; esac
  rm -rf "$imgui_dir" && mv "$work/unpacked" "$imgui_dir" && rm -rf "$work"
fi
# A French numeric locale (decimal comma) for the tests that show numbers do not follow it.
if ! locale -a 2>/dev/null | grep -qix 'fr_FR.utf8'; then
  "${sudo_cmd[@]}" sed -i 's/^# *\(fr_FR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'fr_FR.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
echo "setup: dependencies ready"
