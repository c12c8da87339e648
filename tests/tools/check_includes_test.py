#!/usr/bin/env python3
"""The include-graph checker on a small tree: each kind of violation reported once, with its
file and line, and the includes the layers allow left alone.

usage: check_includes_test.py CHECK_INCLUDES_PY
"""

import contextlib
import importlib.util
import io
import os
import sys
import tempfile
import unittest

README = """# Fixture

## Layers

| Folders (top layer first) | Why there |
|---|---|
| `app/` | the executable |
| `game/`, `levels/` | game folders side by side |
| `engine/ui/` | on rendering |
| `engine/render/` | on the base |
| `engine/base/` | the bottom |

## After

| `ignored/` | a table in another section |
"""

TREE = {
    "engine/base/math.h": "#pragma once\n#include <cmath>\n",
    "engine/render/detail.h": "#pragma once\n",
    "engine/render/render.cpp": (
        '#include "engine/base/math.h"\n'
        '#include "detail.h"\n'  # beside the file: its own folder
        "#include <GLES3/gl32.h>\n"  # the engine may include the platform
        '#include "engine/ui/ui.h"\n'  # line 4: a higher engine folder
    ),
    "engine/ui/ui.h": '#pragma once\n#include "engine/render/detail.h"\n#include <SDL.h>\n',
    "levels/level.h": '#pragma once\n#include "engine/ui/ui.h"\n',
    "game/board.cpp": (
        '#include "engine/ui/ui.h"\n'
        "#include <vector>\n"
        '#include "levels/level.h"\n'  # line 3: level with game
        '  #  include "app/main.h"\n'  # line 4: a higher game-side folder
        "#include <SDL2/SDL.h>\n"  # line 5
        "#include <EGL/egl.h>\n"  # line 6
        "#include <GLES3/gl32.h>\n"  # line 7
        "#include <btBulletDynamicsCommon.h>\n"  # line 8
        "#include <LinearMath/btVector3.h>\n"  # line 9
        "// #include <SDL.h> in a comment is no include\n"
    ),
    "app/main.h": '#pragma once\n#include "game/board.h"\n',
    "game/board.h": "#pragma once\n",
    "stray/thing.cpp": "int x;\n",
    "tests/board_test.cpp": '#include "app/main.h"\n#include <SDL.h>\n',
    "bench/b.cpp": "#include <btBulletDynamicsCommon.h>\n",
}

# The tree without the files that break the layers.
CLEAN = {p: t for p, t in TREE.items() if p not in ("engine/render/render.cpp", "game/board.cpp", "stray/thing.cpp")}


def load_checker(path):
    located = importlib.util.spec_from_file_location("check_includes", path)
    module = importlib.util.module_from_spec(located)
    located.loader.exec_module(module)
    return module


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


class CheckIncludesTest(unittest.TestCase):
    def run_on(self, files):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, files)
            layers = checker.read_layers(os.path.join(root, "README.md"))
            return [checker.format_violation(*v) for v in checker.check(root, layers)]

    def test_each_kind_of_violation_is_reported_with_its_line(self):
        self.assertEqual(self.run_on({"README.md": README, **TREE}), [
            "engine/render/render.cpp:4: includes engine/ui/ui.h, which is in engine/ui, above engine/render",
            "game/board.cpp:3: includes levels/level.h, which is in levels, level with game",
            "game/board.cpp:4: includes app/main.h, which is in app, above game",
            "game/board.cpp:5: includes SDL2/SDL.h, a platform header (SDL), outside engine/",
            "game/board.cpp:6: includes EGL/egl.h, a platform header (EGL), outside engine/",
            "game/board.cpp:7: includes GLES3/gl32.h, a platform header (OpenGL ES), outside engine/",
            "game/board.cpp:8: includes btBulletDynamicsCommon.h, a platform header (Bullet), outside engine/",
            "game/board.cpp:9: includes LinearMath/btVector3.h, a platform header (Bullet), outside engine/",
            "stray/: has sources but is in no layer of the table",
            # The upward include also closes a circle with the board.
            "app/main.h:2: includes game/board, which includes app/main back (game/board.cpp:4): a circle of modules",
        ])

    def test_a_private_header_is_refused_to_the_folders_it_does_not_name(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {"README.md": README, **CLEAN})
            found = checker.check(root, checker.read_layers(os.path.join(root, "README.md")),
                                  private_headers={"engine/render/detail.h": ("engine/render",)})
        # engine/ui may include engine/render by its layer, but not this header.
        self.assertEqual([checker.format_violation(*v) for v in found], [
            "engine/ui/ui.h:2: includes engine/render/detail.h, which only engine/render/ may include",
        ])

    def test_a_clean_tree_passes(self):
        self.assertEqual(self.run_on({"README.md": README, **CLEAN}), [])

    def test_a_sub_folder_has_its_own_layer_even_below_its_parent(self):
        # The longest entry holds a file: game/records/ sits under game/ but below it.
        readme = README.replace("| `engine/ui/` | on rendering |", "| `game/records/` | below the rest of game/ |\n| `engine/ui/` | on rendering |")
        files = {
            "README.md": readme, **CLEAN,
            "game/records/record.h": '#pragma once\n#include "engine/ui/ui.h"\n',
            "game/user.cpp": '#include "game/records/record.h"\n',  # down into the sub-folder
            "game/records/record.cpp": '#include "game/board.h"\n',  # up into its parent
        }
        self.assertEqual(self.run_on(files), [
            "game/records/record.cpp:1: includes game/board.h, which is in game, above game/records",
        ])

    def test_two_game_side_modules_that_include_each_other_are_a_circle(self):
        files = {
            "README.md": README, **CLEAN,
            # A header and its source are one module: the circle runs through the sources.
            "game/grid.h": "#pragma once\n",
            "game/grid.cpp": '#include "game/grid.h"\n#include "game/manager.h"\n',
            "game/manager.h": "#pragma once\n",
            "game/manager.cpp": '#include "game/manager.h"\n#include "grid.h"\n',
            # One way only: no circle.
            "game/item.cpp": '#include "game/manager.h"\n',
            # The engine is not the game side.
            "engine/base/a.h": '#pragma once\n#include "engine/base/b.h"\n',
            "engine/base/b.h": '#pragma once\n#include "engine/base/a.h"\n',
        }
        self.assertEqual(self.run_on(files), [
            "game/grid.cpp:2: includes game/manager, which includes game/grid back (game/manager.cpp:2): a circle of modules",
        ])

    def test_the_table_is_read_bottom_first_from_its_own_section(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {"README.md": README})
            self.assertEqual(checker.read_layers(os.path.join(root, "README.md")),
                             [["engine/base"], ["engine/render"], ["engine/ui"], ["game", "levels"], ["app"]])

    def test_a_folder_the_table_names_must_exist(self):
        readme = README.replace("`levels/`", "`levels/`, `gone/`")
        self.assertIn("gone/: is in the layer table but does not exist", self.run_on({"README.md": readme, **TREE}))

    def test_a_readme_without_the_table_is_an_error(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {"README.md": "# Fixture\n\n## Layout\n\n| `app/` | x |\n"})
            with self.assertRaisesRegex(checker.TableError, "no '## Layers' section"):
                checker.read_layers(os.path.join(root, "README.md"))
            write_tree(root, {"README.md": "## Layers\n\n| `app/` | x |\n| `core/`, `app/` | y |\n"})
            with self.assertRaisesRegex(checker.TableError, "names app/ twice"):
                checker.check(root, checker.read_layers(os.path.join(root, "README.md")))

    def test_the_command_exits_1_on_violations_and_0_on_a_clean_tree(self):
        with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(io.StringIO()):
            self.run_command()

    def run_command(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {"README.md": README, **TREE})
            self.assertEqual(checker.main(["--root", root]), 1)
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {"README.md": README, **CLEAN})
            self.assertEqual(checker.main(["--root", root]), 0)
        with tempfile.TemporaryDirectory() as root:
            self.assertEqual(checker.main(["--root", root]), 2)


if __name__ == "__main__":
    checker = load_checker(sys.argv.pop(1))
    unittest.main()
