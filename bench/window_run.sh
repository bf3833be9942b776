#!/usr/bin/env bash
# A whole real-time run in the window under Xvfb: wall time against the retrace grid, the
# process's CPU share, and the spread of the intervals between retraces. Then the same
# presents replayed by retrace_window_floor (one store per updated pixel, nothing else): the
# share below which no window presenting through SDL's surface at that size goes here.
# Usage: bench/window_run.sh [path to retrace, default build/release/retrace] [extra options]
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/release/retrace}
shift || true
[ -x "$binary" ] || { echo "no $binary: build the release preset first" >&2; exit 1; }
floor=$(dirname "$binary")/retrace_window_floor
[ -x "$floor" ] || { echo "no $floor: build the release preset" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "needs Xvfb (tools/install_deps.sh)" >&2; exit 1; }

work=$(mktemp -d)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -n1 "$work/display")"

# A state folder of its own: the window a user left last time does not change the measure.
DISPLAY=$display XDG_STATE_HOME=$work/state /usr/bin/time -f "%e %U %S" -o "$work/time" \
    "$binary" --exit-at-end --stats --time 12:00:00.00 --frame-times "$work/frames" "$@" \
    >/dev/null 2>"$work/stderr"
frames=$(sed -n 's/^frames=\([0-9]*\).*/\1/p' "$work/stderr")
read -r wall user kernel <"$work/time"
DISPLAY=$display /usr/bin/time -f "%e %U %S" -o "$work/floor_time" "$floor" "$work/frames" >/dev/null
read -r floor_wall floor_user floor_kernel <"$work/floor_time"

awk -v limit=1 -v frames="$frames" -v wall="$wall" -v user="$user" -v kernel="$kernel" \
    -v floor_wall="$floor_wall" -v floor_user="$floor_user" -v floor_kernel="$floor_kernel" '
    /^#/ { next }
    {
        retrace = $2
        if (n > 0) {
            d = retrace - last; sum += d; squares += d * d; count++
            if (d > max || count == 1) max = d
            if (d < min || count == 1) min = d
            if (d > 1.5 * 14.268) late++
        }
        last = retrace; n++
        if ($3 != "-") drawn++
    }
    END {
        period = 14368000000 / 1007 / 1e6
        expected = frames * period / 1000
        mean = sum / count
        printf "frames %d, drawn %d (the rest equalled the frame on screen)\n", frames, drawn
        printf "wall %.2f s against %.2f s on the grid: %+.2f %%\n", wall, expected, 100 * (wall - expected) / expected
        share = 100 * (user + kernel) / wall
        printf "cpu %.2f s user + %.2f s system = %.1f %% of the wall time\n", user, kernel, share
        printf "share of one core against the limit of %.0f %%: %.2f\n", limit, share / limit
        floor_share = 100 * (floor_user + floor_kernel) / floor_wall
        printf "floor (the same presents, one store per pixel): %.2f s = %.1f %% of the wall time\n", floor_user + floor_kernel, floor_share
        printf "window against the floor: %.2fx; the floor against the limit: %.2f\n", share / floor_share, floor_share / limit
        printf "interval mean %.4f ms (grid %.4f), sd %.3f ms, min %.3f, max %.3f, %d longer than 1.5 periods\n", mean, period, sqrt(squares / count - mean * mean), min, max, late
    }' "$work/frames"
# The 99th percentile of the intervals, and how far it lies from the grid.
awk '/^#/ { next } { if (n++) print $2 - last; last = $2 }' "$work/frames" | sort -n |
    awk '{ d[NR] = $1 } END {
        period = 14368000000 / 1007 / 1e6; p = d[int(0.99 * NR + 0.5)]
        off = p - period; if (off < 0) off = -off
        printf "interval p99 %.4f ms, off the grid %.4f ms\n", p, off }'
