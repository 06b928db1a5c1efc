#!/usr/bin/env bash
# The real program, connected to the simulated IC-7300 under a virtual display with a window
# manager: the space bar keys the transmitter while the pointer is over the window, releases it
# when let go, and keys nothing while the pointer is outside the window that still has the
# keyboard focus.
# Usage: space_bar_window_test.sh <veltrona-frame-stats> <ic7300-sim>
set -euo pipefail
program=$(realpath "$1")
simulator=$(realpath "$2")
for tool in xvfb-run openbox xdotool xprop sqlite3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work="$(mktemp -d)"
radio_pid=""
cleanup() {
  [ -n "$radio_pid" ] && kill "$radio_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$simulator" --link "$work/ic7300" --log "$work/sim.log" </dev/null &
radio_pid=$!
for _ in $(seq 50); do [ -e "$work/ic7300" ] && break; sleep 0.1; done
[ -e "$work/ic7300" ] || { echo "the simulator made no port"; exit 1; }
sqlite3 "$work/memories.db" \
  "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
   INSERT INTO settings VALUES ('port_name', '$work/ic7300');"

cat >"$work/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -euo pipefail
program=$(realpath "$1")
cd "$2"
fail() { echo "FAIL: $1" >&2; kill "$pid" 2>/dev/null || true; exit 1; }
# The transmitter keyed and released, as the simulator's frame log shows them.
keyed() { grep -ci '1c 00 01 fd' sim.log || true; }
released() { grep -ci '1c 00 00 fd' sim.log || true; }
wait_for() {  # <what> <count function> <at least>
  for _ in $(seq 50); do [ "$($2)" -ge "$3" ] && return 0; sleep 0.1; done
  fail "$1"
}

openbox >/dev/null 2>&1 &
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
"$program" frames.txt &
pid=$!
for _ in $(seq 300); do [ -s frames.txt ] && break; sleep 0.1; done
[ -s frames.txt ] || fail "no frame in 30 s"
sleep 0.5
window=$(xdotool search --sync --name 'Veltrona' | head -1)
width=$(xdotool getwindowgeometry --shell "$window" | awk -F= '/^WIDTH=/{print $2}')
# "Connecter le Transceiver" is the top bar's rightmost button.
xdotool mousemove --window "$window" $((width - 80)) 18 click 1
for _ in $(seq 100); do [ -s sim.log ] && break; sleep 0.1; done
[ -s sim.log ] || fail "the click did not connect"
sleep 2
# The opening burst releases the transmitter once; count from here.
keyed_before=$(keyed)
released_before=$(released)

# Over the window, on the status strip at the bottom (no widget there takes the keyboard).
xdotool mousemove --window "$window" $((width / 2)) 880
sleep 0.5
xdotool keydown space
wait_for "the space bar held over the window did not key the transmitter" keyed $((keyed_before + 1))
xdotool keyup space
wait_for "letting the space bar go did not release the transmitter" released $((released_before + 1))
sleep 0.5

# Outside the window, which keeps the keyboard focus.
xdotool mousemove 1390 990
sleep 0.5
active=$(xdotool getactivewindow)
[ "$active" = "$window" ] || fail "the window lost the keyboard focus ($active, not $window)"
keyed_outside=$(keyed)
xdotool keydown space
sleep 1
xdotool keyup space
sleep 0.5
[ "$(keyed)" = "$keyed_outside" ] || fail "the space bar keyed the transmitter with the pointer outside the window"
kill "$pid"
wait "$pid" || true
echo "space bar: keyed and released over the window, nothing keyed from outside"
INSIDE
chmod +x "$work/inside.sh"
LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s "-screen 0 1400x1000x24" "$work/inside.sh" "$program" "$work"
