#!/usr/bin/env bash
# Installs the Debian packages retrace needs to build, test and record, where they are missing.
set -euo pipefail

packages=(build-essential cmake python3 clang-format-14 libsdl2-dev libpng-dev zlib1g-dev libcli11-dev
          libgtest-dev libbenchmark-dev ffmpeg xvfb libxtst6 imagemagick help2man man-db lintian
          desktop-file-utils appstream dpkg-dev emscripten chromium)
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
