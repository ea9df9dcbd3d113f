#!/usr/bin/env python3
"""scripts/check-layers on two small trees: one with includes pointing up a
floor (each refused with its file and line), one whose includes all point
down or across (accepted)."""
import os
import subprocess
import sys
import unittest

SOURCE = os.environ.get("VI_SOURCE_DIR") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCRIPT = os.path.join(SOURCE, "scripts", "check-layers")
FIXTURES = os.path.join(SOURCE, "tests", "fixtures", "layers")


def run(tree):
    return subprocess.run([sys.executable, SCRIPT, os.path.join(FIXTURES, tree)], capture_output=True, text=True,
                          timeout=60)


class CheckLayers(unittest.TestCase):
    def test_upward_includes_are_refused_with_file_and_line(self):
        r = run("upward")
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        refused = sorted(line.split(": includes")[0] for line in r.stdout.splitlines())
        # base -> shell, and a relative include from the world up to the
        # shell; the world's own cross include (map -> character) and the
        # shell's include of base are not refused.
        self.assertEqual(refused, ["base/Clock.cpp:3", "character/Character.h:3"], r.stdout)
        self.assertIn('base/Clock.cpp:3: includes "shell/Game.h" (shell) from the base floor', r.stdout)
        self.assertIn("2 upward include(s) refused", r.stderr)

    def test_a_tree_whose_includes_point_down_or_across_passes(self):
        r = run("clean")
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual([l for l in r.stdout.splitlines() if ": includes" in l], [])

    def test_a_missing_tree_is_an_error_not_a_pass(self):
        r = run("no-such-tree")
        self.assertEqual(r.returncode, 2, r.stdout + r.stderr)


if __name__ == "__main__":
    unittest.main()
