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

Three things would let an include slip past that order, and each is a fault
too: an include that climbs out of its folder ("../"), which names no folder
the order can judge; an include of a source folder in angle brackets
(`<ecs/ecs.h>`), which the compiler may take from elsewhere and the check
does not read; and a folder of the source root that has no place in the
order, whose files nobody checks.

Usage: check_includes.py [source root]   (default: src/ beside tools/)
"""

import os
import re
import sys

TIERS = [["platform"], ["ecs"], ["assets"], ["input", "physics", "audio", "render"],
         ["reflection"], ["logic"], ["game"], ["editor"], ["app"]]
TIER_OF = {folder: rank for rank, folders in enumerate(TIERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([A-Za-z0-9_]+)/')
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]*)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def source_folders(root):
    """The folders directly under the source root, sorted."""
    return [name for name in sorted(os.listdir(root)) if os.path.isdir(os.path.join(root, name))]


def source_lines(root):
    """Yields (path, line number, own folder, line) for each line of the source files of the ordered folders."""
    for folder in source_folders(root):
        if folder not in TIER_OF:
            continue
        for directory, subdirs, files in os.walk(os.path.join(root, folder)):
            subdirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        yield path, number, folder, line


def folder_includes(root):
    """Yields (path, line number, own folder, included folder) for each include of another known folder."""
    for path, number, folder, line in source_lines(root):
        match = INCLUDE.match(line)
        target = match and match.group(1)
        if target in TIER_OF and target != folder:
            yield path, number, folder, target


def misformed_includes(root):
    """Yields (path, line number, included path, why) for each include that climbs out with "../" or
    names a source folder in angle brackets."""
    own_folders = set(TIER_OF) | set(source_folders(root))
    for path, number, _, line in source_lines(root):
        match = ANY_INCLUDE.match(line)
        if not match:
            continue
        bracket, included = match.groups()
        shown = "<%s>" % included if bracket == "<" else '"%s"' % included
        parts = included.split("/")
        if ".." in parts:
            yield path, number, shown, "climbs out of its folder; include from the source root"
        elif bracket == "<" and len(parts) > 1 and parts[0] in own_folders:
            yield path, number, shown, "names a source folder in angle brackets; use quotes"


def unordered_folders(root):
    """Yields each folder of the source root that has no place in the include order."""
    for folder in source_folders(root):
        if folder not in TIER_OF:
            yield folder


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
    unordered = 0
    for folder in unordered_folders(root):
        print("%s: folder not in the include order" % folder)
        unordered += 1
    misformed = 0
    for path, number, included, why in misformed_includes(root):
        print("%s:%d: %s %s" % (os.path.relpath(path), number, included, why))
        misformed += 1
    faults = 0
    for path, number, folder, target in upward_includes(root):
        print("%s:%d: %s -> %s (upward include)" % (os.path.relpath(path), number, folder, target))
        faults += 1
    circles = 0
    for steps, places in include_circles(root):
        where = ", ".join("%s:%d" % (os.path.relpath(path), number) for path, number in places)
        print("include circle: %s (%s)" % (" -> ".join(steps), where))
        circles += 1
    if unordered:
        print("check_includes: %d folder(s) not in the include order" % unordered)
    if misformed:
        print("check_includes: %d misformed include(s)" % misformed)
    if faults:
        print("check_includes: %d upward include(s)" % faults)
    if circles:
        print("check_includes: %d include circle(s)" % circles)
    return 1 if unordered or misformed or faults or circles else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
