#!/usr/bin/env python3
"""Checks that every include in the source tree points down the layers, never up."""
import re
import sys
from pathlib import Path

# The layers, top first. A path ending in "/" is a folder; the longest match places a file.
# A file may include its own layer and those below it.
LAYERS = (
    ("the program", ("host/main.cpp",)),
    ("the front ends and outputs",
     ("host/window/", "host/record/", "host/shots/", "host/web/", "host/desktop/")),
    ("the safe output files", ("host/output/",)),
    ("study mode and the front-end router", ("host/study/",)),
    ("the host core", ("host/core/",)),
    ("the driver's sequence and storage",
     ("driver/sequence.cpp", "driver/demo_storage.hpp", "driver/demo_state.hpp", "driver/demo.hpp",
      "driver/scene_table.hpp")),
    ("effects", ("effects/",)),
    ("primitives", ("primitives/",)),
    ("the demo's shared base", ("driver/exit_path.hpp", "driver/exit_path.cpp", "driver/scene_state.hpp")),
    ("data", ("data/",)),
    ("the machine", ("platform/",)),
)

# Layers that build everywhere, the browser too: no desktop library and no POSIX call.
PORTABLE_FROM = "study mode and the front-end router"
FORBIDDEN_SYSTEM = re.compile(r"(unistd|fcntl|spawn|dlfcn|pthread|png|SDL\w*)\.h$|^sys/")

SOURCE_SUFFIXES = (".cpp", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def layer_of(path):
    """The index in LAYERS of the file at `path` (relative, with "/"), or None."""
    best, best_length = None, -1
    for index, (_, patterns) in enumerate(LAYERS):
        for pattern in patterns:
            matches = path.startswith(pattern) if pattern.endswith("/") else path == pattern
            if matches and len(pattern) > best_length:
                best, best_length = index, len(pattern)
    return best


def folders():
    return sorted({pattern.split("/")[0] for _, patterns in LAYERS for pattern in patterns})


def check(root):
    problems = []
    portable = [name for name, _ in LAYERS].index(PORTABLE_FROM)
    for folder in folders():
        for file in sorted((root / folder).rglob("*")):
            if file.suffix not in SOURCE_SUFFIXES:
                continue
            path = file.relative_to(root).as_posix()
            own = layer_of(path)
            if own is None:
                problems.append(f"{path}: in no layer; place it in the table in tools/check_layers.py")
                continue
            lines = file.read_text(encoding="utf-8").splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quoted, target = match.group(1) == '"', match.group(2)
                if quoted:
                    theirs = layer_of(target)
                    if theirs is not None and theirs < own:
                        problems.append(f'{path}:{number}: includes "{target}" from {LAYERS[theirs][0]}, '
                                        f"above {LAYERS[own][0]}")
                elif own >= portable and FORBIDDEN_SYSTEM.search(target):
                    problems.append(f"{path}:{number}: includes <{target}>, which {LAYERS[own][0]} "
                                    "may not use")
    return problems


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    problems = check(root)
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"layering: {len(problems)} include(s) break the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
