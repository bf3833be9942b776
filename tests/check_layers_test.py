#!/usr/bin/env python3
"""The layering check passes a tree that points down and names what points up."""
import subprocess
import sys
import unittest
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
FIXTURES = SOURCE / "tests" / "fixtures" / "layers"


def check(tree):
    return subprocess.run([sys.executable, str(SOURCE / "tools" / "check_layers.py"), str(tree)],
                          capture_output=True, text=True, check=False)


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_that_points_down_passes(self):
        for tree in (FIXTURES / "clean", SOURCE):
            with self.subTest(tree=tree.name):
                result = check(tree)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "")

    def test_an_upward_include_fails_naming_the_file_and_the_include(self):
        result = check(FIXTURES / "upward")
        self.assertEqual(result.returncode, 1)
        lines = result.stderr.splitlines()
        self.assertEqual(lines[0], 'platform/machine.hpp:3: includes "effects/fire.hpp" from effects, '
                                   "above the machine")
        self.assertEqual(len(lines), 2, result.stderr)

    def test_a_posix_header_below_the_front_ends_fails(self):
        result = check(FIXTURES / "posix")
        self.assertEqual(result.returncode, 1)
        self.assertIn("effects/fire.cpp:2: includes <sys/time.h>", result.stderr)
        self.assertIn("effects/fire.cpp:3: includes <unistd.h>", result.stderr)

    def test_a_file_in_no_layer_fails(self):
        result = check(FIXTURES / "unplaced")
        self.assertEqual(result.returncode, 1)
        self.assertIn("driver/study.hpp: in no layer", result.stderr)


if __name__ == "__main__":
    unittest.main()
