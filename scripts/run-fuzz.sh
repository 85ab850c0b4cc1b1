#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (VELIMORA_FUZZ) and runs each for a fixed number of
# executions from the seeds our own writers make, plus every kept failure under fuzz/regressions/.
# Usage: scripts/run-fuzz.sh [build-folder] [runs-per-target]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-fuzz}"
runs="${2:-${VELIMORA_FUZZ_RUNS:-2000}}"

# -O1: a fraction of the optimised build's compile time, and what libFuzzer runs are usually built with.
# (RelWithDebInfo, because the framework adds -O3 to every Release compile.)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DVELIMORA_FUZZ=ON -DVELIMORA_BUILD_TESTS=OFF -DVELIMORA_BUILD_BENCH=OFF
cmake --build "$build" --target fuzz_all

export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
corpus="$build/fuzz-corpus"
findings="$build/fuzz-findings"
mkdir -p "$findings"
# Targets whose every execution decodes or resizes whole pictures run fewer, still a fixed number.
declare -A slow_runs=([raw_decoder]=500 [fade_sheet]=500)
failed=0
printf '%-22s %10s %s\n' target executions result
for exe in "$build"/fuzz/fuzz_*; do
  target="$(basename "$exe")"
  reader="${target#fuzz_}"
  rm -rf "${corpus:?}/$reader"
  VELIMORA_FUZZ_WRITE_SEEDS="$corpus/$reader" "$exe" >/dev/null 2>&1
  inputs=("$corpus/$reader")
  [ -d "$root/fuzz/regressions/$reader" ] && inputs+=("$root/fuzz/regressions/$reader")
  log="$build/fuzz-$reader.log"
  count="$runs"
  if [ -n "${slow_runs[$reader]:-}" ] && [ "${slow_runs[$reader]}" -lt "$count" ]; then
    count="${slow_runs[$reader]}"
  fi
  # A fixed seed and count: the same executions on every run. New corpus entries go to the build folder.
  if "$exe" -seed=1 -runs="$count" -max_len=16384 -timeout=20 -rss_limit_mb=3072 -malloc_limit_mb=4200 \
       -artifact_prefix="$findings/$reader-" "${inputs[@]}" >"$log" 2>&1; then
    result="ok"
  else
    result="FAILED (see $log; the input is in $findings, keep it under fuzz/regressions/$reader/)"
    failed=1
  fi
  done_runs="$(grep -oE '^Done [0-9]+ runs' "$log" | grep -oE '[0-9]+' || echo "?")"
  printf '%-22s %10s %s\n' "$reader" "$done_runs" "$result"
done
exit "$failed"
