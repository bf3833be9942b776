#!/usr/bin/env bash
# Sets up a fresh machine, then builds and runs every test: a release build and a sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install_deps.sh
for preset in release asan; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
