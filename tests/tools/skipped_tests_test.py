"""The list of skipped tests at the end of ./test.sh, on small result folders of its own."""
import os
import subprocess
import sys
import tempfile
import unittest

from tree_check import tool

LIST = tool("skipped_tests.py")


def case(name, skip_reason=None, failure=None):
    """One <testcase> of GoogleTest's XML, passed, skipped with a reason, or failed."""
    if skip_reason is not None:
        body = ('<skipped message="tests/app/x_test.cpp:12&#x0A;%s"><![CDATA[tests/app/x_test.cpp:12\n%s]]>'
                "</skipped>" % (skip_reason, skip_reason))
        return '<testcase name="%s" classname="Suite" status="run" result="skipped">%s</testcase>' % (name, body)
    if failure is not None:
        return ('<testcase name="%s" classname="Suite" status="run" result="completed">'
                '<failure message="%s"/></testcase>' % (name, failure))
    return '<testcase name="%s" classname="Suite" status="run" result="completed"/>' % name


def results(*cases):
    return '<?xml version="1.0"?>\n<testsuites><testsuite name="Suite">%s</testsuite></testsuites>\n' % "".join(cases)


def run_list(files):
    """Writes {file name: XML text} into a fresh results folder and lists its skipped tests."""
    with tempfile.TemporaryDirectory() as folder:
        for name, text in files.items():
            with open(os.path.join(folder, name), "w") as out:
                out.write(text)
        result = subprocess.run([sys.executable, LIST, folder], capture_output=True, text=True)
        return result.returncode, result.stdout


class SkipList(unittest.TestCase):
    def test_a_run_that_skipped_nothing_says_so(self):
        code, output = run_list({"test_ecs.shard1of2.xml": results(case("Runs"), case("Fails", failure="x")),
                                 "notes.txt": "not results"})
        self.assertEqual((code, output), (0, "No test was skipped.\n"))

    def test_skipped_tests_of_every_process_are_listed_by_name_with_their_reasons(self):
        code, output = run_list({
            "test_platform.shard1of1.xml": results(case("Runs"), case("NoHugePages", "this kernel offers no huge pages")),
            "Suite.Alone.xml": results(case("Alone", "the allocator refuses glibc's malloc options")),
        })
        self.assertEqual(code, 0, output)
        self.assertEqual(output.splitlines(), [
            "Skipped tests (2):",
            "  Suite.Alone: the allocator refuses glibc's malloc options",
            "  Suite.NoHugePages: this kernel offers no huge pages"])

    def test_a_skip_for_want_of_what_the_script_provides_fails_the_run(self):
        cases = [
            ("no display for a GL window", "a display"),
            ("no display for a GL context", "a display"),
            ("game binary not built", "the game binary"),
            ("no mixing device here", "a sound device"),
        ]
        for reason, wanted in cases:
            with self.subTest(reason=reason):
                code, output = run_list({"test_app.shard1of3.xml": results(case("Runs"), case("Lost", reason)),
                                         "test_render.xml": results(case("Other", "this kernel offers no huge pages"))})
                self.assertEqual(code, 1, output)
                self.assertEqual(output.splitlines(), [
                    "Skipped tests (2):",
                    "  Suite.Lost: %s   <- ./test.sh provides %s" % (reason, wanted),
                    "  Suite.Other: this kernel offers no huge pages",
                    "skipped_tests: 1 test(s) skipped for want of what ./test.sh provides"])


if __name__ == "__main__":
    unittest.main()
