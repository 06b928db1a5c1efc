#!/usr/bin/env bash
# The real program, connected to the simulated IC-7300 under a virtual display with a window
# manager: while its window is iconified it runs no frame, yet what the radio reports is still
# taken in (a frequency tuned on the radio reaches the saved settings); restored, it draws again.
# Usage: iconified_window_test.sh <veltrona-frame-stats> <ic7300-sim>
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

mkfifo "$work/radio-input"
"$simulator" --link "$work/ic7300" --log "$work/sim.log" <"$work/radio-input" &
radio_pid=$!
exec 3>"$work/radio-input"  # held open: the simulator reads its script lines from here
for _ in $(seq 50); do [ -e "$work/ic7300" ] && break; sleep 0.1; done
[ -e "$work/ic7300" ] || { echo "the simulator made no port"; exit 1; }
sqlite3 "$work/memories.db" \
  "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
   INSERT INTO settings VALUES ('port_name', '$work/ic7300'), ('frequency', '14074000');"

cat >"$work/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -euo pipefail
program=$(realpath "$1")
cd "$2"
fail() { echo "FAIL: $1" >&2; kill "$pid" 2>/dev/null || true; exit 1; }
# The counter writes its totals when asked with SIGUSR2, saying which request it answers.
# Sets `frames` (not in a subshell: the count of requests must last).
asked=0
count_frames() {
  asked=$((asked + 1))
  kill -USR2 "$pid"
  for _ in $(seq 100); do grep -q "^answer=$asked " frames.txt && break; sleep 0.02; done
  grep -q "^answer=$asked " frames.txt || fail "the frame counter did not answer"
  frames=$(tr ' ' '\n' <frames.txt | awk -F= '$1 == "frames" {print $2}')
}
saved_frequency() {
  sqlite3 -cmd '.timeout 2000' memories.db "SELECT value FROM settings WHERE key = 'frequency';"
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
# "Connecter le Transceiver" is the top bar's rightmost button (the window manager's frame
# around the window: the pointer is placed relative to the window itself).
xdotool mousemove --window "$window" $((width - 80)) 18 click 1
for _ in $(seq 100); do [ -s sim.log ] && break; sleep 0.1; done
[ -s sim.log ] || fail "the click did not connect"
xdotool mousemove 1390 990
sleep 2

xdotool windowminimize --sync "$window"
xprop -id "$window" WM_STATE | grep -q Iconic || fail "the window manager did not iconify"
sleep 0.5
count_frames
hidden_from=$frames
echo "tune 7100000" >&3
sleep 3
count_frames
hidden_to=$frames
[ "$hidden_to" = "$hidden_from" ] || fail "$((hidden_to - hidden_from)) frames ran while iconified"
# The report was taken in while hidden: the settings saved shortly after a change hold it.
[ "$(saved_frequency)" = 7100000 ] || fail "the tuned frequency was not taken in: $(saved_frequency)"

xdotool windowmap --sync "$window"
xdotool windowactivate --sync "$window" 2>/dev/null || true
for _ in $(seq 50); do count_frames; [ "$frames" != "$hidden_to" ] && break; sleep 0.1; done
[ "$frames" != "$hidden_to" ] || fail "no frame after the window came back"
kill "$pid"
wait "$pid" || true
echo "iconified: frames $hidden_from..$hidden_to while hidden, drawing again after restore"
INSIDE
chmod +x "$work/inside.sh"
# The inner script writes to the simulator through descriptor 3, inherited.
LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s "-screen 0 1400x1000x24" "$work/inside.sh" "$program" "$work"
