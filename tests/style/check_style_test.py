#!/usr/bin/env python3
"""scripts/check-style on throwaway repositories: a main branch whose old code
does not match .clang-format, and branches off it whose changes do or do not
match, with short and long commit subjects."""
import os
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("VI_SOURCE_DIR") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCRIPT = os.path.join(SOURCE, "scripts", "check-style")
ENV = dict(os.environ, GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@t", GIT_COMMITTER_NAME="t",
           GIT_COMMITTER_EMAIL="t@t", GIT_CONFIG_GLOBAL=os.devnull, GIT_CONFIG_NOSYSTEM="1")

# Old code on main, badly formatted: a change elsewhere must not be charged for it.
OLD = "int  old( int a ){return a;}\n\nint kept() { return 1; }\n"
BAD = "int  added( int a ){return a;}\n"
GOOD = "int added(int a) { return a; }\n"


class Repo:
    def __init__(self, root):
        self.root = root
        self.git("init", "-q", "-b", "main")
        self.write(".clang-format", "BasedOnStyle: Google\nColumnLimit: 120\n")
        self.write("game/Old.cpp", OLD)
        self.write("tests/fixtures/Data.cpp", BAD)
        self.commit("Old code")

    def git(self, *args):
        return subprocess.run(["git", "-C", self.root, *args], check=True, capture_output=True, text=True, env=ENV)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)

    def read(self, path):
        with open(os.path.join(self.root, path)) as f:
            return f.read()

    def commit(self, message):
        self.git("add", "-A")
        self.git("commit", "-q", "-m", message)

    def check(self, *args):
        return subprocess.run([sys.executable, SCRIPT, "-C", self.root, *args], capture_output=True, text=True,
                              env=ENV, timeout=60)


class CheckStyle(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.repo = Repo(self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def branch(self, files, message):
        self.repo.git("checkout", "-q", "-b", "work")
        for path, text in files.items():
            self.repo.write(path, text)
        self.repo.commit(message)

    def test_a_badly_formatted_change_and_a_long_subject_are_refused(self):
        self.branch({"game/Old.cpp": OLD + BAD}, "A subject that goes on and on well past the line any reader "
                    "wants to see in a log")
        r = self.repo.check()
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn("game/Old.cpp: changed lines do not match", r.stderr)
        self.assertIn("subject of 81 characters", r.stderr)
        # The diff shows the changed line only, not the old code above it.
        self.assertIn("-" + BAD + "+" + GOOD, r.stdout)
        self.assertNotIn("-int  old", r.stdout)

    def test_changes_that_match_pass_even_beside_old_unformatted_code(self):
        # A change next to old code, a pure move of an unformatted file, a
        # body after a blank line, and the fixtures (never checked).
        self.repo.git("checkout", "-q", "-b", "work")
        os.makedirs(os.path.join(self.repo.root, "moved"))
        self.repo.git("mv", "game/Old.cpp", "moved/Old.cpp")
        self.repo.write("moved/Old.cpp", OLD + GOOD)
        self.repo.write("tests/fixtures/Data.cpp", BAD + BAD)
        self.repo.commit("Add a function beside the old one\n\nWhy it is there.")
        r = self.repo.check()
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_each_fault_on_its_own_is_refused(self):
        cases = [
            ("uncommitted", {}, "game/Old.cpp: changed lines"),
            ("new file not added", {}, "game/New.cpp: changed lines"),
            ("body without a blank line", {"game/Old.cpp": OLD + GOOD}, "no blank line between the subject"),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                self.tearDown()
                self.setUp()
                if name == "body without a blank line":
                    self.branch(files, "Short subject\nbody right below it")
                elif name == "uncommitted":
                    self.repo.write("game/Old.cpp", OLD + BAD)  # still on main: the working tree counts
                else:
                    self.repo.write("game/New.cpp", BAD)
                r = self.repo.check()
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                self.assertIn(expected, r.stderr)

    def test_main_itself_with_no_changes_passes(self):
        # A clean clone in CI: main with old commits of any subject and code.
        self.repo.write("game/Old.cpp", OLD + BAD)
        self.repo.commit("An old subject from before the rule, long enough to break it twice over when counted")
        r = self.repo.check()
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_the_base_is_where_the_branch_left_origin_main(self):
        # origin/main wins over a local main that moved on: the branch's
        # commits are measured from where it left the remote's main.
        start = self.repo.git("rev-parse", "HEAD").stdout.strip()
        self.repo.git("update-ref", "refs/remotes/origin/main", start)
        self.branch({"game/Old.cpp": OLD + BAD}, "Bad change")
        self.repo.git("branch", "-f", "main", "work")
        r = self.repo.check()
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        self.assertIn("game/Old.cpp: changed lines", r.stderr)

    def test_fix_formats_only_the_changed_lines(self):
        self.branch({"game/Old.cpp": OLD + BAD}, "Bad change")
        r = self.repo.check("--fix")
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual(self.repo.read("game/Old.cpp"), OLD + GOOD)
        self.assertEqual(self.repo.check().returncode, 0)


if __name__ == "__main__":
    unittest.main()
