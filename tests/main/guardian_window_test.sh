#!/usr/bin/env bash
# The real program, connected to the simulated IC-7300 and keyed with the space bar, is killed
# with SIGKILL: the port's guardian unkeys the radio within a second and leaves the marker that
# the next start reads. Killed while not connected, nothing at all reaches the radio.
# Usage: guardian_window_test.sh <veltrona-frame-stats> <ic7300-sim>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
real_window_setup "$2" silent

cat >"$work/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -euo pipefail
source "$support"
cd "$2"
lines() { wc -l <sim.log; }
released() { grep -ci '1c 00 00 fd' sim.log || true; }

# Not connected: a kill leaves the radio alone.
start_program "$1"
before=$(lines)
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
sleep 1
[ "$(lines)" = "$before" ] || fail "something was written to the radio after a kill while offline"
[ ! -e keyed_at_exit.txt ] || fail "a marker was left while offline"

# Connected and keyed: the guardian releases the transmitter.
rm -f frames.txt  # the new copy's first frame is waited for
start_program "$1"
connect_by_click
sleep 2
xdotool mousemove --window "$window" $((width / 2)) 880
sleep 0.3
xdotool keydown space
for _ in $(seq 100); do grep -qi '1c 00 01 fd' sim.log && break; sleep 0.1; done
grep -qi '1c 00 01 fd' sim.log || fail "the space bar did not key the transmitter"
released_before=$(released)
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
for _ in $(seq 10); do [ "$(released)" -gt "$released_before" ] && break; sleep 0.1; done
xdotool keyup space
[ "$(released)" -gt "$released_before" ] || fail "no unkey within a second of the kill"
[ -e keyed_at_exit.txt ] || fail "no marker for the next start"
echo "guardian: nothing written after a kill while offline; unkeyed within 1 s of a kill while keyed"
INSIDE
real_window_run "$work/inside.sh" "$1"
