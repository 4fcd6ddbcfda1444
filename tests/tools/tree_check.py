"""Runs one of the source-tree checks in tools/ on a small tree of a test's own."""
import os
import subprocess
import sys
import tempfile


def tool(name):
    """The path of tools/<name> beside this test folder."""
    return os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", name)


def run_on_tree(check, files):
    """Writes {relative path: text} under a fresh source root and runs `check` on it.

    Returns the check's exit code and what it printed."""
    with tempfile.TemporaryDirectory() as root:
        for relative, text in files.items():
            path = os.path.join(root, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as out:
                out.write(text)
        result = subprocess.run([sys.executable, check, root], capture_output=True, text=True, cwd=root)
        return result.returncode, result.stdout
