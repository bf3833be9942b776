#!/usr/bin/env bash
# Sets up a fresh machine, then builds and runs every test: a release build and a sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install_deps.sh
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
