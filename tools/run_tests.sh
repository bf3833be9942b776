#!/usr/bin/env bash
# Sets up a fresh machine, then checks formatting and layers and builds and runs every test:
# a release build, a sanitizer build and a headless build without SDL2.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install_deps.sh
find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.hpp' \) -print0 |
    xargs -0 clang-format-14 --dry-run --Werror
python3 tools/check_layers.py .
# The WebAssembly build first: the release tests labelled web check it against the native program.
cmake --preset web
cmake --build --preset web
npm ci --prefix tests/web --no-audit --no-fund
for preset in release asan; do
    web_tests=OFF
    [ "$preset" = release ] && web_tests=ON
    cmake --preset "$preset" -DRETRACE_WEB_TESTS="$web_tests"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done

headless=build/headless
cmake -S . -B "$headless" -DCMAKE_BUILD_TYPE=Release -DRETRACE_WERROR=ON -DRETRACE_WINDOW=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON
cmake --build "$headless" -j8
ctest --test-dir "$headless" -j8 --output-on-failure
