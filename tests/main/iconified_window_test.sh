#!/usr/bin/env bash
# The real program, connected to the simulated IC-7300 under a virtual display with a window
# manager: while its window is iconified it runs no frame, yet what the radio reports is still
# taken in (a frequency tuned on the radio reaches the saved settings); restored, it draws again.
# Usage: iconified_window_test.sh <veltrona-frame-stats> <ic7300-sim>
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
real_window_setup "$2" script "('frequency', '14074000')"

cat >"$work/inside.sh" <<'INSIDE'
#!/usr/bin/env bash
set -euo pipefail
source "$support"
cd "$2"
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

start_program "$1"
connect_by_click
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
# The inner script writes to the simulator through descriptor 3, inherited.
real_window_run "$work/inside.sh" "$1"
