#!/bin/sh
# The program loads no display, audio or windowing library until a window opens: none is
# linked, --version and headless runs (shots too) load none, and without its window module, or
# with a foreign one in its place, the window is refused.
# usage: start_up_libraries_test.sh PATH/TO/retrace
set -eu
retrace=$1
forbidden='lib(SDL2|X11|wayland-[a-z]+|asound|pulse[a-z0-9.-]*|dbus-1|systemd)\.so'
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if readelf -d "$retrace" | grep -E "NEEDED.*libSDL2" >&2; then
    fail "retrace is linked against SDL2, which only its window module may load"
fi
readelf -d "$retrace" | grep -q "NEEDED.*libpng16" || fail "retrace does not link libpng itself"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/shots" "$work/alone" "$work/alone/shots"

for run in "--version" "--headless --key 0:01" "--headless --key 3:01 --shot 1 --shot-dir $work/shots"; do
    # shellcheck disable=SC2086
    loaded=$(LD_DEBUG=libs "$retrace" $run 2>&1 >/dev/null | grep -E "$forbidden" || true)
    [ -z "$loaded" ] || fail "retrace $run loads: $loaded"
done
[ -s "$work/shots/frame-00001.png" ] || fail "the shot was not written"

# The program without its window module: the window is refused with exit 1, naming the file.
cp "$retrace" "$work/alone/retrace"
status=0
"$work/alone/retrace" --exit-at-end >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "a missing window module gave exit $status, not 1"
grep -q "retrace-window.so" "$work/err" || fail "the message does not name the module: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "the program ran without its window"

# A library of another kind in its place is refused as not belonging, with exit 1.
cp "$(ldd "$retrace" | awk '/libpng16/ { print $3 }')" "$work/alone/retrace-window.so"
status=0
"$work/alone/retrace" --exit-at-end >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "a foreign retrace-window.so gave exit $status, not 1"
grep -q "retrace-window.so does not belong to this program" "$work/err" ||
    fail "a foreign retrace-window.so was not refused: $(cat "$work/err")"
rm "$work/alone/retrace-window.so"

# Headless runs, shots included, need no module.
"$work/alone/retrace" --headless --key 3:01 --shot 1 --shot-dir "$work/alone/shots" >/dev/null ||
    fail "a headless run with a shot needed a module"
[ -s "$work/alone/shots/frame-00001.png" ] || fail "the shot was not written without modules"
echo "start-up libraries: none of the window's loaded"
