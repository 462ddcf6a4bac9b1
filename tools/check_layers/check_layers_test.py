#!/usr/bin/env python3
"""The layer check on small trees: downward and own-folder includes pass, an
upward include fails and names the file, the line and both folders."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).with_name("check_layers.py")


def run_check(files: dict[str, str]) -> subprocess.CompletedProcess:
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        (root / "CMakeLists.txt").write_text(
            "foreach(dir tools platform store live shell)\n  add_subdirectory(${dir})\nendforeach()\n")
        for name, text in files.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)


class LayerCheck(unittest.TestCase):
    def test_downward_and_own_includes_pass(self):
        result = run_check({
            "store/kv.h": '#include "platform/app.h"\n#include "store/db.h"\n#include <vector>\n',
            "shell/main.cpp": '#include "live/feed.h"\n#include "store/kv.h"\n',
            "tests/any_test.cpp": '#include "shell/main.h"\n',
        })
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_upward_include_fails_with_its_place(self):
        result = run_check({
            "store/state.h": '#pragma once\n\n#include "live/live_state.h"\n',
            "platform/app.cpp": '  #  include "shell/setup.h"\n',
        })
        self.assertEqual(result.returncode, 1)
        self.assertIn("store/state.h:3: includes live/live_state.h, but live/ is above store/", result.stdout)
        self.assertIn("platform/app.cpp:1: includes shell/setup.h, but shell/ is above platform/", result.stdout)


if __name__ == "__main__":
    unittest.main()
