#!/usr/bin/env bash
# Times a headless .mp4 recording of the whole run against the demo's own 65 s at 70.086 Hz.
# Arguments go to the release configure step (e.g. -DRETRACE_DATA_DIR=...).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install_deps.sh
cmake --preset release "$@" >/dev/null
cmake --build --preset release --target retrace_bench
# realtime_ratio is demo seconds over wall seconds: 4 means four times faster than it plays.
# The demo's own console output is dropped; the report goes through a file.
report=$(mktemp)
trap 'rm -f "$report"' EXIT
build/release/retrace_bench --benchmark_filter='BM_RecordWholeRunMp4|BM_ScaleFrame' \
    --benchmark_out="$report" --benchmark_out_format=console >/dev/null
cat "$report"
