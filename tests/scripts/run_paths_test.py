#!/usr/bin/env python3
"""scripts/play and scripts/sandbox start their program inside the demo world,
yet the files after --input and --shot are named from the folder the script
was started in. Each script runs from a copy of scripts/ whose setup step,
cmake and programs are stand-ins that record what they were given."""
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

SOURCE = os.environ.get("VI_SOURCE_DIR") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

# Writes its working folder and arguments, one a line, to $VI_RECORD.
RECORDER = '#!/bin/sh\n{ pwd; for a in "$@"; do echo "$a"; done; } > "$VI_RECORD"\n'


def executable(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


class RunPaths(unittest.TestCase):
    def setUp(self):
        self.tmp = os.path.realpath(tempfile.mkdtemp(prefix="vi-run-paths-"))
        root = os.path.join(self.tmp, "repo")
        os.makedirs(os.path.join(root, "scripts"))
        for name in ("play", "sandbox", "common.sh"):
            shutil.copy(os.path.join(SOURCE, "scripts", name), os.path.join(root, "scripts", name))
        executable(os.path.join(root, "scripts", "setup"), "#!/bin/sh\nexit 0\n")
        self.build = os.path.join(self.tmp, "build")
        for program in ("vesk", "sandbox"):
            executable(os.path.join(self.build, "bin", program), RECORDER)
        executable(os.path.join(self.build, "bin", "demo-content"), "#!/bin/sh\nexit 0\n")
        # cmake configures and builds nothing here.
        executable(os.path.join(self.tmp, "stand-ins", "cmake"), "#!/bin/sh\nexit 0\n")
        self.root = root
        self.start = os.path.join(self.tmp, "start", "here")
        os.makedirs(self.start)

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def run_script(self, script, args):
        record = os.path.join(self.tmp, "record")
        env = dict(os.environ, VI_BUILD_DIR=self.build, VI_RECORD=record, VI_JOBS="1",
                   PATH=os.path.join(self.tmp, "stand-ins") + os.pathsep + os.environ.get("PATH", ""))
        r = subprocess.run(["bash", os.path.join(self.root, "scripts", script)] + args, cwd=self.start, env=env,
                           capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        with open(record) as f:
            return f.read().splitlines()

    def test_files_are_named_from_where_the_script_started(self):
        demo = os.path.join(self.build, "demo")
        cases = [
            (["--input", "road.input", "--frames", "5"], ["--input", os.path.join(self.start, "road.input"),
                                                          "--frames", "5"]),
            (["--shot", "../pics/last.png", "--headless"], ["--shot", os.path.join(self.tmp, "start", "pics",
                                                                                   "last.png"), "--headless"]),
            (["--input", "/abs/a.input", "--shot", "b.png"], ["--input", "/abs/a.input", "--shot",
                                                              os.path.join(self.start, "b.png")]),
            (["--frames", "60"], ["--frames", "60"]),
        ]
        for script in ("play", "sandbox"):
            for args, expected in cases:
                with self.subTest(script=script, args=args):
                    seen = self.run_script(script, args)
                    self.assertEqual(os.path.realpath(seen[0]), os.path.realpath(demo), "runs in the demo world")
                    self.assertEqual(seen[1:], expected)


if __name__ == "__main__":
    unittest.main()
