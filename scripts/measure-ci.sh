#!/usr/bin/env bash
# Times the stages of .ci/run on a fresh clone with an empty cache, on two cores, as CPU-seconds
# (user + system of every process a stage runs) and wall seconds.
# Usage: scripts/measure-ci.sh <commit-or-branch> <work-folder> [cores]
# Writes <work-folder>/stages.txt: stage, CPU s, wall s. Install the packages first (scripts/install-deps.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rev="${1:?commit}"
work="${2:?work folder}"
cores="${3:-0,1}"
jobs=2
rm -rf "$work"
git clone -q --no-checkout "$root" "$work/src"
git -C "$work/src" checkout -q "$rev"
src="$work/src"
out="$work/stages.txt"
: > "$out"
export CCACHE_DISABLE=1

stage() { # stage <name> <command...>
  local name="$1"; shift
  local t="$work/time-$name.txt"
  local rc=0
  /usr/bin/time -f "%U %S %e" -o "$t" taskset -c "$cores" "$@" > "$work/log-$name.txt" 2>&1 || rc=$?
  read -r user sys wall < <(tail -n 1 "$t")
  printf '%-12s cpu %8.0f s  wall %7.0f s  rc %d\n' "$name" "$(echo "$user + $sys" | bc)" "$wall" "$rc" | tee -a "$out"
}

b="$work/build"
stage configure cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release
stage framework cmake --build "$b" -j "$jobs" --target velimora_juce
# Own code: every library, the application and the tools (what the tests then link).
own_targets=$(cd "$b" && ninja -t targets all | grep -oE '^velimora[-_][^:/.]+' | grep -vE 'test|bench|probe|fuzz' | sort -u | tr '\n' ' ')
stage own cmake --build "$b" -j "$jobs" --target $own_targets
stage tests-build cmake --build "$b" -j "$jobs"
stage tests-run bash -c "cd '$b' && xvfb-run -a -s '-screen 0 1920x1080x24' ctest -j $jobs --timeout 900 > '$work/ctest.txt' 2>&1; tail -n 5 '$work/ctest.txt'"

s="$work/build-sanitize"
stage san-build bash -c "cmake -S '$src' -B '$s' -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELIMORA_SANITIZE=ON -DVELIMORA_BUILD_BENCH=OFF >/dev/null && cmake --build '$s' -j $jobs --target velimora_cpu_tests && cmake --build '$s' -j $jobs --target tests_effects_stroke_gpu"
stage san-run bash -c "cd '$s' && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest -j $jobs -L cpu > '$work/ctest-san.txt' 2>&1; env -u DISPLAY ./tests/tests_effects_stroke_gpu --gtest_filter='HandPaintingGpu.PaintingWhileAnotherThreadRenders' >> '$work/ctest-san.txt' 2>&1; tail -n 5 '$work/ctest-san.txt'"
stage fuzz bash -c "CMAKE_BUILD_PARALLEL_LEVEL=$jobs bash '$src/scripts/run-fuzz.sh' '$work/build-fuzz'"
