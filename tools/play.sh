#!/usr/bin/env bash
# Sets up a fresh machine, builds retrace and plays the demo in a window.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install_deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target retrace
exec build/release/retrace "$@"
