#!/usr/bin/env python3
"""The layering check on small trees made here: what it lets through, what it
refuses, and that each refusal names the file, line, include and rule."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layering  # noqa: E402

# A tree of three layers: app -> lib -> base, with a facade header in lib.
BASE_TREE = {
    "base/README.md": "# base\n\nMay include: nothing outside this folder.\n",
    "base/clock.h": "#pragma once\n",
    "lib/README.md": "# lib\n\nMay include: `base/`.\nIts tests may also include: `app/`.\n",
    "lib/facade.h": '#include "base/clock.h"\n',
    "lib/inner.h": '#include "facade.h"\n',
    "app/README.md": "# app\n\nMay include: `lib/facade.h`, `base/`.\n"
                     "Its main.cpp may also include: `front/`.\n",
    "app/app.cpp": '#include "lib/facade.h"\n#include <vector>\n#include "app/app.h"\n',
    "app/app.h": "#pragma once\n",
    "front/README.md": "# front\n\nMay include: `lib/facade.h`.\n",
    "front/run.h": "#pragma once\n",
    "app/main.cpp": '#include "front/run.h"\n',
}


def make_tree(root, files):
    for name, text in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


class LayeringTest(unittest.TestCase):
    def problems(self, changes):
        files = dict(BASE_TREE)
        files.update(changes)
        files = {k: v for k, v in files.items() if v is not None}
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, files)
            return check_layering.check(root)[1]

    def test_a_tree_that_keeps_its_rules_passes(self):
        self.assertEqual(self.problems({}), [])

    def test_refused_includes_name_file_line_include_and_rule(self):
        cases = [
            # An upward include.
            ("base/clock.cpp", '#include "base/clock.h"\n#include "app/app.h"\n',
             'base/clock.cpp:2: #include "app/app.h" reaches app/',
             "May include: nothing outside this folder."),
            # A header of an allowed folder other than its facade.
            ("app/view.cpp", '#include "lib/inner.h"\n', 'app/view.cpp:1: #include "lib/inner.h"',
             "May include: `lib/facade.h`, `base/`."),
            # What the tests may include, the product may not.
            ("lib/lib.cpp", '#include "app/app.h"\n', 'lib/lib.cpp:1: #include "app/app.h"',
             "May include: `base/`."),
            # What main.cpp may include, the rest of its folder may not.
            ("app/other.cpp", '#include "front/run.h"\n', 'app/other.cpp:1:',
             "May include: `lib/facade.h`, `base/`."),
            # A generated header belongs to the folder its path names.
            ("base/fonts.cpp", '#include "generated/lib/fonts_data.h"\n',
             'base/fonts.cpp:1: #include "generated/lib/fonts_data.h" reaches lib/', "base/README.md"),
        ]
        for name, text, where, rule in cases:
            with self.subTest(name=name):
                problems = self.problems({name: text})
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(where, problems[0])
                self.assertIn(rule, problems[0])

    def test_allowed_by_the_wider_lines_and_own_folder(self):
        self.assertEqual(self.problems({
            "lib/lib_test.cpp": '#include "app/app.h"\n#include "lib/inner.h"\n',
            "lib/lib_test_support.h": '#include "app/app.h"\n',
            "base/generated_use.cpp": '#include "generated/base/table.h"\n#include "table.inc"\n',
        }), [])

    def test_folders_without_a_readable_rule_fail(self):
        cases = [
            ({"lib/README.md": None}, "lib/: no README.md"),
            ({"lib/README.md": "# lib\n\nIt may include base.\n"}, "lib/README.md: no 'May include:' line"),
            ({"lib/README.md": "# lib\n\nMay include: base/ and more.\n"}, "lib/README.md:3: cannot read"),
            ({"lib/README.md": "# lib\n\nMay include: `base/`, `gone/`.\n"}, "names `gone/`, which does not exist"),
            ({"new/x.c": "int x;\n"}, "new/: no README.md"),
        ]
        for changes, message in cases:
            with self.subTest(message=message):
                problems = self.problems(changes)
                self.assertTrue(any(message in p for p in problems), problems)

    def test_build_trees_and_folders_without_sources_are_not_checked(self):
        self.assertEqual(self.problems({
            "build/CMakeCache.txt": "",
            "build/generated/x.h": '#include "app/app.h"\n',
            "docs/notes.md": "no sources here\n",
        }), [])


if __name__ == "__main__":
    unittest.main()
