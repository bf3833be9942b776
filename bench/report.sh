#!/bin/sh
# Every speed and memory figure against its limit, measured side by side in one run on this machine.
# usage: bench/report.sh [BUILD_DIR]   (default build/release; build the release preset first)
# The window rows need Xvfb and take two whole real-time runs (about 130 s): the program and its floor.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/release}
for tool in retrace retrace_bench process_probe; do
    [ -x "$build/$tool" ] || { echo "report: $build/$tool is missing; build the release preset" >&2; exit 1; }
done

model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo "machine: ${model:-unknown CPU}, $(nproc) cores, $(uname -sr)"
echo

# The median of five in-process runs, each against a memcpy of the bytes it wrote to the windows.
"$build/retrace_bench" --benchmark_filter='^BM_WholeRunAgainstMemcpy' --benchmark_format=json 2>/dev/null |
    awk -F': ' '
        /"name"/ { median = ($2 ~ /_median"/) }
        median && /"real_time"/ { run = $2 + 0 }
        median && /"memcpy_ms"/ { floor = $2 + 0 }
        median && /"ratio"/ { ratio = $2 + 0 }
        median && /"limit"/ { limit = $2 + 0 }
        END {
            if (ratio == 0) { print "report: the whole-run benchmark printed no ratio" > "/dev/stderr"; exit 1 }
            printf "whole run in-process against memcpy          %6.2fx  limit %.0fx  (%.2f ms, %.2f ms)\n", ratio, limit, run, floor
        }'

# The heaviest study view, the four planes on a 1920x1440 canvas, against the picture drawn there.
"$build/retrace_bench" --benchmark_filter='^BM_StudyViewAgainstPicture/0' --benchmark_repetitions=5 \
    --benchmark_format=json 2>/dev/null |
    awk -F': ' '
        /"name"/ { median = ($2 ~ /_median"/) }
        median && /"ratio"/ { ratio = $2 + 0 }
        median && /"limit"/ { limit = $2 + 0 }
        median && /"picture_ms"/ { picture = $2 + 0 }
        END {
            if (ratio == 0) { print "report: the study view benchmark printed no ratio" > "/dev/stderr"; exit 1 }
            printf "memory view against the picture, 1920x1440 %6.2fx  limit %.0fx  (picture %.2f ms)\n", ratio, limit, picture
        }'

bench/process_run.sh "$build"

if command -v Xvfb >/dev/null; then
    bench/window_run.sh "$build/retrace" | awk '
        /^cpu / { sub(/.*= /, ""); sub(/ %.*/, ""); printf "window, share of one core                   %6.2f %%  limit 1 %%\n", $0 }
        /^floor / { sub(/.*= /, ""); sub(/ %.*/, ""); printf "window floor, its presents alone            %6.2f %%  (the same SDL updates, one store per pixel)\n", $0 }
        /^window against the floor/ { sub(/.*floor: /, ""); sub(/x;.*/, ""); printf "window against its floor                    %6.2fx\n", $0 }
        /^interval p99/ { printf "window, retrace interval p99 off the grid   %6.3f ms limit 0.25 ms\n", $8 }
        /longer than/ { for (i = 1; i <= NF; i++) if ($i == "longer") missed = $(i - 1)
                        printf "window, retraces missed                     %6d    limit 0\n", missed }'
else
    echo "window rows skipped: no Xvfb (tools/install_deps.sh installs it)"
fi

# The recorder's comparisons take minutes and about 35 GB of temporary disk: asked for by name.
if [ "${REPORT_RECORDER:-0}" = 1 ]; then
    bench/record_stream.sh "$build/retrace"
else
    echo "recorder rows skipped: REPORT_RECORDER=1 bench/report.sh adds them (bench/record_stream.sh)"
fi
