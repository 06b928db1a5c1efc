#!/usr/bin/env bash
# Builds every benchmark (Release, no sanitisers, in build-bench) and runs each benchmark
# executable found under build-bench/bench, one after the other.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRONA_SANITIZE=OFF \
  -DVELTRONA_TESTS=OFF -DVELTRONA_BENCHMARKS=ON
cmake --build build-bench -j "$(nproc)"
status=0
while IFS= read -r bench; do
  echo "== ${bench#"$here"/}"
  (cd "$(mktemp -d)" && "$bench" "$@") || status=1
done < <(find "$here/build-bench/bench" -type f -executable -not -path '*/CMakeFiles/*' | sort)
exit $status
