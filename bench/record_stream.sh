#!/usr/bin/env bash
# The recorder's stream against ffmpeg alone: time ratios against their limits, and PSNR.
#
# Usage: bench/record_stream.sh [RETRACE] [WxH]
#   RETRACE  the program to measure (default build/release/retrace)
#   WxH      the recorded size (default 1600x1200; 800x600 for a quick look)
#   CORES    environment: the cores every timed command is pinned to (default 7-14)
#   RUNS     environment: timed rounds, each side once per round (default 5)
#   BASELINE environment: another build of the program (one before a change, say), timed
#            making the .mp4 in the same rounds
# It records one whole headless run, captures the exact streams the recorder hands ffmpeg
# for .mp4 (yuv420p in NUT, repeats left out) and for .mkv (rgb24 at the fixed rate), and
# times, in the same rounds and on the same cores (each figure the median of the rounds'
# ratios, whose two sides run one after the other, so a busier spell of the machine weighs on
# both):
#   recorder_vs_encoder  the recorder making the .mp4 (its own ffprobe check of the file
#                        included), over ffmpeg encoding the captured NUT stream from a file
#                        with the recorder's own arguments (limit 1.05)
#   yuv_vs_rgb_encode    that encode, over ffmpeg encoding the rgb24 stream at the fixed rate
#                        converting it itself, as the recorder used to (limit 0.60)
# and the PSNR (Y and overall, of the same 20 frames, in yuv444p
# BT.709) of both .mp4 files against the scaled shots. Needs disk for both streams (about
# 35 GB at 1600x1200).
set -euo pipefail

retrace=$(realpath "${1:-build/release/retrace}")
size=${2:-1600x1200}
cores=${CORES:-7-14}
runs=${RUNS:-5}
baseline=${BASELINE:+$(realpath "$BASELINE")}
readonly time_of_day=10:00:00.00
readonly rate=125875/1796

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# An ffmpeg that keeps its arguments and its input instead of encoding.
mkdir "$work/shim"
cat >"$work/shim/ffmpeg" <<'SHIM'
#!/usr/bin/env bash
printf '%s\0' "$@" >"$CAPTURE.args"
exec cat >"$CAPTURE.stream"
SHIM
chmod +x "$work/shim/ffmpeg"

# A shared machine is noisy: every side runs on the same cores, so they compete alike. What
# a command says on stderr is shown only when it fails.
pinned() {
    taskset -c "$cores" "$@" 2>"$work/stderr" || { cat "$work/stderr" >&2; return 1; }
}

record() {  # record FILE [PROGRAM]: one whole headless run recorded to FILE
    pinned "${2:-$retrace}" --headless --time "$time_of_day" --record "$1" --record-size "$size" >/dev/null
}

capture() {  # capture NAME EXTENSION: the stream and arguments for a recording to .EXTENSION
    # The recorder then finds no video to check and says so; the stream is whole all the same.
    (cd "$work" && CAPTURE="$work/$1" PATH="$work/shim:$PATH" record "$work/capture.$2" 2>/dev/null) ||
        true
    [ -s "$work/$1.stream" ] || { echo "no $2 stream captured" >&2; exit 1; }
}

seconds() {  # seconds COMMAND...: runs it and prints its wall time
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}

median() {  # median < "VALUES...": of values separated by spaces
    tr ' ' '\n' | sort -g |
        awk 'NF { v[++n] = $1 } END { print (n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2) }'
}

# The recorder's arguments, with its pipe and its output replaced by files.
replay() {  # replay NAME OUTPUT
    local -a arguments
    mapfile -d '' arguments <"$work/$1.args"
    local last=$((${#arguments[@]} - 1))
    for i in "${!arguments[@]}"; do
        [[ ${arguments[$i]} == pipe:0 ]] && arguments[$i]="file:$work/$1.stream"
    done
    arguments[$last]="file:$2"
    pinned ffmpeg "${arguments[@]}"
}

# How the recorder used to make an .mp4: rgb24 at the fixed rate, converted by ffmpeg.
encode_rgb() {  # encode_rgb OUTPUT
    pinned ffmpeg -hide_banner -loglevel error -nostats -f rawvideo -pix_fmt rgb24 -framerate "$rate" \
        -video_size "$size" -i "file:$work/rgb.stream" \
        -vf scale=out_color_matrix=bt709:out_range=tv,format=yuv420p \
        -c:v libx264 -preset veryfast -tune animation -crf 12 -colorspace bt709 \
        -color_primaries bt709 -color_trc bt709 -color_range tv -movflags +faststart \
        -f mp4 -y "file:$1"
}

# PSNR of 20 frames spread over the run against the rgb24 stream, both as yuv444p BT.709.
psnr() {  # psnr VIDEO: prints "Y OVERALL"
    local select="select='" k
    for k in $(seq 0 19); do
        select+="eq(n\\,$((113 + 227 * k)))+"
    done
    select="${select%+}'"
    ffmpeg -hide_banner -nostats -i "file:$1" \
        -f rawvideo -pix_fmt rgb24 -framerate "$rate" -video_size "$size" \
        -i "file:$work/rgb.stream" -filter_complex \
        "[0:v]fps=$rate,$select,format=yuv444p[test];
         [1:v]$select,scale=out_color_matrix=bt709:out_range=tv,format=yuv444p[shots];
         [test][shots]psnr" -f null - 2>&1 |
        sed -n 's/.*PSNR y:\([0-9.]*\) .*average:\([0-9.]*\) .*/\1 \2/p'
}

capture yuv mp4
capture rgb mkv
kept=$(grep -c . <(ffprobe -v error -show_entries packet=pts -of csv=p=0 "file:$work/yuv.stream"))

recorders=() encoders=() rgbs=() baselines=()
for _ in $(seq "$runs"); do
    [ -z "$baseline" ] || baselines+=("$(seconds record "$work/baseline.mp4" "$baseline")")
    recorders+=("$(seconds record "$work/recorder.mp4")")
    # The rgb24 stream read last round pushed this one out of the page cache; ffmpeg alone
    # reads it from memory, as the recorder's ffmpeg reads its pipe, not from the disk.
    cat "$work/yuv.stream" >/dev/null
    encoders+=("$(seconds replay yuv "$work/encoder.mp4")")
    rgbs+=("$(seconds encode_rgb "$work/rgb.mp4")")
done
read -r new_y new_all <<<"$(psnr "$work/recorder.mp4")"
read -r old_y old_all <<<"$(psnr "$work/rgb.mp4")"

ratios() {  # ratios "A..." "B...": the median of A[i] / B[i]
    local -a a b
    read -ra a <<<"$1"
    read -ra b <<<"$2"
    for i in "${!a[@]}"; do
        awk -v x="${a[$i]}" -v y="${b[$i]}" 'BEGIN { printf "%.3f ", x / y }'
    done | median
}
verdict() { awk -v r="$1" -v limit="$2" 'BEGIN { print (r <= limit ? "within" : "OVER") }'; }
recorder_ratio=$(ratios "${recorders[*]}" "${encoders[*]}")
yuv_ratio=$(ratios "${encoders[*]}" "${rgbs[*]}")
echo "size $size, frames sent to ffmpeg for .mp4: $kept of 4558; load average $(cut -d' ' -f1 /proc/loadavg) on $(nproc) cores"
echo "every timed command pinned to cores $cores (taskset), each side alike; medians of $runs rounds"
echo "seconds: recorder ${recorders[*]}; ffmpeg on the NUT file ${encoders[*]}; ffmpeg on the rgb24 file ${rgbs[*]}"
echo "recorder_vs_encoder $recorder_ratio (limit 1.05, $(verdict "$recorder_ratio" 1.05))"
if [ -n "$baseline" ]; then
    baseline_ratio=$(ratios "${baselines[*]}" "${encoders[*]}")
    echo "baseline_vs_encoder $baseline_ratio (the same for $baseline; seconds ${baselines[*]})"
fi
echo "yuv_vs_rgb_encode $yuv_ratio (limit 0.60, $(verdict "$yuv_ratio" 0.60))"
echo "psnr_y new $new_y old $old_y (dB)"
echo "psnr_overall new $new_all old $old_all (dB)"
