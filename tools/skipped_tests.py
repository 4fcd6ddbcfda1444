#!/usr/bin/env python3
"""Lists the tests a run skipped, each with its reason, from the run's results.

Every test process writes GoogleTest XML results into one folder
(tools/test_shards.py); ctest shows a process that skipped tests as skipped,
but only this list names the tests and says why. It prints

    Skipped tests (2):
      Suite.Name: the reason the test gave
      Other.Test: no display for a GL window   <- ./test.sh provides a display

or "No test was skipped." when none was.

A test that skipped and also failed (a skip in its body, then a failure in
its tear-down, or the other way round: GoogleTest records both) failed: it is
not listed as skipped but under "Failed tests", with the place of its first
failure. That failure already fails the run through ctest.

A test that skips for want of something ./test.sh provides (a display: the
Xvfb server it starts; the game binary: built with the tests; a sound device:
OpenAL's null driver; the C library's allocator: the heap-retention tests
build without the sanitizers, whose allocator refuses its options) did not
run where it should have, so the list then ends with a line naming how many,
and the exit code is 1. Other reasons (a kernel without huge pages on
request) are listed and pass.

Usage: skipped_tests.py RESULTS_FOLDER
"""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

# What ./test.sh provides, and how a skip reason that wants it reads.
PROVIDED = [
    ("a display", re.compile(r"\bdisplay\b", re.IGNORECASE)),
    ("the game binary", re.compile(r"\bgame binary\b", re.IGNORECASE)),
    ("a sound device", re.compile(r"\b(mixing|sound) device\b", re.IGNORECASE)),
    ("the C library's allocator", re.compile(r"\ballocator refuses\b", re.IGNORECASE)),
]


def message_lines(element):
    """The first line of a <skipped> or <failure> message ("file:line"), and the rest (None when
    the message has one line)."""
    message = element.get("message") or (element.text or "")
    first, newline, rest = message.partition("\n")
    return first.strip(), rest.strip() if newline else None


def reason_of(skipped):
    """The reason a <skipped> element gives: its message less the "file:line" first line."""
    first, rest = message_lines(skipped)
    return (first if rest is None else rest) or "no reason given"


def test_outcomes(folder):
    """Returns sorted (full test name, reason) pairs of every test in the folder's results that
    skipped and did not fail, and sorted (full test name, place of its first failure) pairs of
    every test that failed."""
    skipped, failed = set(), set()
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".xml"):
            continue
        try:
            root = ElementTree.parse(os.path.join(folder, name)).getroot()
        except ElementTree.ParseError as error:
            print("skipped_tests: cannot read %s: %s" % (name, error), file=sys.stderr)
            continue
        for case in root.iter("testcase"):
            test = "%s.%s" % (case.get("classname"), case.get("name"))
            failure, skip = case.find("failure"), case.find("skipped")
            if failure is not None:
                failed.add((test, message_lines(failure)[0] or "no place given"))
            elif skip is not None:
                skipped.add((test, reason_of(skip)))
    return sorted(skipped), sorted(failed)


def wanted(reason):
    """What ./test.sh provides that the reason says was missing, or None."""
    return next((thing for thing, pattern in PROVIDED if pattern.search(reason)), None)


def print_skipped(tests):
    """Prints the skip list; returns how many skipped for want of what ./test.sh provides."""
    if not tests:
        print("No test was skipped.")
        return 0
    print("Skipped tests (%d):" % len(tests))
    lost = 0
    for test, reason in tests:
        thing = wanted(reason)
        lost += thing is not None
        print("  %s: %s%s" % (test, reason, "   <- ./test.sh provides %s" % thing if thing else ""))
    return lost


def main(argv):
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print("usage: skipped_tests.py RESULTS_FOLDER", file=sys.stderr)
        return 2
    skipped, failed = test_outcomes(argv[1])
    lost = print_skipped(skipped)
    if failed:
        print("Failed tests (%d):" % len(failed))
        for test, place in failed:
            print("  %s: failed at %s" % (test, place))
    if lost:
        print("skipped_tests: %d test(s) skipped for want of what ./test.sh provides" % lost)
    return 1 if lost else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
