#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it as a user meets it: the package
# holds the program, its menu entry, icons, AppStream metadata and manual page; the program
# unpacked from it answers --version and --help, starts under a virtual display with an empty
# home folder from an empty working folder, writes its files in that home's
# .local/share/veltrona (its window geometry in .config/veltrona) and nowhere else, and ends
# cleanly when asked to. Prints the package's size and the time to the first frame.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash scripts/package.sh
package="$(ls artifacts/veltrona_*_amd64.deb)"
version="$(dpkg-deb -f "$package" Version)"

fail() {
  echo "package-check: $1" >&2
  exit 1
}

listing="$(dpkg-deb -c "$package" | awk '{print $NF}')"
for file in ./usr/bin/veltrona \
  ./usr/share/applications/org.veltrona.Veltrona.desktop \
  ./usr/share/icons/hicolor/scalable/apps/org.veltrona.Veltrona.svg \
  ./usr/share/icons/hicolor/48x48/apps/org.veltrona.Veltrona.png \
  ./usr/share/icons/hicolor/256x256/apps/org.veltrona.Veltrona.png \
  ./usr/share/metainfo/org.veltrona.Veltrona.metainfo.xml \
  ./usr/share/man/man1/veltrona.1.gz \
  ./usr/share/doc/veltrona/copyright; do
  grep -qx "$file" <<<"$listing" || fail "$file is not in the package"
done

work="$(mktemp -d)"
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
dpkg-deb -x "$package" "$work/root"
program="$work/root/usr/bin/veltrona"
mkdir -p "$work/home" "$work/cwd"
[ "$("$program" --version)" = "Veltrona $version" ] || fail "--version does not say $version"
"$program" --help | grep -q -- "--data-dir DIR" || fail "--help does not name --data-dir"

# Inside the virtual display: start the program with nothing but a PATH and the empty home,
# wait for its first drawn pixels (the window is black before), then ask it to close.
cat >"$work/inside.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
program=$1 work=$2
cd "$work/cwd"
start=$(date +%s%N)
env -i PATH=/usr/bin:/bin HOME="$work/home" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" \
  LIBGL_ALWAYS_SOFTWARE=1 "$program" >"$work/stdout.txt" 2>"$work/stderr.txt" &
pid=$!
drawn=""
for _ in $(seq 1500); do
  window=$(xdotool search --name '^Veltrona' 2>/dev/null | head -1 || true)
  if [ -n "$window" ] && xwd -silent -id "$window" 2>/dev/null | python3 -c '
import struct, sys
data = sys.stdin.buffer.read()
if len(data) < 100: sys.exit(1)
header, ncolors = struct.unpack(">I", data[0:4])[0], struct.unpack(">I", data[76:80])[0]
sys.exit(0 if any(data[header + ncolors * 12:]) else 1)'; then
    drawn=$(date +%s%N)
    break
  fi
  sleep 0.02
done
[ -n "$drawn" ] || { kill $pid; echo "no frame in 30 s" >&2; exit 1; }
echo "first frame after $(( (drawn - start) / 1000000 )) ms"
sleep 1
kill -TERM $pid
status=0
wait $pid || status=$?
[ "$status" -eq 0 ] || { echo "ended with status $status" >&2; cat "$work/stderr.txt" >&2; exit 1; }
INNER
chmod +x "$work/inside.sh"
xvfb-run -a -s "-screen 0 1400x1000x24" "$work/inside.sh" "$program" "$work"

[ -z "$(ls -A "$work/cwd")" ] || fail "files written in the working folder: $(ls -A "$work/cwd")"
data="$work/home/.local/share/veltrona"
for file in memories.db info.txt waterfall_history.bin; do
  [ -f "$data/$file" ] || fail "$file was not written in ~/.local/share/veltrona"
done
[ -f "$work/home/.config/veltrona/veltrona_ui.ini" ] || fail "no window geometry in ~/.config"
# The libraries' own caches (fontconfig, Mesa) may go in ~/.cache; nothing else of ours.
stray="$(cd "$work/home" && find . -type f ! -path './.local/share/veltrona/*' \
  ! -path './.config/veltrona/*' ! -path './.cache/*')"
[ -z "$stray" ] || fail "files written outside the program's folders: $stray"
echo "package-check: $package ($(stat -c %s "$package") bytes) installs and runs as expected"
