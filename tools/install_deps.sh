#!/usr/bin/env bash
# Installs the Debian packages retrace needs, where they are missing: `play` only what building
# and playing it needs; without an argument everything to build, test, package and record.
set -euo pipefail

play_packages=(build-essential cmake libsdl2-dev libpng-dev zlib1g-dev libcli11-dev)
test_packages=(python3 clang-format-14 libgtest-dev libbenchmark-dev ffmpeg xvfb x11-utils libxtst6
               imagemagick help2man man-db lintian desktop-file-utils appstream dpkg-dev emscripten
               chromium)

case "${1:-all}" in
    play) packages=("${play_packages[@]}") ;;
    all)
        packages=("${play_packages[@]}" "${test_packages[@]}")
        # The page's tests run npm; a node that brings its own npm is left as it is.
        if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
            packages+=(nodejs npm)
        fi
        ;;
    *)
        echo "usage: install_deps.sh [play]" >&2
        exit 2
        ;;
esac

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
