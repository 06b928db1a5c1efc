#!/usr/bin/env bash
# Measures the processor time the program takes while connected to the simulated IC-7300 with
# the radio's scope streaming: starts the simulator and the program under a virtual X display,
# presses "Connecter le Transceiver" with xdotool, lets the link settle, then reads the
# program's user and system time over 10 s from /proc. Uses the Release build of scripts/run.sh.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELTRONA_BUILD_DIR:-$here/build}"
if [ ! -x "$build/src/main/veltrona" ] || [ ! -x "$build/tools/ic7300-sim/ic7300-sim" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRONA_SANITIZE=OFF \
    -DVELTRONA_TESTS=OFF -DVELTRONA_BENCHMARKS=OFF
  cmake --build "$build" -j "$(nproc)" --target veltrona ic7300-sim
fi
build="$(cd "$build" && pwd)"
span="${MEASURE_SECONDS:-10}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
link="$work/ic7300"

"$build/tools/ic7300-sim/ic7300-sim" --link "$link" --log "$work/sim.log" </dev/null &
simulator=$!
trap 'kill "$simulator" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done

# The program's own settings: the simulator's port, and the scope output on.
sqlite3 "$work/memories.db" "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
  INSERT INTO settings VALUES ('port_name', '$link'), ('scope_enabled', '1');"

cat > "$work/measure.sh" <<INNER
#!/usr/bin/env bash
set -euo pipefail
cd "$work"
"$build/src/main/veltrona" &
pid=\$!
sleep 3
window=\$(xdotool search --sync --name 'Veltrona' | head -1)
read -r x y width <<<"\$(xdotool getwindowgeometry --shell "\$window" | awk -F= '/^X=/{x=\$2} /^Y=/{y=\$2} /^WIDTH=/{w=\$2} END {print x, y, w}')"
xdotool mousemove \$((x + width - 80)) \$((y + 18)) click 1
sleep 3
ticks() { awk '{print \$14 + \$15}' /proc/\$pid/stat; }
# The program's own threads apart from the software renderer's (llvmpipe-N).
own_ticks() {
  for task in /proc/\$pid/task/*; do
    case "\$(cat "\$task/comm")" in llvmpipe-*) ;; *) awk '{print \$14 + \$15}' "\$task/stat" ;; esac
  done | awk '{s += \$1} END {print s}'
}
before=\$(ticks)
own_before=\$(own_ticks)
sleep $span
after=\$(ticks)
own_after=\$(own_ticks)
hz=\$(getconf CLK_TCK)
kill \$pid
wait \$pid 2>/dev/null || true
awk -v t=\$((after - before)) -v o=\$((own_after - own_before)) -v hz=\$hz -v s=$span \
  'BEGIN { printf "connected-cpu: %.2f s of processor time in %d s: %.1f %% of one core, of which the program'"'"'s own threads %.1f %% (the rest is the software OpenGL renderer)\n", t / hz, s, 100 * t / hz / s, 100 * o / hz / s }'
INNER
chmod +x "$work/measure.sh"
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1400x1000x24" "$work/measure.sh"
frames=$(grep -c . "$work/sim.log" || true)
sweep_on=$(grep -ci '27 11 01' "$work/sim.log" || true)
echo "connected-cpu: the simulator received $frames frames (scope switched on: $sweep_on)"
