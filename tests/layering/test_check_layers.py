#!/usr/bin/env python3
"""The architecture check on small trees of its own: it passes a tree that
keeps to its table and fails one that includes a room it may not use, whose
classes go in a circle across rooms or inside an acyclic room, that has a
folder the table does not name, or whose table goes in a circle."""
import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).with_name("check_layers.py")


class CheckLayers(unittest.TestCase):
    def tree(self, rooms, files):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        root = pathlib.Path(folder.name)
        (root / "cmake").mkdir()
        (root / "cmake" / "rooms.json").write_text(json.dumps({"rooms": rooms}))
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        return root

    def check(self, root):
        run = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)
        return run.returncode, [line for line in run.stdout.splitlines() if line.startswith("FAULT: ")]

    ROOMS = {"base": {"uses": []}, "model": {"uses": ["base"]}, "shell": {"uses": ["model", "base"]}}
    CLEAN = {
        "base/Text.h": "#pragma once\n",
        "base/Text.cpp": '#include "base/Text.h"\n',
        "model/Plan.h": '#pragma once\n#include "base/Text.h"\n',
        "model/Plan.cpp": '#include "model/Plan.h"\n#include "Step.h"\n',
        "model/Step.h": "#pragma once\n",
        "shell/App.cpp": '#include "model/Plan.h"\n#include "base/Text.h"\n',
        "tests/test_app.cpp": '#include "shell/App.h"\n',
    }

    def test_a_tree_that_keeps_to_its_table_passes(self):
        self.assertEqual(self.check(self.tree(self.ROOMS, self.CLEAN)), (0, []))

    def test_an_include_of_a_room_not_allowed_fails(self):
        files = dict(self.CLEAN, **{"model/Plan.cpp": '#include "model/Plan.h"\n#include "shell/Menu.h"\n',
                                    "shell/Menu.h": "#pragma once\n"})
        code, faults = self.check(self.tree(self.ROOMS, files))
        self.assertEqual(code, 1)
        self.assertEqual(faults, ["FAULT: model/Plan.cpp includes shell/Menu.h: model may not use shell"])

    def test_classes_in_a_circle_across_rooms_fail(self):
        files = dict(self.CLEAN, **{"base/Text.cpp": '#include "base/Text.h"\n#include "model/Plan.h"\n'})
        code, faults = self.check(self.tree(self.ROOMS, files))
        self.assertEqual(code, 1)
        self.assertIn("FAULT: base/Text.cpp includes model/Plan.h: base may not use model", faults)
        self.assertIn("FAULT: classes in a circle (2): base/Text, model/Plan (across rooms base, model)", faults)

    def test_classes_in_a_circle_inside_a_room_fail_only_where_the_table_says_acyclic(self):
        files = dict(self.CLEAN, **{"model/Step.cpp": '#include "model/Step.h"\n#include "model/Plan.h"\n',
                                    "model/Step.h": '#pragma once\n'})
        files["model/Plan.cpp"] = '#include "model/Plan.h"\n#include "Step.h"\n'
        self.assertEqual(self.check(self.tree(self.ROOMS, files)), (0, []))
        acyclic = dict(self.ROOMS, model={"uses": ["base"], "acyclic": True})
        code, faults = self.check(self.tree(acyclic, files))
        self.assertEqual(code, 1)
        self.assertEqual(faults, ["FAULT: classes in a circle (2): model/Plan, model/Step (inside model, which is acyclic)"])

    def test_a_folder_the_table_does_not_name_fails(self):
        files = dict(self.CLEAN, **{"extra/Thing.cpp": '#include "base/Text.h"\n'})
        code, faults = self.check(self.tree(self.ROOMS, files))
        self.assertEqual(code, 1)
        self.assertEqual(faults, ["FAULT: extra/ is no room of cmake/rooms.json"])

    def test_a_table_in_a_circle_fails(self):
        rooms = dict(self.ROOMS, base={"uses": ["shell"]})
        code, faults = self.check(self.tree(rooms, self.CLEAN))
        self.assertEqual(code, 1)
        self.assertEqual(faults, ["FAULT: the table's rooms use each other in a circle: base, model, shell"])

    def test_the_picture_shows_each_room_and_its_direct_uses(self):
        root = self.tree(self.ROOMS, self.CLEAN)
        run = subprocess.run([sys.executable, str(CHECK), str(root), "--dot"], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0)
        self.assertIn("  model -> base;", run.stdout)
        self.assertIn("  shell -> model;", run.stdout)
        self.assertNotIn("shell -> base", run.stdout)


if __name__ == "__main__":
    unittest.main()
