#!/usr/bin/env bash
# Builds the libFuzzer target over the CI-V frame splitter and decoder with clang
# (AddressSanitizer + UndefinedBehaviorSanitizer) and fuzzes it for about 30 seconds, starting
# from the committed seed corpus of real frames. Exits non-zero when the fuzzer finds a crash.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

out=build-fuzz
seconds="${FUZZ_SECONDS:-30}"
mkdir -p "$out/corpus" "$out/artifacts"

clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -fno-omit-frame-pointer -Wall -Wextra -Werror \
  -I src/comm -I src/common \
  tests/comm/fuzz/split_decode_fuzzer.cpp src/comm/civ_codec.cpp src/comm/response_decoder.cpp \
  src/comm/radio_controls.cpp src/comm/link_messages.cpp \
  -o "$out/split_decode_fuzzer"

# New inputs go to the scratch corpus; the committed seeds are only read.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$out/split_decode_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -artifact_prefix="$out/artifacts/" -print_final_stats=1 \
  "$out/corpus" tests/comm/fuzz/corpus
