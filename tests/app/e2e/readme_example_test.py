#!/usr/bin/env python3
"""The README's sample automation script, taken from README.md as it stands, runs as written.

The block is the indented lines after the sentence that introduces the script. It runs headless
in a scratch folder; the run must succeed, and every picture and dump the script names must be
there and readable.

usage: readme_example_test.py README.md MILLRACE_EXE WORK_DIR
"""

import json
import os
import shutil
import subprocess
import sys

INTRODUCTION = "The automation script has one step a line"


def sample_script(readme):
    lines = open(readme, encoding="utf-8").read().splitlines()
    start = next((i for i, line in enumerate(lines) if line.startswith(INTRODUCTION)), None)
    if start is None:
        raise SystemExit(f"FAIL: README.md no longer has the sentence '{INTRODUCTION}...' before its sample script")
    block, i = [], start + 1
    while i < len(lines) and not lines[i].startswith("    "):
        i += 1
    while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
        block.append(lines[i][4:])
        i += 1
    while block and not block[-1].strip():
        block.pop()
    if len(block) < 3:
        raise SystemExit(f"FAIL: the README's sample script is missing or too short: {block}")
    return block


def main():
    readme, exe, work = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    steps = sample_script(readme)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(os.path.join(work, "sample.script"), "w") as f:
        f.write("\n".join(steps) + "\n")
    run = subprocess.run([exe, "--headless", "--quiet", "--data-dir", "data", "--script", "sample.script"], cwd=work,
                         capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        raise SystemExit(f"FAIL: the README's sample script ends with exit code {run.returncode}:\n{run.stderr}")
    if "error" in run.stderr.lower():
        raise SystemExit(f"FAIL: the sample script's run logged an error:\n{run.stderr}")
    for step in steps:
        words = step.split("#")[0].split()
        if len(words) != 2 or words[0] not in ("screenshot", "dump"):
            continue
        path = os.path.join(work, words[1])
        if not os.path.isfile(path) or os.path.getsize(path) == 0:
            raise SystemExit(f"FAIL: '{step.strip()}' wrote nothing at {path}")
        if words[0] == "screenshot":
            with open(path, "rb") as f:
                if f.read(8) != b"\x89PNG\r\n\x1a\n":
                    raise SystemExit(f"FAIL: {path} is not a PNG file")
        else:
            with open(path) as f:
                dump = json.load(f)
            if "Prefabs/Screens/Screen-GameScreen" not in dump.get("screens", []):
                raise SystemExit(f"FAIL: after the sample script the game screen is not shown: {dump.get('screens')}")
        print(f"ok: {step.strip()}")
    print(f"ok: the README's sample script of {len(steps)} lines runs as written")


if __name__ == "__main__":
    main()
