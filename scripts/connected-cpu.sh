#!/usr/bin/env bash
# Measures the processor time the program takes while connected to the simulated IC-7300, in
# four conditions (CONDITIONS picks some): the main window only with the radio's scope off
# (quiet), the main window only with the scope streaming and shown nowhere (main), the scope shown
# in the main window's band alone (band), then in the floating window alone (scope). Starts the simulator and the program under a virtual X display, presses
# "Connecter le Transceiver" with xdotool once the first frame is drawn, checks that the
# simulator's frame log shows the connection (exits 1 otherwise), lets the link settle, then
# reads over 10 s (MEASURE_SECONDS) from /proc the program's own threads and the software
# renderer's threads (llvmpipe-N) apart, and the frames, pixels and triangles its frames drew
# (the frame counter's own count). Uses the Release build of scripts/run.sh; the program runs as
# veltrona-frame-stats (the same program with a counter of what its frames draw) when that tool
# is built, else as veltrona without those counts.
# PROFILE_DIR=<dir> also records the measured span with perf (perf-<condition>.data) and each
# thread's context switches and processor ticks before and after it (switches-<condition>-*.txt);
# NO_PERF=1 writes only the latter; PERF_GRAPH sets how perf records call chains (default -g;
# "--call-graph dwarf" follows them through libraries built without frame pointers).
# SMAPS_DIR=<dir> keeps the program's memory map at the end of the measured span
# (smaps-<condition>.txt; scripts/smaps-summary.sh groups it by library, heap and texture).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELTRONA_BUILD_DIR:-$here/build}"
if [ ! -x "$build/src/main/veltrona" ] || [ ! -x "$build/tools/ic7300-sim/ic7300-sim" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRONA_SANITIZE=OFF \
    -DVELTRONA_TESTS=OFF -DVELTRONA_BENCHMARKS=OFF
  cmake --build "$build" -j "$(nproc)" --target veltrona ic7300-sim
fi
build="$(cd "$build" && pwd)"
if [ -f "$here/tools/frame-stats/CMakeLists.txt" ] && [ -f "$build/build.ninja" ] &&
  [ -z "${VELTRONA_NO_FRAME_STATS:-}" ]; then
  cmake --build "$build" -j "$(nproc)" --target veltrona-frame-stats >/dev/null
fi
span="${MEASURE_SECONDS:-10}"
conditions="${CONDITIONS:-quiet main band scope}"
for condition in $conditions; do
  case "$condition" in
    quiet | main | band | scope) ;;
    *) echo "connected-cpu: unknown condition '$condition' (quiet, main, band or scope)" >&2; exit 2 ;;
  esac
done

measure() {
  local condition=$1
  local work
  work="$(mktemp -d)"
  local link="$work/ic7300"
  "$build/tools/ic7300-sim/ic7300-sim" --link "$link" --log "$work/sim.log" </dev/null &
  local simulator=$!
  for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done

  # The program's own settings: the simulator's port, the scope output on (off when quiet), and
  # where the scope is shown: nowhere (the floating window alone, closed), in the main window's
  # band alone (0) or in the floating window alone, open (1).
  local scope_window=0 scope_output=1 placement=1
  [ "$condition" = scope ] && scope_window=1
  [ "$condition" = band ] && placement=0
  [ "$condition" = quiet ] && scope_output=0
  sqlite3 "$work/memories.db" "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
    INSERT INTO settings VALUES ('port_name', '$link'), ('scope_enabled', '$scope_output'),
      ('scope_show_window', '$scope_window'), ('scope_placement', '$placement');"

  local program="$build/src/main/veltrona"
  local frames_file=""
  if [ -x "$build/tools/frame-stats/veltrona-frame-stats" ] && [ -z "${VELTRONA_NO_FRAME_STATS:-}" ]; then
    frames_file="$work/frames.txt"
    program="$build/tools/frame-stats/veltrona-frame-stats $frames_file"
  fi

  cat > "$work/measure.sh" <<INNER
#!/usr/bin/env bash
set -euo pipefail
cd "$work"
$program &
pid=\$!
fail() { echo "connected-cpu [$condition]: \$1" >&2; kill \$pid 2>/dev/null || true; wait \$pid 2>/dev/null || true; exit 1; }
# A click on a window that has not drawn its interface yet is lost (the sanitizer build takes
# about 3 s to its first frame on a loaded machine): wait for the first frame the counter
# reports, else give the program a fixed time.
if [ -n "$frames_file" ]; then
  for _ in \$(seq 300); do [ -s frames.txt ] && break; sleep 0.1; done
  [ -s frames.txt ] || fail "the program drew no frame in 30 s"
  sleep 0.5
else
  sleep ${START_SECONDS:-5}
fi
window=\$(xdotool search --sync --name 'Veltrona' | head -1)
read -r x y width <<<"\$(xdotool getwindowgeometry --shell "\$window" | awk -F= '/^X=/{x=\$2} /^Y=/{y=\$2} /^WIDTH=/{w=\$2} END {print x, y, w}')"
# "Connecter le Transceiver" is the top bar's rightmost button.
xdotool mousemove \$((x + width - 80)) \$((y + 18)) click 1
# The connection's opening burst reaches the simulator's frame log within a second; without it
# the figures below would be those of a program that is not connected.
for _ in \$(seq 100); do [ -s "$work/sim.log" ] && break; sleep 0.1; done
[ -s "$work/sim.log" ] || fail "the click did not connect: the simulator received no frame in 10 s"
sleep 1
# The pointer leaves the window: nothing hovered, as for an operator watching.
xdotool mousemove 1390 990
sleep 3
ticks() { awk '{print \$14 + \$15}' /proc/\$pid/stat; }
# The program's own threads apart from the software renderer's (llvmpipe-N).
own_ticks() {
  for task in /proc/\$pid/task/*; do
    case "\$(cat "\$task/comm")" in llvmpipe-*) ;; *) awk '{print \$14 + \$15}' "\$task/stat" ;; esac
  done | awk '{s += \$1} END {print s}'
}
# The counter writes its totals when asked with SIGUSR2; answer=N says which request it answered.
asked=0
ask_counter() {
  [ -n "$frames_file" ] || return 0
  asked=\$((asked + 1))
  kill -USR2 \$pid
  for _ in \$(seq 100); do grep -q "^answer=\$asked " frames.txt && return 0; sleep 0.02; done
  fail "the frame counter did not answer"
}
counter() { [ -f frames.txt ] && tr ' ' '\n' < frames.txt | awk -F= -v k="\$1" '\$1 == k {print \$2}' || echo 0; }
before=\$(ticks)
own_before=\$(own_ticks)
ask_counter
frames_before=\$(counter frames); drawn_before=\$((\$(counter whole) + \$(counter region))); pixels_before=\$(counter pixels); triangles_before=\$(counter triangles); uploads_before=\$(counter uploads)
switches() { for task in /proc/\$pid/task/*; do echo "\${task##*/} \$(cat \$task/comm) \$(awk '/ctxt_switches/ {s += \$2} END {print s}' \$task/status) \$(awk '{print \$14 + \$15}' \$task/stat)"; done; }
[ -n "${PROFILE_DIR:-}" ] && switches > "${PROFILE_DIR:-}/switches-$condition-before.txt"
switches > switches-before.txt
if [ -n "${PROFILE_DIR:-}" ] && [ -z "${NO_PERF:-}" ]; then
  perf record -q ${PERF_GRAPH:--g} -p \$pid -o "${PROFILE_DIR:-}/perf-$condition.data" -- sleep $span >/dev/null 2>&1
else
  sleep $span
fi
after=\$(ticks)
[ -n "${PROFILE_DIR:-}" ] && switches > "${PROFILE_DIR:-}/switches-$condition-after.txt"
switches > switches-after.txt
rss_kb=\$(awk '/^VmRSS/ {print \$2}' /proc/\$pid/status)
[ -n "${SMAPS_DIR:-}" ] && cp /proc/\$pid/smaps "${SMAPS_DIR:-}/smaps-$condition.txt"
own_after=\$(own_ticks)
ask_counter
frames_after=\$(counter frames); drawn_after=\$((\$(counter whole) + \$(counter region))); pixels_after=\$(counter pixels); triangles_after=\$(counter triangles); uploads_after=\$(counter uploads)
hz=\$(getconf CLK_TCK)
kill \$pid
wait \$pid 2>/dev/null || true
awk -v t=\$((after - before)) -v o=\$((own_after - own_before)) -v hz=\$hz -v s=$span -v c=$condition \
  'BEGIN { printf "connected-cpu [%s]: %.2f s of processor time in %d s: %.2f %% of one core in all; own threads %.2f %%, rendering threads (llvmpipe) %.2f %%\n", c, t / hz, s, 100 * t / hz / s, 100 * o / hz / s, 100 * (t - o) / hz / s }'
awk -v kb=\$rss_kb -v c=$condition 'BEGIN { printf "connected-cpu [%s]: resident memory %.1f MB\\n", c, kb / 1024 }'
# Wake-ups per second of each thread (context switches, voluntary and not): the GUI thread (the
# process's own id), the others by name and id, the renderer's llvmpipe-N together.
awk -v s=$span -v c=$condition -v gui=\$pid 'NR == FNR { before[\$1] = \$3; next }
  { name = \$2 "[" \$1 "]"; if (\$1 == gui) name = "gui"; if (\$2 ~ /^llvmpipe/) name = "llvmpipe-N";
    woke[name] += \$3 - before[\$1] }
  END { line = ""; for (n in woke) line = line sprintf(" %s %.0f/s", n, woke[n] / s);
        printf "connected-cpu [%s]: wake-ups per second:%s\\n", c, line }' switches-before.txt switches-after.txt
if [ -f frames.txt ]; then
  awk -v f=\$((frames_after - frames_before)) -v d=\$((drawn_after - drawn_before)) -v p=\$((pixels_after - pixels_before)) -v tr=\$((triangles_after - triangles_before)) -v u=\$((uploads_after - uploads_before)) -v s=$span -v c=$condition \
    'BEGIN { printf "connected-cpu [%s]: %.1f frames/s run, %.1f frames/s drawn, %.3f million pixels drawn per second, %.0f triangles rendered per second, %.1f waterfall sweeps shown per second\n", c, f / s, d / s, p / s / 1e6, tr / s, u / s }'
fi
INNER
  chmod +x "$work/measure.sh"
  local status=0
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1400x1000x24" "$work/measure.sh" || status=$?
  kill "$simulator" 2>/dev/null || true
  wait "$simulator" 2>/dev/null || true
  if [ "$status" -ne 0 ]; then
    rm -rf "$work"
    exit "$status"
  fi
  local frames sweep_on
  frames=$(grep -c . "$work/sim.log" || true)
  sweep_on=$(grep -ci '27 11 01' "$work/sim.log" || true)
  echo "connected-cpu [$condition]: the simulator received $frames frames (scope switched on: $sweep_on)"
  rm -rf "$work"
}

for condition in $conditions; do
  measure "$condition"
done
