"""The rerun in tools/fuzz_rerun.sh of the inputs that took too long under load, on stand-in fuzz programs.

A stand-in program takes libFuzzer's flags and an input file that says what to do: "burn S" uses S seconds
of processor time and ends well, "exit N" ends at once with status N, "kill" ends by SIGKILL. With
STAND_IN_START set it first burns that many seconds on every run, an empty input included (a program's own
start). Only an input whose run alone ends well within the limit may be filed as slow under load."""
import os
import re
import stat
import subprocess
import sys
import tempfile
import unittest

from tree_check import tool

RERUN = tool("fuzz_rerun.sh")
LIMIT = 1  # seconds of processor time one input may take

STAND_IN = """#!%s -S
import os, signal, sys, time
def burn(seconds):
    end = time.process_time() + seconds
    while time.process_time() < end:
        pass
burn(float(os.environ.get("STAND_IN_START", "0")))
with open(sys.argv[-1]) as given:
    words = given.read().split()
if words and words[0] == "burn":
    burn(float(words[1]))
elif words and words[0] == "exit":
    sys.exit(int(words[1]))
elif words and words[0] == "kill":
    os.kill(os.getpid(), signal.SIGKILL)
""" % sys.executable


def rerun(inputs, start_seconds=0.0):
    """Runs confirm_slow_inputs, under the options of tools/fuzz.sh, on an artifacts folder holding
    {file name: text} for the stand-in target "standin". Returns (the files left in the artifacts
    folder, the files moved to slow/standin/, the lines of slow.txt)."""
    with tempfile.TemporaryDirectory() as root:
        program = os.path.join(root, "fuzz_standin")
        with open(program, "w") as out:
            out.write(STAND_IN)
        os.chmod(program, os.stat(program).st_mode | stat.S_IXUSR)
        artifacts = os.path.join(root, "artifacts")
        os.mkdir(artifacts)
        for name, text in inputs.items():
            with open(os.path.join(artifacts, name), "w") as out:
                out.write(text)
        script = 'set -euo pipefail; source "$1"; shift; confirm_slow_inputs "$@"'
        env = dict(os.environ, STAND_IN_START=str(start_seconds))
        subprocess.run(["bash", "-c", script, "rerun", RERUN, "standin", program, str(LIMIT), artifacts, root],
                       check=True, env=env)
        slow_folder = os.path.join(root, "slow", "standin")
        slow = sorted(os.listdir(slow_folder)) if os.path.isdir(slow_folder) else []
        report = os.path.join(root, "slow.txt")
        lines = []
        if os.path.exists(report):
            with open(report) as text:
                lines = text.read().splitlines()
        return sorted(os.listdir(artifacts)), slow, lines


def slow_line(name):
    """The pattern of the slow.txt line of the input `name`."""
    return (r"standin: %s took [0-9.]+ s of processor time alone \(an empty input [0-9.]+ s\): "
            r"slow under load, no finding$" % re.escape(name))


class FuzzRerun(unittest.TestCase):
    def test_only_an_input_that_ends_well_within_the_limit_alone_is_filed_as_slow(self):
        left, slow, lines = rerun({
            "timeout-returns-at-once": "burn 0",
            "slow-unit-within-the-limit": "burn 0.3",
            "timeout-burns-past-the-limit": "burn %s" % (LIMIT + 0.3),
            "timeout-exits-non-zero": "exit 1",
            "slow-unit-exits-non-zero": "exit 77",
            "slow-unit-killed": "kill",
        })
        self.assertEqual(slow, ["slow-unit-within-the-limit", "timeout-returns-at-once"])
        self.assertEqual(left, ["slow-unit-exits-non-zero", "slow-unit-killed", "timeout-burns-past-the-limit",
                                "timeout-exits-non-zero"])
        self.assertEqual(len(lines), 2, lines)
        self.assertRegex(lines[0], slow_line("timeout-returns-at-once"))
        self.assertRegex(lines[1], slow_line("slow-unit-within-the-limit"))

    def test_the_programs_own_start_is_not_counted_against_the_input(self):
        # The start alone takes half the limit; with the input's own 0.6 s the run takes more than the limit.
        left, slow, lines = rerun({"timeout-slow-start": "burn 0.6"}, start_seconds=LIMIT / 2)
        self.assertEqual((left, slow), ([], ["timeout-slow-start"]))
        self.assertEqual(len(lines), 1, lines)
        self.assertRegex(lines[0], slow_line("timeout-slow-start"))

    def test_a_folder_without_slow_inputs_files_nothing(self):
        self.assertEqual(rerun({"crash-0123": "exit 1", "leak-4567": "burn 0"}),
                         (["crash-0123", "leak-4567"], [], []))


if __name__ == "__main__":
    unittest.main()
