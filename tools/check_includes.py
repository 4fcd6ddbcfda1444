#!/usr/bin/env python3
"""Checks that includes between the source folders run one way.

The folders, lowest first: platform, ecs, assets, then one tier of input,
physics, audio and render, then reflection, logic, game, editor and app. A
file under the source root may include only its own tier and lower ones, and
the folders of one tier may include each other only without a circle (input
may include render, but then render not input). Every
`#include "<folder>/..."` naming a known folder is checked; other includes
(system headers, files beside the source) are not. Prints one line per
upward include, "file:line: folder -> folder", and one per circle, "include
circle: a -> b -> a (file:line, ...)", and exits with 1 when there is any.

Usage: check_includes.py [source root]   (default: src/ beside tools/)
"""
import os
import re
import sys

TIERS = [["platform"], ["ecs"], ["assets"], ["input", "physics", "audio", "render"],
         ["reflection"], ["logic"], ["game"], ["editor"], ["app"]]
TIER_OF = {folder: rank for rank, folders in enumerate(TIERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([A-Za-z0-9_]+)/')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def folder_includes(root):
    """Yields (path, line number, own folder, included folder) for each include of another known folder."""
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
                        if target in TIER_OF and target != folder:
                            yield path, number, folder, target


def upward_includes(root):
    """Yields (path, line number, own folder, included folder) for each upward include."""
    for path, number, folder, target in folder_includes(root):
        if TIER_OF[target] > TIER_OF[folder]:
            yield path, number, folder, target


def include_circles(root):
    """Yields (folders of the circle, first include of each step) for each circle among folders of one tier."""
    edges = {}
    for path, number, folder, target in folder_includes(root):
        if TIER_OF[target] == TIER_OF[folder]:
            edges.setdefault(folder, {}).setdefault(target, (path, number))
    seen = set()
    for start in sorted(edges):
        # Depth first from each folder; a path back to the start is a circle.
        stack = [(start, [start])]
        while stack:
            here, trail = stack.pop()
            for there in sorted(edges.get(here, {}), reverse=True):
                if there == start:
                    key = frozenset(trail)
                    if key not in seen:
                        seen.add(key)
                        steps = trail + [start]
                        yield steps, [edges[a][b] for a, b in zip(steps, steps[1:])]
                elif there not in trail and there > start:
                    stack.append((there, trail + [there]))


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    if not os.path.isdir(root):
        print("check_includes: no source folder at %s" % root, file=sys.stderr)
        return 2
    faults = 0
    for path, number, folder, target in upward_includes(root):
        print("%s:%d: %s -> %s (upward include)" % (os.path.relpath(path), number, folder, target))
        faults += 1
    circles = 0
    for steps, places in include_circles(root):
        where = ", ".join("%s:%d" % (os.path.relpath(path), number) for path, number in places)
        print("include circle: %s (%s)" % (" -> ".join(steps), where))
        circles += 1
    if faults:
        print("check_includes: %d upward include(s)" % faults)
    if circles:
        print("check_includes: %d include circle(s)" % circles)
    return 1 if faults or circles else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
