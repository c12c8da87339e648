#!/usr/bin/env python3
"""Checks the include graph of the C++ sources against the layer order.

The layers are the table under the README's "## Layers" heading: one row a layer, the top row
the top layer, the folders of a row in backticks in its first column. A source file belongs to
the longest folder of the table that holds it. It may include headers of its own folder and of
folders in lower layers; a header of a higher layer, or of another folder in its own layer, is
a violation. Outside engine/, no source includes a platform header (PLATFORM_HEADERS below), and
a private header (PRIVATE_HEADERS) is included only by the folders it names. On the game side
(outside engine/ and samples/), no two modules include each other: a module is a header and its
source of one name (X.h and X.cpp), and when A includes B's header and B includes A's, the pair
is reported once, at the include of the first module in path order.

tests/, bench/ and fuzz/ reach into every layer and are not checked. Any other folder with
C or C++ sources that the table does not place is reported, so that a new folder is given a
layer when it is made.

usage: check_includes.py [--root DIR]   (default: the repository this script is in)
Prints one line per violation, `file:line: ...`; exits 1 when there is any, 2 when the table
cannot be read.
"""

import argparse
import os
import re
import sys

# Headers only the engine includes: the platform libraries it wraps.
PLATFORM_HEADERS = [
    ("SDL", re.compile(r"^(SDL2/)?SDL[\w]*\.h$")),
    ("OpenGL ES", re.compile(r"^(GLES\d*|GL|KHR)/")),
    ("EGL", re.compile(r"^EGL/")),
    ("Bullet", re.compile(r"^(bullet/|btBullet\w*\.h$|BulletCollision/|BulletDynamics/|BulletSoftBody/|LinearMath/)")),
]
# The one folder that may include them.
PLATFORM_FOLDER = "engine"
# Headers private to a few folders, whatever their layers: the world's lifecycle hooks are for
# the object model, the scene loader and the frame loop alone.
PRIVATE_HEADERS = {
    "engine/object/world_internal.h": ("engine/object", "engine/scene", "engine/loop"),
}
# Folders outside the game side, whose modules are not checked for circles.
NOT_GAME_SIDE = {"engine", "samples"}
# Folders that may include any layer, and are not checked.
UNCHECKED = {"tests", "bench", "fuzz", "build"}

SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LAYERS_HEADING = "## Layers"


class TableError(Exception):
    pass


def read_layers(readme):
    """The README's layer table as a list of folder lists, bottom layer first."""
    try:
        with open(readme, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise TableError(f"{readme}: cannot be read: {e.strerror}")
    try:
        start = lines.index(LAYERS_HEADING)
    except ValueError:
        raise TableError(f"{readme}: no '{LAYERS_HEADING}' section")
    rows = []
    for line in lines[start + 1:]:
        if line.startswith("#"):
            break
        if not line.startswith("|") or set(line) <= set("|- :"):
            continue
        first = line.split("|")[1]
        folders = [f.strip("/") for f in re.findall(r"`([^`]+)`", first)]
        if folders:
            rows.append(folders)
    if not rows:
        raise TableError(f"{readme}: the '{LAYERS_HEADING}' section has no table of folders")
    rows.reverse()
    return rows


class LayerMap:
    def __init__(self, layers):
        self.level = {}
        for level, folders in enumerate(layers):
            for folder in folders:
                if folder in self.level:
                    raise TableError(f"the layer table names {folder}/ twice")
                self.level[folder] = level

    def folder_of(self, path):
        """The longest folder of the table that holds path (relative, with '/'), or None."""
        parts = path.split("/")
        for n in range(len(parts) - 1, 0, -1):
            folder = "/".join(parts[:n])
            if folder in self.level:
                return folder
        return None


def source_files(root):
    for top in sorted(os.listdir(root)):
        if top.startswith(".") or top in UNCHECKED or not os.path.isdir(os.path.join(root, top)):
            continue
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def resolve(root, including, header):
    """The repository path an include names, or None for a header from outside."""
    for base in (os.path.dirname(including), ""):
        candidate = os.path.normpath(os.path.join(base, header)).replace(os.sep, "/")
        if not candidate.startswith("../") and os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def platform_of(header):
    for name, pattern in PLATFORM_HEADERS:
        if pattern.search(header):
            return name
    return None


def check(root, layers, private_headers=None):
    """Violations as (file, line, message), in file order."""
    if private_headers is None:
        private_headers = PRIVATE_HEADERS
    layer_map = LayerMap(layers)
    found = []
    for folder in sorted(layer_map.level):
        if not os.path.isdir(os.path.join(root, folder)):
            found.append((folder + "/", 0, "is in the layer table but does not exist"))
    unplaced = set()
    # Module -> module it includes -> (file, line) of its first include of that module.
    module_includes = {}
    for path in source_files(root):
        folder = layer_map.folder_of(path)
        if folder is None:
            unplaced.add(path.rsplit("/", 1)[0])
            continue
        in_engine = path.split("/")[0] == PLATFORM_FOLDER
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                header = m.group(2)
                target = resolve(root, path, header)
                if target is not None:
                    note_module_include(module_includes, path, number, target)
                if target is None:
                    platform = platform_of(header)
                    if platform and not in_engine:
                        found.append((path, number, f"includes {header}, a platform header ({platform}), outside {PLATFORM_FOLDER}/"))
                    continue
                allowed = private_headers.get(target)
                if allowed is not None and folder not in allowed:
                    only = ", ".join(f + "/" for f in allowed)
                    found.append((path, number, f"includes {header}, which only {only} may include"))
                    continue
                other = layer_map.folder_of(target)
                if other is None or other == folder:
                    continue
                if layer_map.level[other] > layer_map.level[folder]:
                    found.append((path, number, f"includes {header}, which is in {other}, above {folder}"))
                elif layer_map.level[other] == layer_map.level[folder]:
                    found.append((path, number, f"includes {header}, which is in {other}, level with {folder}"))
    for folder in sorted(unplaced):
        found.append((folder + "/", 0, "has sources but is in no layer of the table"))
    found.extend(circles(module_includes))
    return found


def module_of(path):
    return os.path.splitext(path)[0]


def note_module_include(module_includes, path, line, target):
    if path.split("/")[0] in NOT_GAME_SIDE or target.split("/")[0] in NOT_GAME_SIDE:
        return
    source, included = module_of(path), module_of(target)
    if source != included:
        module_includes.setdefault(source, {}).setdefault(included, (path, line))


def circles(module_includes):
    """Each pair of game-side modules that include each other, as (file, line, message)."""
    found = []
    for a in sorted(module_includes):
        for b, (path, line) in sorted(module_includes[a].items()):
            back = module_includes.get(b, {}).get(a)
            if a < b and back is not None:
                found.append((path, line, f"includes {b}, which includes {a} back ({back[0]}:{back[1]}): a circle of modules"))
    return found


def format_violation(path, line, message):
    return f"{path}:{line}: {message}" if line else f"{path}: {message}"


def main(argv=None):
    parser = argparse.ArgumentParser(description="Checks includes against the README's layer order.")
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    args = parser.parse_args(argv)
    readme = os.path.join(args.root, "README.md")
    try:
        violations = check(args.root, read_layers(readme))
    except TableError as e:
        print(f"error: {e}", file=sys.stderr)
        return 2
    for v in violations:
        print(format_violation(*v))
    if violations:
        print(f"{len(violations)} violation(s) of the include rules in README.md's '{LAYERS_HEADING}'", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
