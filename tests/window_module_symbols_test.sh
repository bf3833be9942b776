#!/bin/sh
# The window module is a thin device: it holds no symbol of the machine, the demo or the host.
# Usage: window_module_symbols_test.sh MODULE LIBRARY...
set -eu
module=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The project's own names, demangled; the standard library's instantiations may be anywhere.
ours() { nm -C --defined-only "$1" 2>/dev/null | sed -n 's/^[0-9a-f]* *[A-Za-z] //p' | grep 'retrace::' | sort -u; }

ours "$module" >"$work/module"
[ -s "$work/module" ] || { echo "FAIL: no symbol of the project read from $module"; exit 1; }
for library in "$@"; do
    ours "$library" >"$work/layer"
    [ -s "$work/layer" ] || { echo "FAIL: no symbol of the project read from $library"; exit 1; }
    comm -12 "$work/module" "$work/layer" >"$work/both"
    if [ -s "$work/both" ]; then
        echo "FAIL: $(basename "$module") holds $(wc -l <"$work/both") symbols of $(basename "$library"), such as:"
        head -n 5 "$work/both"
        exit 1
    fi
done
echo "$(basename "$module") holds nothing of the $# layers below the front ends"
