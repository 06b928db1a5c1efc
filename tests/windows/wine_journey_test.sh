#!/usr/bin/env bash
# The Windows program under Wine, in a virtual display with a fresh Wine prefix, against the
# simulated IC-7300 on Wine's COM1 (see wine_prefix.sh). The installer installs it silently
# (program, fonts, licences, Start-menu entry) and its uninstaller removes it at the end. The
# window appears under its title and draws; with no stored port the program
# offers the first port of its list, and "Connecter le Transceiver" reaches the simulator through
# it; the 40m band button and "RX ACTIF" reach the simulator's log; closing the window while
# keyed unkeys the radio and ends the process. The window is kept in
# artifacts/wine-main-window.png and the time from start to the first drawn frame is printed.
# Usage: wine_journey_test.sh <Veltrona-x.y.z-setup.exe> <ic7300-sim> [artifacts folder]
set -euo pipefail
installer="$(realpath "$1")"
simulator="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
artifacts="$(realpath -m "${3:-$here/../../artifacts}")"
for tool in wine wineserver xvfb-run openbox xdotool xprop xwd python3 sqlite3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work="$(mktemp -d)"
radio_pid=""
cleanup() {
  [ -n "$radio_pid" ] && kill "$radio_pid" 2>/dev/null || true
  WINEPREFIX="$work/prefix" wineserver -k >/dev/null 2>&1 || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$simulator" --link "$work/ic7300" --log "$work/sim.log" </dev/null &
radio_pid=$!
for _ in $(seq 50); do [ -e "$work/ic7300" ] && break; sleep 0.1; done
[ -e "$work/ic7300" ] || { echo "FAIL: the simulator made no port" >&2; exit 1; }
mkdir -p "$work/run" "$artifacts"

cat >"$work/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -euo pipefail
installer=$1 work=$2 artifacts=$3 pictures=$4
source "$(dirname "$pictures")/wine_prefix.sh"
fail() {
  echo "FAIL: $1" >&2
  [ -n "${window:-}" ] && xwd -silent -id "$window" | python3 "$pictures" png "$artifacts/wine-main-window.png" >/dev/null || true
  exit 1
}
fresh_wine_prefix "$work/prefix" "$work/ic7300"
wine "$installer" /S >/dev/null 2>&1 || fail "the installer failed"
users="$WINEPREFIX/drive_c/users"
program=$(find "$users" -path '*/AppData/Local/Programs/Veltrona/veltrona.exe' | head -1)
[ -n "$program" ] || fail "the installer put no veltrona.exe in the user's programs folder"
folder=$(dirname "$program")
for file in fonts/DejaVuSans.ttf fonts/Symbola_hint.ttf licences/LICENCES.txt uninstall.exe; do
  [ -f "$folder/$file" ] || fail "the installer left out $file"
done
find "$users" -path '*/Start Menu/Programs/Veltrona/Veltrona.lnk' | grep -q . ||
  fail "the installer made no Start-menu entry"
echo "wine: installed in $folder with its Start-menu entry"
openbox >/dev/null 2>&1 &
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
  sleep 0.1
done

# Started from a folder that holds no memories.db, the program keeps its files under the Wine
# user's %APPDATA%\Veltrona, and nothing in the folder it was started from.
cd "$work/run"
started=$(date +%s%N)
wine "$program" >"$work/wine.out" 2>&1 &
pid=$!
window=""
# Bounds for a loaded machine: Wine's first start in a prefix takes a while.
for _ in $(seq 1200); do
  window=$(xdotool search --name '^Veltrona' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its window appeared"
  sleep 0.1
done
[ -n "$window" ] || fail "no window titled Veltrona within 120 s"
title=$(xdotool getwindowname "$window")
# The first frame: the window holds more than its background's one colour.
for _ in $(seq 1200); do
  colours=$(xwd -silent -id "$window" 2>/dev/null | python3 "$pictures" drawn 2>/dev/null || echo 0)
  [ "$colours" -gt 8 ] && break
  sleep 0.1
done
[ "$colours" -gt 8 ] || fail "the window drew nothing within 120 s"
first_frame_ms=$((($(date +%s%N) - started) / 1000000))
echo "wine: window \"$title\", first frame $first_frame_ms ms after the start"
[ -L "$WINEPREFIX/dosdevices/com1" ] || fail "Wine made no dosdevices/com1 link"
sleep 1
width=$(xdotool getwindowgeometry --shell "$window" | awk -F= '/^WIDTH=/{print $2}')

# No port stored: the program offers the first port it lists, COM1, and connects through it.
xdotool mousemove --window "$window" $((width - 80)) 18 click 1
for _ in $(seq 150); do [ -s "$work/sim.log" ] && break; sleep 0.1; done
[ -s "$work/sim.log" ] || fail "\"Connecter le Transceiver\" reached no radio through COM1"
sleep 2
# 40m: the radio is tuned to 7.100 MHz (BCD, least significant pair first).
xdotool mousemove --window "$window" 1054 130 click 1
for _ in $(seq 100); do grep -qi ' 00 00 10 07 00 FD' "$work/sim.log" && break; sleep 0.1; done
grep -qi ' 00 00 10 07 00 FD' "$work/sim.log" || fail "the 40m button did not reach the radio"
echo "wine: connected through COM1; 40m tuned the radio to 7.100 MHz"
# "RX ACTIF" keys the transmitter.
xdotool mousemove --window "$window" 176 577 click 1
for _ in $(seq 100); do grep -qi '1C 00 01 FD' "$work/sim.log" && break; sleep 0.1; done
grep -qi '1C 00 01 FD' "$work/sim.log" || fail "\"RX ACTIF\" did not key the transmitter"
sleep 1
xwd -silent -id "$window" | python3 "$pictures" png "$artifacts/wine-main-window.png" >/dev/null
released_before=$(grep -ci '1C 00 00 FD' "$work/sim.log" || true)

# Closing the window (the window manager's close, as the title bar's cross does).
xdotool key --window "$window" alt+F4
for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the process did not end within 15 s of the window's close"
wait "$pid" || fail "the program ended with status $?"
released=$(grep -ci '1C 00 00 FD' "$work/sim.log" || true)
[ "$released" -gt "$released_before" ] || fail "closing the window while keyed did not unkey the radio"
database=$(find "$users" -ipath '*/AppData/Roaming/Veltrona/memories.db' | head -1)
[ -n "$database" ] || fail "no memories.db under the Wine user's %APPDATA%\\Veltrona"
[ -z "$(ls -A "$work/run")" ] || fail "files written in the working folder: $(ls -A "$work/run")"
stored=$(sqlite3 "$database" "SELECT value FROM settings WHERE key = 'port_name'")
[ "$stored" = COM1 ] || fail "the stored port is \"$stored\", not COM1"
echo "wine: closing while keyed unkeyed the radio and ended the process; COM1 kept in $database"
# In place (_?=), so that it has finished when it returns.
wine "$folder/uninstall.exe" /S "_?=$(winepath -w "$folder")" >/dev/null 2>&1 ||
  fail "the uninstaller failed"
[ ! -e "$program" ] && [ ! -e "$folder/fonts" ] || fail "the uninstaller left the program in place"
find "$users" -path '*/Start Menu/Programs/Veltrona' | grep -q . &&
  fail "the uninstaller left the Start-menu entry"
echo "wine: the uninstaller removed the program and its Start-menu entry"
INSIDE
chmod +x "$work/inside.sh"
xvfb-run -a -s "-screen 0 1400x1000x24" "$work/inside.sh" "$installer" "$work" "$artifacts" \
  "$here/xwd_picture.py"
echo "wine: window kept in $artifacts/wine-main-window.png"
