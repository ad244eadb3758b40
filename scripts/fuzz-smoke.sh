#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one briefly over its seed corpus.
# FUZZ_SECONDS sets the time per target (default 8).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-8}"
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLVARN_FUZZ=ON -DTOLVARN_BUILD_TESTS=OFF -DTOLVARN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzzers
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
status=0
for exe in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  work="$build/corpus/$name"
  mkdir -p "$work"
  seeds=()
  [ -d "tests/fuzz/corpus/$name" ] && seeds+=("tests/fuzz/corpus/$name")
  echo "fuzz: $name for ${seconds}s"
  if ! "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 -print_final_stats=0 \
      "$work" "${seeds[@]}" > "$build/$name.log" 2>&1; then
    echo "fuzz: $name FAILED; see $build/$name.log" >&2
    tail -n 40 "$build/$name.log" >&2
    status=1
  fi
done
exit $status
