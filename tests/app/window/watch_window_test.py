#!/usr/bin/env python3
"""Live reload in a real window on a virtual X display: the game runs with --watch on a copy of
the assets while this test edits the copy, and the X server's picture shows each change
without a restart.

  the sprites' shader tinted red        -> the board's posts turn red
  the same shader broken                -> the posts stay red, the red error panel is shown
  the shader mended                     -> the panel goes
  (Play, two wheels bought)
  the game screen's template edited     -> the settings button turns purple; the wheel button of
                                           the rebuilt screen buys a third wheel
Every edit is a save by rename (a temporary file, then the rename), so each is one reload.
Afterwards the dump (written on Alt+F4) holds the reloads, no error and the three wheels.
Where Xvfb cannot start it exits with SKIP_CODE and says why.

usage: watch_window_test.py MILLRACE_EXE ASSETS_DIR AUDIO_DIR WORK_DIR
"""

import json
import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "watch"))
from window_test import Pointer, Session, check, layout, skip  # noqa: E402
from watch_edits import (SPRITE_ERROR, Failure, SpriteShader, colour_beside, copy_assets, red_on_board,  # noqa: E402
                         red_panel_pixels, replace_in)


def main():
    exe, assets_src, audio_src, work = sys.argv[1:5]
    for tool, package in (("Xvfb", "xvfb"), ("xdotool", "xdotool"), ("openbox", "openbox"), ("xprop", "x11-utils"),
                          ("import", "imagemagick")):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed (Debian package {package}; scripts/setup.sh installs it)")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    assets = copy_assets(assets_src, audio_src, work)
    session = Session(work)
    session.start_display()
    try:
        where = layout(exe, work)
    except BaseException:
        session.stop()
        raise
    buttons = {b["name"]: b["centre"] for run in ("start", "game") for b in where[run]["buttons"] if "centre" in b}
    sprite = SpriteShader(assets)
    game_screen = os.path.join(assets, "Resources", "Prefabs", "Screens", "Screen-GameScreen.json")

    def shows(what, condition, name, seconds=20):
        """Waits for the X picture to satisfy `condition`; the last picture."""
        deadline = time.time() + seconds
        while True:
            rows = session.screenshot(name)
            if condition(rows):
                check(True, what)
                return rows
            if time.time() > deadline:
                raise Failure(f"the window never showed that {what} (see {name}.png)")
            time.sleep(0.3)

    try:
        session.start_window_manager()
        dump_path = os.path.join(work, "final.json")
        game = session.spawn([exe, "--assets", assets, "--watch", "--data-dir", os.path.join(work, "data"),
                              "--dump", dump_path], "millrace.log")
        session.wait_for(lambda: session.x(["xdotool", "search", "--name", "^Millrace$"], check=False).strip(), 60,
                         "the game's window")
        window = session.x(["xdotool", "search", "--name", "^Millrace$"]).split()[0]
        session.x(["xdotool", "windowactivate", "--sync", window])
        time.sleep(3.0)  # the first scene and the start screen
        pointer = Pointer(session)

        start = session.screenshot("start")
        check(red_on_board(start) < 200 and red_panel_pixels(start) < 200, "at the start nothing on the board is red")
        sprite.tint_red()
        tinted = shows("a shader edit turns the posts red while the game runs",
                       lambda rows: red_on_board(rows) > 10 * red_on_board(start) + 500, "tinted")
        sprite.break_it()
        broken = shows("a broken shader brings up the error panel", lambda rows: red_panel_pixels(rows) > 3000, "broken")
        check(abs(red_on_board(broken) - red_on_board(tinted)) < 0.2 * red_on_board(tinted),
              f"the broken shader keeps the last picture ({red_on_board(tinted)} -> {red_on_board(broken)} red pixels)")
        sprite.mend()
        shows("mending the shader takes the panel away", lambda rows: red_panel_pixels(rows) < 200, "mended")

        pointer.click(buttons["StartButton"])
        time.sleep(1.0)
        pointer.click(buttons["UpgradeButton-wheel"])
        time.sleep(0.5)
        pointer.click(buttons["UpgradeButton-wheel"])
        time.sleep(1.5)
        game_dump = where["game"]
        grey = colour_beside(session.screenshot("game"), game_dump, "SettingsButton", offset=(-26, 26), size=(8, 8))
        replace_in(game_screen, '"color": "#566573"', '"color": "#B23AD0"')
        purple = shows("a template edit rebuilds the game screen (its settings button turns purple)",
                       lambda rows: colour_beside(rows, game_dump, "SettingsButton", offset=(-26, 26), size=(8, 8))[2]
                       > grey[2] + 60, "template")
        print(f"settings button {grey} -> "
              f"{colour_beside(purple, game_dump, 'SettingsButton', offset=(-26, 26), size=(8, 8))}")

        def affordable(rows):  # the wheel button turns green once the balance pays for it
            r, g, b = colour_beside(rows, game_dump, "UpgradeButton-wheel", offset=(-90, 50), size=(10, 10))
            return g > r + 60
        shows("the rebuilt screen's wheel button shows that it can be paid", affordable, "affordable", seconds=90)
        pointer.click(buttons["UpgradeButton-wheel"])
        time.sleep(1.5)

        pointer.key("alt+F4")
        code = game.wait(60)
        check(code == 0, f"the game exits cleanly after Alt+F4 (exit code {code})")
    finally:
        session.stop()

    final = json.load(open(dump_path))
    watch = final["watch"]
    check(watch["enabled"] and watch["errors"] == [], f"no error is left ({watch})")
    # Four saves by rename, each a temporary file and a rename: three reloads, as the broken save reloads nothing.
    check(watch["reloads"] == 3, f"each save is one reload: {watch['reloads']} reloads")
    check(final["upgrades"]["wheel"]["level"] == 3 and len(final["wheels"]) == 3,
          f"the wheels bought before the rebuild are kept and its button buys one more "
          f"(level {final['upgrades']['wheel']['level']}, {len(final['wheels'])} wheels)")
    with open(os.path.join(work, "millrace.log")) as f:
        log = f.read()
    check(SPRITE_ERROR.search(log) is not None, "the shader's error is in the log with its file and line")


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print(f"FAIL: {e}")
        sys.exit(1)
