#!/bin/sh
# The whole headless process against a process that only copies its window bytes, its peak memory,
# and the start-up of --version against a C++ program that does nothing.
# usage: bench/process_run.sh [BUILD_DIR] [RUNS]   (BUILD_DIR defaults to build/release)
set -eu
build=${1:-build/release}
runs=${2:-21}
for tool in retrace retrace_bench process_probe; do
    [ -x "$build/$tool" ] || { echo "process_run: $build/$tool is missing; build the release preset" >&2; exit 1; }
done
# The bytes a whole run writes into the windows, as the machine counts them.
bytes=$("$build/retrace_bench" --benchmark_filter='^BM_WholeRunAgainstMemcpy' --benchmark_repetitions=1 \
    --benchmark_min_time=0 --benchmark_format=json 2>/dev/null |
    sed -n 's/.*"window_bytes": *\([0-9.e+]*\).*/\1/p' | head -n 1)
[ -n "$bytes" ] || { echo "process_run: the benchmark reported no window byte count" >&2; exit 1; }
bytes=$(printf '%.0f' "$bytes")
# Started as a fresh child, not exec'd: a process keeps the peak of the children it has waited
# for, and the benchmark above would then stand in the peak memory figure.
"$build/process_probe" "$bytes" "$runs" "$build/retrace"
