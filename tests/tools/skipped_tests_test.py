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


def skipped_then_failed(name, skip_reason, skip_line, failure_line):
    """A <testcase> as GoogleTest writes one that recorded a skip and a failure, in the order of
    their lines (a skip in the body and a failure in the tear-down, or the other way round)."""
    skip = ('<skipped message="tests/app/x_test.cpp:%d&#x0A;%s"><![CDATA[tests/app/x_test.cpp:%d\n%s]]></skipped>'
            % (skip_line, skip_reason, skip_line, skip_reason))
    failure = ('<failure message="tests/app/x_test.cpp:%d&#x0A;Failed&#x0A;left state behind" type="">'
               "<![CDATA[tests/app/x_test.cpp:%d\nFailed\nleft state behind]]></failure>" % (failure_line, failure_line))
    body = skip + failure if skip_line < failure_line else failure + skip
    return '<testcase name="%s" classname="Suite" status="run" result="completed">%s</testcase>' % (name, body)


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
        self.assertEqual((code, output.splitlines()), (0, [
            "No test was skipped.",
            "Failed tests (1):",
            "  Suite.Fails: failed at x"]))

    def test_skipped_tests_of_every_process_are_listed_by_name_with_their_reasons(self):
        code, output = run_list({
            "test_platform.shard1of1.xml": results(case("Runs"), case("NoHugePages", "this kernel offers no huge pages")),
            "Suite.Alone.xml": results(case("Alone", "no gamepad event device to open")),
        })
        self.assertEqual(code, 0, output)
        self.assertEqual(output.splitlines(), [
            "Skipped tests (2):",
            "  Suite.Alone: no gamepad event device to open",
            "  Suite.NoHugePages: this kernel offers no huge pages"])

    def test_a_skip_for_want_of_what_the_script_provides_fails_the_run(self):
        cases = [
            ("no display for a GL window", "a display"),
            ("no display for a GL context", "a display"),
            ("game binary not built", "the game binary"),
            ("no mixing device here", "a sound device"),
            ("the allocator refuses glibc's malloc options", "the C library's allocator"),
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

    def test_a_test_that_skipped_and_failed_is_listed_as_failed_only(self):
        # Skips for want of a display, which would fail the run had they not failed.
        code, output = run_list({"test_app.shard2of3.xml": results(
            case("Runs"),
            skipped_then_failed("SkipThenFail", "no display for a GL window", 12, 30),
            skipped_then_failed("FailThenSkip", "no display for a GL context", 44, 40),
            case("Other", "this kernel offers no huge pages"))})
        self.assertEqual(code, 0, output)
        self.assertEqual(output.splitlines(), [
            "Skipped tests (1):",
            "  Suite.Other: this kernel offers no huge pages",
            "Failed tests (2):",
            "  Suite.FailThenSkip: failed at tests/app/x_test.cpp:40",
            "  Suite.SkipThenFail: failed at tests/app/x_test.cpp:30"])


if __name__ == "__main__":
    unittest.main()
