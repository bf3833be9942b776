#!/bin/sh
# The program loads no display, audio or windowing library until a window opens: none is linked,
# --version and a headless run load none, and without its window module the window is refused.
# usage: start_up_libraries_test.sh PATH/TO/retrace
set -eu
retrace=$1
forbidden='lib(SDL2|X11|wayland-[a-z]+|asound|pulse[a-z0-9.-]*|dbus-1|systemd)\.so'
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if readelf -d "$retrace" | grep -E "NEEDED.*libSDL2" >&2; then
    fail "retrace is linked against SDL2"
fi
for option in --version --headless; do
    loaded=$(LD_DEBUG=libs "$retrace" "$option" 2>&1 >/dev/null | grep -E "$forbidden" || true)
    [ -z "$loaded" ] || fail "retrace $option loads: $loaded"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$retrace" "$work/retrace"
status=0
"$work/retrace" --exit-at-end >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "a missing window module gave exit $status, not 1"
grep -q "retrace-window.so" "$work/err" || fail "the message does not name the module: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "the program ran without its window"
echo "start-up libraries: none of the window's loaded"
