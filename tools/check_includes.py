#!/usr/bin/env python3
"""Checks that includes between the source folders run one way.

The folders, lowest first: platform, ecs, then one tier of input, assets,
physics, audio and render (they may include each other), then reflection,
logic, game, editor and app. A file under the source root may include only
its own tier and lower ones. Every `#include "<folder>/..."` naming a known
folder is checked; other includes (system headers, files beside the source)
are not. Prints one line per upward include, "file:line: folder -> folder",
and exits with 1 when there is any.

Usage: check_includes.py [source root]   (default: src/ beside tools/)
"""
import os
import re
import sys

TIERS = [["platform"], ["ecs"], ["input", "assets", "physics", "audio", "render"],
         ["reflection"], ["logic"], ["game"], ["editor"], ["app"]]
TIER_OF = {folder: rank for rank, folders in enumerate(TIERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([A-Za-z0-9_]+)/')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def upward_includes(root):
    """Yields (path, line number, own folder, included folder) for each upward include."""
    for folder in sorted(os.listdir(root)):
        own = TIER_OF.get(folder)
        base = os.path.join(root, folder)
        if own is None or not os.path.isdir(base):
            continue
        for directory, subdirs, files in os.walk(base):
            subdirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        target = match and match.group(1)
                        if target in TIER_OF and TIER_OF[target] > own:
                            yield path, number, folder, target


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    if not os.path.isdir(root):
        print("check_includes: no source folder at %s" % root, file=sys.stderr)
        return 2
    faults = 0
    for path, number, folder, target in upward_includes(root):
        print("%s:%d: %s -> %s (upward include)" % (os.path.relpath(path), number, folder, target))
        faults += 1
    if faults:
        print("check_includes: %d upward include(s)" % faults)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
