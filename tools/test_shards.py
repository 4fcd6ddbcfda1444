#!/usr/bin/env python3
"""Writes the ctest entries of one GoogleTest executable: a few shared shards.

Run after each build of a test executable. It lists the executable's tests and
writes a CMake file of add_test() lines that ctest includes:

- Tests matching an --own pattern (GoogleTest filter globs, "Suite.*") keep a
  process of their own, named "Suite.Name" as before; those that start
  processes, windows or X servers, and the long ones.
- Every other test runs in one of ceil(count / shard size) shards, each a
  single process of the executable with GoogleTest's own sharding variables
  (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX) and its order shuffled
  (GTEST_SHUFFLE). GoogleTest prints the seed; set GTEST_RANDOM_SEED in
  ctest's environment to repeat an order.
- Tests matching a --together pattern run as one process of their own, named
  after the pattern's suite: a suite whose costly set-up its tests share.
- --cost GLOB=N gives the matching own-process tests ctest's COST, so the long
  ones start first.
- --timeout GLOB=N gives the matching own-process tests ctest's TIMEOUT, for
  the few whose run on a busy machine can outlast the default timeout ctest
  is given (its --timeout applies to the entries without one).

Each process writes its per-test results as GoogleTest XML under --results and
names every failing test on the console. A process in which no test failed but
some skipped exits with SKIPPED_EXIT_CODE (the test programs' main, see
tests/support/test_run.h), which each entry declares as its SKIP_RETURN_CODE:
ctest then shows it as skipped, never as passed, and the names of the skipped
tests with their reasons are in the results (tools/skipped_tests.py lists them).

Usage: test_shards.py --exe PATH --name test_x --out FILE --workdir DIR
                      [--results DIR] [--shard-size 30] [--own GLOB]...
                      [--together GLOB]...
                      [--cost GLOB=N]... [--timeout GLOB=N]... [--env KEY=VALUE]...
"""
import argparse
import fnmatch
import math
import os
import subprocess
import sys

# The exit code of a test process that skipped tests and failed none; also in
# tests/support/test_run.h.
SKIPPED_EXIT_CODE = 77


def list_tests(exe, workdir):
    """Returns the full names of the executable's tests in their declared order."""
    out = subprocess.run([exe, "--gtest_list_tests"], cwd=workdir, capture_output=True, text=True,
                         timeout=300, check=True).stdout
    names, suite = [], None
    for line in out.splitlines():
        if not line.strip() or line.startswith("Running main()"):
            continue
        text = line.split("#", 1)[0].rstrip()
        if not line.startswith(" "):
            suite = text.strip()
        elif suite is not None:
            names.append(suite + text.strip())
    return names


def quote(text):
    return "[==[" + text + "]==]"


def env_property(pairs):
    return quote(";".join(pairs).replace("]==]", ""))


def add_test(name, command, env, workdir, cost, timeout=None):
    lines = ["add_test(%s %s)" % (quote(name), " ".join(quote(part) for part in command))]
    props = "WORKING_DIRECTORY %s ENVIRONMENT %s SKIP_RETURN_CODE %d" % (quote(workdir), env_property(env),
                                                                         SKIPPED_EXIT_CODE)
    if cost:
        props += " COST %s" % cost
    if timeout:
        props += " TIMEOUT %s" % timeout
    lines.append("set_tests_properties(%s PROPERTIES %s)" % (quote(name), props))
    return lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--workdir", required=True)
    parser.add_argument("--results", default="")
    parser.add_argument("--shard-size", type=int, default=30)
    parser.add_argument("--own", action="append", default=[])
    parser.add_argument("--together", action="append", default=[])
    parser.add_argument("--cost", action="append", default=[])
    parser.add_argument("--timeout", action="append", default=[])
    parser.add_argument("--env", action="append", default=[])
    args = parser.parse_args()

    def pairs(items):
        return [(glob, value) for glob, _, value in (item.rpartition("=") for item in items)]

    costs = pairs(args.cost)
    timeouts = pairs(args.timeout)
    own_globs = args.own + [glob for glob, _ in costs + timeouts]

    def xml(test):
        if not args.results:
            return []
        return ["--gtest_output=xml:" + os.path.join(args.results, test.replace("/", "_") + ".xml")]

    lines = ["# Written by tools/test_shards.py after each build of %s." % args.name]
    try:
        names = list_tests(args.exe, args.workdir)
    except (subprocess.SubprocessError, OSError) as error:
        # The listing failed: one entry that runs the executable shows why.
        print("test_shards: cannot list the tests of %s: %s" % (args.exe, error), file=sys.stderr)
        lines += add_test(args.name + ".list", [args.exe, "--gtest_list_tests"], args.env, args.workdir, None)
        names = None
    if names is not None:
        groups = {}
        for glob in args.together:
            members = [n for n in names if fnmatch.fnmatchcase(n, glob)]
            if members:
                groups[glob] = members
        grouped = [n for members in groups.values() for n in members]
        own = [n for n in names if n not in grouped and any(fnmatch.fnmatchcase(n, g) for g in own_globs)]
        shared = [n for n in names if n not in own and n not in grouped]
        for glob, members in groups.items():
            test = glob.split(".", 1)[0]
            cost = next((value for g, value in costs if fnmatch.fnmatchcase(members[0], g)), None)
            lines += add_test(test, [args.exe, "--gtest_filter=" + ":".join(members)] + xml(test), args.env,
                              args.workdir, cost)
        for test in own:
            if test.split(".", 1)[1].startswith("DISABLED_") or test.startswith("DISABLED_"):
                continue
            cost = next((value for glob, value in costs if fnmatch.fnmatchcase(test, glob)), None)
            timeout = next((value for glob, value in timeouts if fnmatch.fnmatchcase(test, glob)), None)
            lines += add_test(test, [args.exe, "--gtest_filter=" + test] + xml(test), args.env, args.workdir, cost,
                              timeout)
        if shared:
            count = max(1, math.ceil(len(shared) / args.shard_size))
            apart = own + grouped
            exclude = ("--gtest_filter=-" + ":".join(apart)) if apart else "--gtest_filter=*"
            for index in range(count):
                test = "%s.shard%dof%d" % (args.name, index + 1, count)
                env = args.env + ["GTEST_TOTAL_SHARDS=%d" % count, "GTEST_SHARD_INDEX=%d" % index,
                                  "GTEST_SHUFFLE=1"]
                lines += add_test(test, [args.exe, exclude] + xml(test), env, args.workdir, None)
    text = "\n".join(lines) + "\n"
    old = open(args.out).read() if os.path.exists(args.out) else None
    if text != old:
        with open(args.out, "w") as out:
            out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
