#!/usr/bin/env bash
# Installs retrace into a temporary prefix and builds its .deb, then checks both as a user and a
# packager would: exactly the listed files, runs headless and in a window, man page, menu entry,
# AppStream data, icons with clear corners, lintian, Debian's hardening. Usage:
# package_test.sh BUILD_DIR MODULE_DIR (where the modules go under the prefix)
set -euo pipefail

build=$(cd "$1" && pwd)
module_dir=$2
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

expected_files() {
    local prefix=$1
    {
        echo "$prefix/bin/retrace"
        echo "$prefix/$module_dir/retrace-window.so"
        echo "$prefix/share/applications/retrace.desktop"
        echo "$prefix/share/doc/retrace/README.md"
        echo "$prefix/share/doc/retrace/changelog.gz"
        echo "$prefix/share/doc/retrace/copyright"
        for size in 16 22 24 32 48 64 128 256; do
            echo "$prefix/share/icons/hicolor/${size}x${size}/apps/retrace.png"
        done
        echo "$prefix/share/man/man6/retrace.6.gz"
        echo "$prefix/share/metainfo/org.retrace.retrace.metainfo.xml"
    } | sort
}

check_file_list() {
    local root=$1 prefix=$2
    if ! diff -u <(expected_files "$prefix") <(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\./|/|' | sort); then
        fail "$root does not hold exactly the listed files"
    fi
}

start_xvfb() {
    # -displayfd: the server picks a free display and writes its number once it is ready.
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
    display=":$(head -n1 "$work/display")"
}

# The program as a user starts it: headless, then in a window (which needs the display).
check_runs() {
    local binary=$1 greeting="The audience is inhaling...Exhale!" out status
    out=$(cd "$work" && "$binary" --headless --key 0:01 2>/dev/null) || fail "$binary --headless failed"
    [ "$out" = "$greeting" ] || fail "$binary --headless printed '$out'"
    # A shot, through the libpng the package depends on.
    rm -rf "$work/shots" && mkdir "$work/shots"
    "$binary" --headless --shot 1 --shot-dir "$work/shots" >/dev/null 2>"$work/shot.err" ||
        fail "$binary --shot failed: $(cat "$work/shot.err")"
    [ -s "$work/shots/frame-00001.png" ] || fail "$binary --shot wrote no picture"

    status=0
    out=$(cd "$work" && env DISPLAY="$display" SDL_VIDEODRIVER=x11 XDG_STATE_HOME="$work/state" \
        "$binary" --key 0:01 --exit-at-end 2>"$work/window.err") || status=$?
    [ "$status" -eq 0 ] || fail "$binary in the window exited $status: $(cat "$work/window.err")"
    [ "$out" = "$greeting" ] || fail "$binary in the window printed '$out'"

    status=0
    (cd "$work" && env -u DISPLAY SDL_VIDEODRIVER=x11 "$binary" --exit-at-end >/dev/null 2>&1) || status=$?
    [ "$status" -eq 1 ] || fail "$binary without a display exited $status, not 1"
}

# Built with Debian's hardening flags: relocations read-only and bound at start, fortified
# calls, a stack protector, and the program position-independent.
check_hardening() {
    local binary=$1
    readelf -d "$binary" | grep -qE 'FLAGS.*(BIND_NOW| NOW)' || fail "$binary is not bound now"
    readelf -lW "$binary" | grep -q GNU_RELRO || fail "$binary has no read-only relocations"
    local symbols
    symbols=$(readelf --dyn-syms -W "$binary")
    grep -qE '__[a-z]+_chk@' <<<"$symbols" || fail "$binary calls nothing fortified"
    grep -q '__stack_chk_fail@' <<<"$symbols" || fail "$binary has no stack protector"
    if [[ "$binary" != *.so ]]; then
        readelf -d "$binary" | grep -q 'FLAGS_1.*PIE' || fail "$binary is not position-independent"
    fi
}

# Each icon is RGBA of its size, clear at the four corners and solid in the middle.
check_icons() {
    local root=$1 size icon last
    for size in 16 22 24 32 48 64 128 256; do
        icon=$root/share/icons/hicolor/${size}x${size}/apps/retrace.png
        last=$((size - 1))
        [ "$(identify -format '%w %h %[channels]' "$icon")" = "$size $size srgba" ] ||
            fail "$icon is not ${size}x${size} RGBA: $(identify -format '%w %h %[channels]' "$icon")"
        for point in 0,0 "$last",0 0,"$last" "$last","$last"; do
            [ "$(convert "$icon" -format "%[fx:p{$point}.a]" info:)" = 0 ] ||
                fail "$icon is not clear at $point"
        done
        [ "$(convert "$icon" -format "%[fx:p{$((size / 2)),$((size / 2))}.a]" info:)" = 1 ] ||
            fail "$icon is not solid in the middle"
    done
}

check_binary_form() {
    local binary=$1
    if readelf -S "$binary" | grep -q '\.symtab'; then fail "$binary is not stripped"; fi
    local paths
    paths=$(readelf -d "$binary" | sed -n 's/.*R\(UN\)\{0,1\}PATH.*\[\(.*\)\]/\2/p' | tr ':' '\n')
    while read -r path; do
        [ -z "$path" ] || [[ "$path" == '$ORIGIN'* ]] || fail "$binary searches libraries in $path"
    done <<<"$paths"
}

start_xvfb

# cmake --install into a temporary prefix.
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
check_file_list "$prefix" ""
check_runs "$prefix/bin/retrace"
check_icons "$prefix"

# The man page renders and names every option that --help names.
if MANWIDTH=200 LC_ALL=C man -l "$prefix/share/man/man6/retrace.6.gz" >"$work/man.txt" 2>"$work/man.err"; then
    for option in $("$prefix/bin/retrace" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
        grep -qF -- "$option" "$work/man.txt" || fail "the man page does not name $option"
    done
    grep -qF "user-dirs.dirs" "$work/man.txt" || fail "the man page does not say where screenshots go"
else
    fail "man -l cannot render the page: $(cat "$work/man.err")"
fi

desktop-file-validate "$prefix/share/applications/retrace.desktop" || fail "desktop-file-validate"
grep -q '<content_rating type="oars-1.1"' "$prefix/share/metainfo/org.retrace.retrace.metainfo.xml" ||
    fail "the AppStream data has no content rating"
appstreamcli validate --no-net "$prefix/share/metainfo/org.retrace.retrace.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/appstream.txt")"

# The Debian package.
if (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb") >"$work/cpack.log" 2>&1; then
    deb=$(find "$work/deb" -maxdepth 1 -name '*.deb')
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libsdl2 libpng libc6 libstdc++6; do
        [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
    done
    [ "$(dpkg-deb -f "$deb" Recommends)" = ffmpeg ] || fail "ffmpeg is not recommended"
    [ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 2 ] || fail "no extended description"
    lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || fail "lintian: $(cat "$work/lintian.txt")"
    dpkg-deb -x "$deb" "$work/extract"
    check_file_list "$work/extract" /usr
    for binary in bin/retrace "$module_dir/retrace-window.so"; do
        check_hardening "$work/extract/usr/$binary"
    done
    check_binary_form "$work/extract/usr/bin/retrace"
    check_binary_form "$work/extract/usr/$module_dir/retrace-window.so"
    check_runs "$work/extract/usr/bin/retrace"
else
    fail "cpack: $(cat "$work/cpack.log")"
fi

[ "$failures" -eq 0 ] || { echo "$failures package checks failed" >&2; exit 1; }
echo "all package checks passed"
