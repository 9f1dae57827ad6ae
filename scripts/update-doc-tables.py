#!/usr/bin/env python3
"""Puts freshly measured tables into a page under docs/: every block
<!-- table:NAME --> ... <!-- /table:NAME --> read from standard input replaces
the block of the same name in the page. Input without such markers replaces
the block NAME given as second argument.

    scripts/run-bench.sh --markdown | scripts/update-doc-tables.py docs/performance.md
    build/tools/memory/nq-memory | scripts/update-doc-tables.py docs/memory.md memory-120bpm"""

import re
import sys

BLOCK = re.compile(r"<!-- table:([\w.-]+) -->\n(.*?)<!-- /table:\1 -->\n", re.S)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    page_path = sys.argv[1]
    text = sys.stdin.read()
    blocks = {m.group(1): m.group(2) for m in BLOCK.finditer(text)}
    if not blocks:
        if len(sys.argv) != 3:
            sys.exit("update-doc-tables.py: the input holds no table block; name the block to replace")
        blocks = {sys.argv[2]: text.strip("\n") + "\n"}

    with open(page_path) as f:
        page = f.read()
    missing = [name for name in blocks if f"<!-- table:{name} -->" not in page]
    if missing:
        sys.exit(f"update-doc-tables.py: {page_path} has no block named {', '.join(missing)}")

    page = BLOCK.sub(lambda m: f"<!-- table:{m.group(1)} -->\n{blocks.get(m.group(1), m.group(2))}"
                               f"<!-- /table:{m.group(1)} -->\n", page)
    with open(page_path, "w") as f:
        f.write(page)
    print(f"{page_path}: replaced {', '.join(sorted(blocks))}", file=sys.stderr)


if __name__ == "__main__":
    main()
