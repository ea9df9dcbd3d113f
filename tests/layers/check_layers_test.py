#!/usr/bin/env python3
"""scripts/check-layers on small trees: one with includes pointing up a floor
(each refused with its file and line), one whose includes all point down or
across (accepted), and one including the system libraries that only the
platform floor may know."""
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
        # base -> shell, a relative include from the world up to the shell,
        # and services -> the world; the world's own cross include (map ->
        # character), services' include of base and the shell's include of
        # base are not refused.
        self.assertEqual(refused, ["base/Clock.cpp:3", "character/Character.h:3", "services/Config.h:3"],
                         r.stdout)
        self.assertIn('base/Clock.cpp:3: includes "shell/Game.h" (shell) from the base floor', r.stdout)
        self.assertIn('services/Config.h:3: includes "map/Map.h" (world) from the services floor', r.stdout)
        self.assertIn("3 upward include(s) refused", r.stderr)

    def test_a_tree_whose_includes_point_down_or_across_passes(self):
        r = run("clean")
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual([l for l in r.stdout.splitlines() if ": includes" in l], [])

    def test_platform_libraries_are_refused_outside_the_platform_floor(self):
        r = run("libraries")
        self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
        refused = sorted(r.stdout.splitlines())
        # platform/ includes every one of them freely; elsewhere each is
        # refused in angle brackets or quotes, while the standard headers
        # (<vector>, <stdexcept>, <sys/stat.h>, <sys/types.h>) and a comment
        # pass.
        expected = sorted([
            "base/Log.h:4: includes \"SDL_log.h\" (SDL) outside the platform floor",
            "map/Map.cpp:2: includes <SDL.h> (SDL) outside the platform floor",
            "map/Map.cpp:3: includes <SDL2/SDL_gamecontroller.h> (SDL) outside the platform floor",
            "map/Map.cpp:4: includes <GL/gl.h> (OpenGL) outside the platform floor",
            "map/Map.cpp:5: includes <epoxy/gl.h> (OpenGL) outside the platform floor",
            "map/Map.cpp:6: includes <EGL/egl.h> (OpenGL) outside the platform floor",
            "map/Map.cpp:7: includes <KHR/khrplatform.h> (OpenGL) outside the platform floor",
            "map/Map.cpp:8: includes <FAudio.h> (FAudio) outside the platform floor",
            "map/Map.cpp:9: includes <stb_image.h> (stb) outside the platform floor",
            "map/Map.cpp:10: includes <sqlite3.h> (SQLite) outside the platform floor",
            "map/Map.cpp:11: includes <hiredis/hiredis.h> (the network) outside the platform floor",
            "services/Store.h:2: includes <sqlite3ext.h> (SQLite) outside the platform floor",
        ] + [
            # Sockets, waiting on them and the resolver: the network client is
            # the platform's own.
            f"online/Net.cpp:{line}: includes {written} (the network) outside the platform floor"
            for line, written in enumerate(["<sys/socket.h>", "<netdb.h>", "<arpa/inet.h>", '"netinet/tcp.h"',
                                            "<poll.h>", "<sys/poll.h>", "<sys/select.h>", "<sys/epoll.h>",
                                            "<sys/un.h>", "<net/if.h>", "<ifaddrs.h>", "<resolv.h>"], 3)
        ])
        self.assertEqual(refused, expected, r.stdout)
        self.assertIn("24 include(s) of platform libraries refused", r.stderr)
        self.assertNotIn("upward", r.stderr)

    def test_a_missing_tree_is_an_error_not_a_pass(self):
        r = run("no-such-tree")
        self.assertEqual(r.returncode, 2, r.stdout + r.stderr)


if __name__ == "__main__":
    unittest.main()
