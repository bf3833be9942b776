#!/usr/bin/env python3
"""Rewrites the page's sizes in README.md from a built site (default build/web/site)."""
import gzip
import pathlib
import re
import sys


def kilobytes(size):
    return f"{round(size / 1000):,} KB"


def sizes(site):
    def plain_and_gzipped(name):
        data = (site / name).read_bytes()
        return len(data), len(gzip.compress(data, 9, mtime=0))

    js, js_gz = plain_and_gzipped("index.js")
    wasm, wasm_gz = plain_and_gzipped("index.wasm")
    single, single_gz = plain_and_gzipped("retrace-single.html")
    return (f"`index.js` {kilobytes(js)}, {kilobytes(js_gz)} gzipped, `index.wasm` {kilobytes(wasm)}, "
            f"{kilobytes(wasm_gz)} gzipped; `retrace-single.html` {kilobytes(single)}, "
            f"{kilobytes(single_gz)} gzipped")


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    site = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "build/web/site"
    readme = root / "README.md"
    text = readme.read_text()
    block = re.compile(r"(<!-- page sizes: tools/readme_page_sizes.py -->\n).*?(\n<!-- end of page sizes -->)",
                       re.S)
    if not block.search(text):
        sys.exit("README.md has no page sizes block to rewrite")
    readme.write_text(block.sub(lambda m: m.group(1) + sizes(site) + "." + m.group(2), text))


if __name__ == "__main__":
    main()
