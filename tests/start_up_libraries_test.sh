#!/bin/sh
# The program loads no display, audio or windowing library until a window opens, and no PNG
# library until a picture is written: none is linked, --version and a headless run load none,
# a shot loads the PNG module, and without its modules the window and shots are refused.
# usage: start_up_libraries_test.sh PATH/TO/retrace
set -eu
retrace=$1
forbidden='lib(SDL2|X11|wayland-[a-z]+|asound|pulse[a-z0-9.-]*|dbus-1|systemd|png16|z)\.so'
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if readelf -d "$retrace" | grep -E "NEEDED.*lib(SDL2|png16|z)\." >&2; then
    fail "retrace is linked against a library it loads only on demand"
fi
for option in --version --headless; do
    loaded=$(LD_DEBUG=libs "$retrace" "$option" 2>&1 >/dev/null | grep -E "$forbidden" || true)
    [ -z "$loaded" ] || fail "retrace $option loads: $loaded"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/shots" "$work/alone" "$work/alone/shots"

# A shot opens the PNG module beside the program, and libpng under it.
LD_DEBUG=libs "$retrace" --headless --shot 1 --shot-dir "$work/shots" 2>"$work/libs" >/dev/null ||
    fail "a shot failed: $(grep -v '^ *[0-9]*:' "$work/libs")"
grep -q "retrace-png.so" "$work/libs" || fail "a shot did not load retrace-png.so"
grep -q "libpng16.so" "$work/libs" || fail "a shot did not load libpng"
[ -s "$work/shots/frame-00001.png" ] || fail "the shot was not written"

# The program without its modules: both are refused with exit 1, naming the missing file.
cp "$retrace" "$work/alone/retrace"
status=0
"$work/alone/retrace" --exit-at-end >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "a missing window module gave exit $status, not 1"
grep -q "retrace-window.so" "$work/err" || fail "the message does not name the module: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "the program ran without its window"

status=0
"$work/alone/retrace" --headless --shot 1 --shot-dir "$work/alone/shots" >"$work/out" 2>"$work/err" ||
    status=$?
[ "$status" -eq 1 ] || fail "a missing PNG module gave exit $status, not 1"
grep -q "retrace-png.so" "$work/err" || fail "the message does not name the module: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "the program ran without its PNG module"
[ -z "$(ls -A "$work/alone/shots")" ] || fail "files were left in the shot folder"

# A module of the wrong kind in its place is refused as not belonging, with exit 1.
modules=$(dirname "$retrace")
cp "$modules/retrace-window.so" "$work/alone/retrace-png.so"
cp "$modules/retrace-png.so" "$work/alone/retrace-window.so"
for run in "--headless --shot 1 --shot-dir $work/alone/shots:retrace-png.so" "--exit-at-end:retrace-window.so"; do
    status=0
    # shellcheck disable=SC2086
    "$work/alone/retrace" ${run%%:*} >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 1 ] || fail "a foreign ${run##*:} gave exit $status, not 1"
    grep -q "${run##*:} does not belong to this program" "$work/err" ||
        fail "a foreign ${run##*:} was not refused: $(cat "$work/err")"
done
[ -z "$(ls -A "$work/alone/shots")" ] || fail "files were left in the shot folder"
rm "$work/alone/retrace-png.so" "$work/alone/retrace-window.so"

# Headless runs that write no picture need neither module.
"$work/alone/retrace" --headless --key 0:01 >/dev/null || fail "a plain headless run needed a module"
echo "start-up libraries: none of the window's or of PNG's loaded"
