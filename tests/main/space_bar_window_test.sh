#!/usr/bin/env bash
# The real program, connected to the simulated IC-7300 under a virtual display with a window
# manager: the space bar keys the transmitter while the pointer is over the window, releases it
# when let go, and keys nothing while the pointer is outside the window that still has the
# keyboard focus.
# Usage: space_bar_window_test.sh <veltrona-frame-stats> <ic7300-sim>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
real_window_setup "$2" silent

cat >"$work/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -euo pipefail
source "$support"
cd "$2"
# The transmitter keyed and released, as the simulator's frame log shows them.
keyed() { grep -ci '1c 00 01 fd' sim.log || true; }
released() { grep -ci '1c 00 00 fd' sim.log || true; }
wait_for() {  # <what> <count function> <at least>
  for _ in $(seq 100); do [ "$($2)" -ge "$3" ] && return 0; sleep 0.1; done
  fail "$1"
}

start_program "$1"
connect_by_click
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
real_window_run "$work/inside.sh" "$1"
