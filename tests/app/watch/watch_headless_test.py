#!/usr/bin/env python3
"""Live reload in a headless run: the game plays a script on a copy of the assets with --watch,
and between its steps this test edits the copy, as a developer's editor would. Each phase of
the script writes a dump (the signal that it got there), waits, then says `reload` and takes a
screenshot, so every reload sees exactly the edits of its phase:

  1. a sprite shader's colour edited          -> the picture changes, no error
  2. the same shader broken                   -> the last picture is kept, the error (file:line)
                                                 is in the dump and on the red panel
  3. the shader mended                        -> the error and the panel are gone
  4. the start screen's template edited       -> its button turns purple, the balance is untouched
  5. the template given a malformed field     -> the purple button stays, the error names the
                                                 file and the field
  6. the field mended in two saves in a row   -> one reload, the error gone
  7. two images replaced: the scene's backdrop by plain blue, the UI's rounded panel by a
     transparent one                           -> the background turns blue, the button's panel goes

usage: watch_headless_test.py MILLRACE_EXE ASSETS_DIR AUDIO_DIR WORK_DIR
"""

import json
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "window"))
from window_test import check, read_png  # noqa: E402  (the window test's check and PNG reader)
from watch_edits import (SPRITE_ERROR, Failure, SpriteShader, copy_assets, red_on_board, red_panel_pixels,  # noqa: E402
                         replace_in, colour_beside, blue_pixels, write_png)

WAIT = "wait 20000f"  # many frames, so the edits of a phase land before its reload


def main():
    exe, assets_src, audio_src, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    assets = copy_assets(assets_src, audio_src, work)
    phases = 7
    steps = ["wait 20f"]
    for n in range(phases):
        steps += [f"screenshot {work}/shot{n}.png", f"dump {work}/phase{n}.json", WAIT, "reload"]
    steps += [f"screenshot {work}/shot{phases}.png", f"dump {work}/phase{phases}.json", "wait 2f"]
    script = os.path.join(work, "watch.script")
    with open(script, "w") as f:
        f.write("\n".join(steps) + "\n")
    log = open(os.path.join(work, "millrace.log"), "w")
    game = subprocess.Popen([exe, "--headless", "--assets", assets, "--watch", "--data-dir", os.path.join(work, "data"),
                             "--script", script], stdout=log, stderr=subprocess.STDOUT)

    def reached(n):
        path = os.path.join(work, f"phase{n}.json")
        deadline = time.time() + 120
        while time.time() < deadline:
            try:
                with open(path) as f:
                    return json.load(f)
            except (FileNotFoundError, json.JSONDecodeError):
                if game.poll() is not None:
                    raise Failure(f"the game ended before phase {n} (exit code {game.returncode})")
                time.sleep(0.01)
        raise Failure(f"timed out waiting for phase {n}")

    sprite = SpriteShader(assets)
    screen = os.path.join(assets, "Resources", "Prefabs", "Screens", "Screen-StartScreen.json")
    textures = os.path.join(assets, "Resources", "Sprites", "Textures")
    edits = [
        sprite.tint_red,
        sprite.break_it,
        sprite.mend,
        lambda: replace_in(screen, '"color": "#2EAD5B"', '"color": "#B23AD0"'),
        lambda: replace_in(screen, '"color": "#B23AD0"', '"color": "purple-ish"'),
        # Two saves in a row of the same file (the malformed field mended in two steps) are one reload.
        lambda: (replace_in(screen, '"color": "purple-ish"', '"color": "#B23AD1"'),
                 replace_in(screen, '"color": "#B23AD1"', '"color": "#B23AD0"')),
        lambda: (write_png(os.path.join(textures, "Backdrop.png"), 272, 464, (0, 0, 255, 255)),
                 write_png(os.path.join(textures, "Rounded.png"), 64, 64, (255, 255, 255, 0))),
    ]
    dumps = []
    try:
        for n, edit in enumerate(edits):
            dumps.append(reached(n))
            edit()
        dumps.append(reached(phases))
        game.wait(120)
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
    check(game.returncode == 0, f"the run ends with exit code 0 ({game.returncode})")
    shots = [read_png(os.path.join(work, f"shot{n}.png"))[2] for n in range(phases + 1)]
    watch = [d["watch"] for d in dumps]
    check(watch[0] == {"enabled": True, "reloads": 0, "errors": []}, f"the dump's watch object at the start: {watch[0]}")

    # 1. the sprites' shader drops green and blue: the posts and the boulder turn red.
    before, after = red_on_board(shots[0]), red_on_board(shots[1])
    check(after > 10 * before + 500, f"a shader edit changes the picture without a restart ({before} -> {after} red pixels)")
    check(watch[1]["reloads"] == 1 and watch[1]["errors"] == [], f"one reload, no error: {watch[1]}")

    # 2. broken: the red picture stays, and the error names the file and its line.
    kept = red_on_board(shots[2])
    check(abs(kept - after) < after * 0.2, f"a broken shader keeps the last picture ({after} -> {kept} red pixels)")
    errors = watch[2]["errors"]
    check(len(errors) == 1 and SPRITE_ERROR.match(errors[0]),
          f"the dump holds the error as file:line: message ({errors})")
    check(red_panel_pixels(shots[2]) > 20 * red_panel_pixels(shots[1]) + 1000,
          f"the error panel is on screen ({red_panel_pixels(shots[1])} -> {red_panel_pixels(shots[2])} red pixels)")

    # 3. mended: back to the unbroken source, no error, no panel.
    check(watch[3]["errors"] == [] and watch[3]["reloads"] == 2, f"mending the shader clears the error: {watch[3]}")
    check(red_on_board(shots[3]) == after or abs(red_on_board(shots[3]) - after) < after * 0.2,
          "mended, the shader draws the edited colour again")
    check(red_panel_pixels(shots[3]) < 200, f"the error panel is gone ({red_panel_pixels(shots[3])} red pixels)")

    # 4. the start screen's template: its button is purple now, the screen and the balance are the same.
    green, purple = colour_beside(shots[3], dumps[3], "StartButton"), colour_beside(shots[4], dumps[4], "StartButton")
    check(purple[2] > green[2] + 60 and purple[1] < green[1] - 60,
          f"a template edit rebuilds the screen made from it (button {green} -> {purple})")
    check(dumps[4]["screens"] == dumps[3]["screens"] and dumps[4]["money"] == dumps[3]["money"],
          f"the same screens and balance ({dumps[4]['screens']}, {dumps[4]['money']})")

    # 5. a malformed field: the purple button stays; the error names the file and the field.
    check(colour_beside(shots[5], dumps[5], "StartButton")[2] > green[2] + 60, "a malformed template keeps the screen as it was")
    errors = watch[5]["errors"]
    check(len(errors) == 1 and errors[0].startswith("Resources/Prefabs/Screens/Screen-StartScreen.json") and
          "'color'" in errors[0], f"the error names the file and the field ({errors})")

    # 6. two saves in a burst, seen by one reload step: one more reload, the error gone.
    check(watch[6]["errors"] == [] and watch[6]["reloads"] == watch[5]["reloads"] + 1,
          f"mended in two saves, one reload ({watch[5]['reloads']} -> {watch[6]['reloads']})")

    # 7. images: the sprite texture and the UI image are decoded again where they are drawn.
    check(blue_pixels(shots[7], 0.2, 0.8) > 20 * blue_pixels(shots[6], 0.2, 0.8) + 2000,
          f"a replaced texture shows at once (blue background pixels "
          f"{blue_pixels(shots[6], 0.2, 0.8)} -> {blue_pixels(shots[7], 0.2, 0.8)})")
    panel_before, panel_after = colour_beside(shots[6], dumps[6], "StartButton"), colour_beside(shots[7], dumps[7], "StartButton")
    check(panel_after[0] < panel_before[0] - 60,
          f"a replaced UI image shows at once (the button's panel {panel_before} -> {panel_after})")
    check(watch[7]["reloads"] == watch[6]["reloads"] + 1 and watch[7]["errors"] == [], f"one reload for both: {watch[7]}")
    with open(os.path.join(work, "millrace.log")) as f:
        logged = f.read()
    check(logged.count("Sprite.glsl:1") == 1, "the shader error is logged once")


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print(f"FAIL: {e}")
        sys.exit(1)
