# Shared by the tests that run the real program under a virtual display with a window manager,
# connected to the simulated IC-7300. Sourced, not run.
#
# Outside the display: `real_window_setup <ic7300-sim> <script|silent> [settings SQL values]`
# skips the test (exit 77) without the tools, makes `$work` (removed on exit with the
# simulator), starts the simulator on `$work/ic7300` with its frame log in `$work/sim.log`, and
# writes the program's settings. With `script`, descriptor 3 (inherited by the inside script)
# writes the simulator's script lines. `real_window_run <inside script> <program>` runs the script
# under a virtual display in `$work`, with this file's path in `$support`.
#
# Inside the display: `start_program <program>` starts a window manager and the program (as
# veltrona-frame-stats, counting into frames.txt), waits for its first frame and sets `pid`,
# `window` and `width`; `connect_by_click` presses "Connecter le Transceiver" and waits for the
# simulator to hear the connection; `fail <why>` ends the test.

real_window_setup() {
  local simulator=$1 input=$2 settings=${3:-}
  for tool in xvfb-run openbox xdotool xprop sqlite3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  work="$(mktemp -d)"
  radio_pid=""
  trap real_window_cleanup EXIT
  if [ "$input" = script ]; then
    mkfifo "$work/radio-input"
    "$simulator" --link "$work/ic7300" --log "$work/sim.log" <"$work/radio-input" &
    radio_pid=$!
    exec 3>"$work/radio-input"  # held open: the simulator reads its script lines from here
  else
    "$simulator" --link "$work/ic7300" --log "$work/sim.log" </dev/null &
    radio_pid=$!
  fi
  for _ in $(seq 50); do [ -e "$work/ic7300" ] && break; sleep 0.1; done
  [ -e "$work/ic7300" ] || { echo "the simulator made no port"; exit 1; }
  sqlite3 "$work/memories.db" \
    "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
     INSERT INTO settings VALUES ('port_name', '$work/ic7300')${settings:+, $settings};"
}

real_window_cleanup() {
  [ -n "$radio_pid" ] && kill "$radio_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}

real_window_run() {
  local inside=$1 program=$2
  chmod +x "$inside"
  support="${BASH_SOURCE[0]}" LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 1400x1000x24" "$inside" "$(realpath "$program")" "$work"
}

fail() {
  echo "FAIL: $1" >&2
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  exit 1
}

start_program() {
  openbox >/dev/null 2>&1 &
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
    sleep 0.1
  done
  "$1" frames.txt &
  pid=$!
  for _ in $(seq 300); do [ -s frames.txt ] && break; sleep 0.1; done
  [ -s frames.txt ] || fail "no frame in 30 s"
  sleep 0.5
  window=$(xdotool search --sync --name 'Veltrona' | head -1)
  width=$(xdotool getwindowgeometry --shell "$window" | awk -F= '/^WIDTH=/{print $2}')
}

connect_by_click() {
  # "Connecter le Transceiver" is the top bar's rightmost button (the window manager's frame
  # is around the window: the pointer is placed relative to the window itself).
  xdotool mousemove --window "$window" $((width - 80)) 18 click 1
  for _ in $(seq 100); do [ -s sim.log ] && break; sleep 0.1; done
  [ -s sim.log ] || fail "the click did not connect"
}
