#!/usr/bin/env bash
# Builds every libFuzzer target (clang, AddressSanitizer + UndefinedBehaviorSanitizer) and
# fuzzes each for FUZZ_SECONDS (default 8: about 60 s for the seven), starting from its committed
# seed corpus. New inputs go to a scratch corpus in build-fuzz/corpus/<target>; the committed
# seeds are only read. Fails on any finding (crash, leak, time-out, memory limit), naming the
# reproducer. Prints executions, executions per second and peak memory per target.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

out=build-fuzz
seconds="${FUZZ_SECONDS:-8}"
jobs="${FUZZ_JOBS:-2}"

CC=clang CXX=clang++ cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DVELTRONA_FUZZ=ON \
  -DVELTRONA_BENCHMARKS=OFF >/dev/null
cmake --build "$out" -j "$jobs" --target fuzzers

# Freed memory is held back from reuse (to catch use after free) up to this many megabytes;
# ASan's default of 256 MB is what made a 30 s run of one target reach half a gigabyte, held
# for nothing but that purpose.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:quarantine_size_mb=16:malloc_context_size=10"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The targets' scratch files go to memory where the system offers it.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

failed=()
summary=()
while read -r name binary corpus; do
  [ -n "$name" ] || continue
  rm -rf "$out/artifacts/$name"
  mkdir -p "$out/corpus/$name" "$out/artifacts/$name"
  log="$out/$name.log"
  echo "== $name ($seconds s)"
  status=0
  "$binary" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=1024 \
    -artifact_prefix="$out/artifacts/$name/" -print_final_stats=1 \
    "$out/corpus/$name" "$corpus" >"$log" 2>&1 || status=$?
  stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -1; }
  runs=$(stat number_of_executed_units)
  speed=$(stat average_exec_per_sec)
  peak=$(stat peak_rss_mb)
  summary+=("$(printf '%-24s %10s runs %8s/s %6s MB peak' "$name" "${runs:-?}" "${speed:-?}" "${peak:-?}")")
  reproducers=$(find "$out/artifacts/$name" -type f 2>/dev/null | sort)
  if [ "$status" -ne 0 ] || [ -n "$reproducers" ]; then
    tail -n 40 "$log"
    echo "FINDING in $name (exit $status); reproducer: ${reproducers:-none written, see $log}"
    failed+=("$name")
  fi
done <"$out/fuzz_targets.txt"

echo "== fuzzing summary"
printf '%s\n' "${summary[@]}"
if [ "${#failed[@]}" -ne 0 ]; then
  echo "findings in: ${failed[*]}"
  exit 1
fi
