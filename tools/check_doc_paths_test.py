#!/usr/bin/env python3
"""The document path check on small trees made here."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_doc_paths  # noqa: E402

TREE = {
    "pc/sound/opl.cpp": "",
    "pc/rooms.h.in": "",
    "pc/README.md": "`sound/opl.cpp` and `pc/sound/opl.cpp`, `pc/sound/`, `pc/rooms.h`,\n"
                    "`pc/opl*.cpp`, `pc/{a,b}.h`, `pc/opl_bench`, `tools/x.py` (no such top folder)\n",
}


class DocPathsTest(unittest.TestCase):
    def problems(self, changes):
        files = dict(TREE)
        files.update(changes)
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
                with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                    f.write(text)
            return check_doc_paths.check(root)

    def test_existing_paths_patterns_programs_and_configured_files_pass(self):
        self.assertEqual(self.problems({}), [])

    def test_a_path_left_behind_by_a_move_is_named(self):
        problems = self.problems({"docs/a.md": "x\nthe chip is `pc/opl.cpp`, its room `pc/video/`.\n"})
        self.assertEqual(problems, ["docs/a.md:2: `pc/opl.cpp` names nothing",
                                    "docs/a.md:2: `pc/video/` names nothing"])


if __name__ == "__main__":
    unittest.main()
