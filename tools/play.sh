#!/usr/bin/env bash
# Sets up what playing needs (compiler, CMake, SDL2, libpng, CLI11), builds retrace and plays
# the demo in a window; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install_deps.sh play
# Configured once; a later build runs CMake again by itself when a CMakeLists.txt changed.
if [ ! -f build/play/CMakeCache.txt ]; then
    command -v ffmpeg >/dev/null ||
        echo "play.sh: to record videos (--record) as well, install ffmpeg: apt-get install ffmpeg"
    cmake --preset play >/dev/null
    cmake --build --preset play --parallel "$(nproc)"
else
    cmake --build --preset play --parallel "$(nproc)" >/dev/null
fi
exec build/play/retrace "$@"
