#!/usr/bin/env bash
# Measures the processor time the idle program takes with its window open: starts it under a
# virtual X display with software OpenGL, waits 3 s for it to settle, then reads its user and
# system time over 10 s from /proc and prints the share of one core. Goal: below 1 %.
# Uses the Release program of scripts/run.sh (build/), building it when missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELTRONA_BUILD_DIR:-$here/build}"
if [ ! -x "$build/src/main/veltrona" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRONA_SANITIZE=OFF \
    -DVELTRONA_TESTS=OFF -DVELTRONA_BENCHMARKS=OFF
  cmake --build "$build" -j "$(nproc)" --target veltrona
fi
build="$(cd "$build" && pwd)"
settle="${SETTLE_SECONDS:-3}"
span="${MEASURE_SECONDS:-10}"
work="$(mktemp -d)"
cat > "$work/measure.sh" <<INNER
#!/usr/bin/env bash
set -euo pipefail
cd "$work"
"$build/src/main/veltrona" --data-dir "$work" &
pid=\$!
ticks() { awk '{print \$14 + \$15}' /proc/\$pid/stat; }
sleep $settle
before=\$(ticks)
sleep $span
after=\$(ticks)
hz=\$(getconf CLK_TCK)
kill \$pid
wait \$pid 2>/dev/null || true
awk -v t=\$((after - before)) -v hz=\$hz -v s=$span \
  'BEGIN { printf "idle-cpu: %.2f s of processor time in %d s: %.2f %% of one core\n", t / hz, s, 100 * t / hz / s }'
INNER
chmod +x "$work/measure.sh"
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1400x1000x24" "$work/measure.sh"
rm -rf "$work"
