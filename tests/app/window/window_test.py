#!/usr/bin/env python3
"""The game in a real window on a virtual X display, played with real X input.

Starts Xvfb (540x960) and openbox, opens `millrace` in its window and drives it with xdotool:
the start button, two wheels bought, a drag that merges them, a drop on the wedge, a right
click, the settings pop-up with both toggles, Escape, F11 and back, PrintScreen, F3 (the
frame counter) on and off, F2 (the inspector) with two arrows and a click it keeps from the game, a second
window taking the focus and giving it back, then Alt+F4 through the window manager. Afterwards
it reads the game's dump and its preference store, and asserts that a screenshot of the X
server is not blank. Where Xvfb cannot start it exits with SKIP_CODE and says why.

usage: window_test.py MILLRACE_EXE WORK_DIR
"""

import base64
import gzip
import json
import os
import shutil
import struct
import subprocess
import sys
import time
import zlib

SKIP_CODE = 77
WIDTH, HEIGHT = 540, 960


class Failure(Exception):
    pass


def skip(why):
    print(f"SKIP: {why}")
    sys.exit(SKIP_CODE)


def check(condition, what):
    if not condition:
        raise Failure(what)
    print(f"ok: {what}")


# --- pictures -------------------------------------------------------------------------------

def read_png(path):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG without interlacing."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(f"{path} is not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise Failure(f"{path}: only 8-bit RGB(A) PNGs without interlacing are read here")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        previous = line
    return width, height, rows


def sample(rows, step=6):
    return [px for row in rows[::step] for px in row[::step]]


def not_blank(rows):
    """Many colours and real contrast: a picture of something, not a cleared or black window."""
    pixels = sample(rows)
    colours = len(set(pixels))
    lum = [0.299 * r + 0.587 * g + 0.114 * b for r, g, b in pixels]
    mean = sum(lum) / len(lum)
    spread = (sum((v - mean) ** 2 for v in lum) / len(lum)) ** 0.5
    return colours >= 50 and spread >= 10.0, f"{colours} colours, luminance spread {spread:.1f}"


def difference(a, b):
    """Fraction of sampled pixels that differ between two pictures of the same size."""
    pa, pb = sample(a, 4), sample(b, 4)
    return sum(1 for x, y in zip(pa, pb) if x != y) / len(pa)


# --- the X session --------------------------------------------------------------------------

class Session:
    def __init__(self, work):
        self.work = work
        self.env = dict(os.environ)
        self.processes = []

    def start_display(self):
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.work, "xvfb.log"), "w")
        try:
            xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-nolisten", "tcp",
                 "-noreset"], pass_fds=(write_end,), stdout=log, stderr=subprocess.STDOUT)
        except OSError as e:
            skip(f"Xvfb cannot start: {e}")
        os.close(write_end)
        self.processes.append(xvfb)
        number = b""
        deadline = time.time() + 20
        os.set_blocking(read_end, False)
        while time.time() < deadline and not number.endswith(b"\n"):
            if xvfb.poll() is not None:
                break
            try:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
            except BlockingIOError:
                time.sleep(0.05)
        os.close(read_end)
        if not number.strip().isdigit():
            log.flush()
            with open(os.path.join(self.work, "xvfb.log")) as f:
                tail = f.read()[-400:]
            skip(f"Xvfb cannot start here (no display number came back): {tail.strip()}")
        self.env["DISPLAY"] = ":" + number.decode().strip()
        self.env.pop("WAYLAND_DISPLAY", None)
        print(f"display {self.env['DISPLAY']}")

    def start_window_manager(self):
        config = os.path.join(self.work, "openbox-rc.xml")
        with open(config, "w") as f:
            # No frames, so the window's pixels are the screen's; Alt+F4 closes, as usual.
            f.write('<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc">\n'
                    '<focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>\n'
                    '<keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>\n'
                    '<applications><application class="*"><decor>no</decor>'
                    '<position force="yes"><x>0</x><y>0</y></position></application></applications>\n'
                    '</openbox_config>\n')
        self.spawn(["openbox", "--config-file", config], "openbox.log")
        self.wait_for(lambda: "window id" in self.x(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False),
                      10, "openbox to manage the display")

    def spawn(self, argv, log_name):
        log = open(os.path.join(self.work, log_name), "w")
        p = subprocess.Popen(argv, env=self.env, stdout=log, stderr=subprocess.STDOUT)
        self.processes.append(p)
        return p

    def x(self, argv, check=True):
        r = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=30)
        if check and r.returncode != 0:
            raise Failure(f"{' '.join(argv)} failed: {r.stderr.strip()}")
        return r.stdout

    def wait_for(self, condition, seconds, what):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if condition():
                return
            time.sleep(0.1)
        raise Failure(f"timed out waiting for {what}")

    def screenshot(self, name):
        """The X server's picture of the screen as rows of RGB tuples; also kept as NAME.png."""
        path = os.path.join(self.work, name)
        self.x(["import", "-window", "root", "-depth", "8", f"rgb:{path}.rgb"])
        self.x(["import", "-window", "root", "-depth", "8", f"png24:{path}.png"])
        with open(path + ".rgb", "rb") as f:
            raw = f.read()
        os.remove(path + ".rgb")
        if len(raw) != WIDTH * HEIGHT * 3:
            raise Failure(f"the X screenshot {path}.rgb has {len(raw)} bytes, not {WIDTH}x{HEIGHT}x3")
        return [[tuple(raw[i:i + 3]) for i in range(y * WIDTH * 3, (y + 1) * WIDTH * 3, 3)] for y in range(HEIGHT)]

    def stop(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


class Pointer:
    """Real X input through xdotool's XTEST events, in the game's coordinates (origin bottom-left)."""

    def __init__(self, session):
        self.s = session

    @staticmethod
    def at(point):
        return str(round(point[0])), str(round(HEIGHT - point[1]))

    def move(self, point):
        self.s.x(["xdotool", "mousemove", *self.at(point)])

    def click(self, point, button=1):
        self.move(point)
        time.sleep(0.15)
        self.s.x(["xdotool", "mousedown", str(button)])
        time.sleep(0.2)  # a press and its release in separate frames, as a finger gives them
        self.s.x(["xdotool", "mouseup", str(button)])
        time.sleep(0.4)

    def drag(self, start, end, steps=12):
        self.move(start)
        time.sleep(0.2)
        self.s.x(["xdotool", "mousedown", "1"])
        time.sleep(0.3)
        for i in range(1, steps + 1):
            t = i / steps
            self.move((start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t))
            time.sleep(0.06)
        time.sleep(0.3)
        self.s.x(["xdotool", "mouseup", "1"])
        time.sleep(1.0)

    def key(self, name):
        self.s.x(["xdotool", "key", name])
        time.sleep(0.5)


# --- the game's state -----------------------------------------------------------------------

def read_bucket(prefs_path, key):
    with open(prefs_path) as f:
        store = json.load(f)
    entry = store["entries"].get(key)
    if entry is None:
        return {}
    bucket = json.loads(entry["value"])
    if not bucket.get("compressed"):
        return bucket
    return json.loads(gzip.decompress(base64.b64decode(bucket["data"])).decode())


def falsy(value):
    return value in (False, 0, "0", "false", "False")


def layout(exe, work):
    """Where things are at 540x960, from headless runs (the window has the same size)."""
    data = os.path.join(work, "layout-data")

    def run(name, steps):
        script = os.path.join(work, name + ".script")
        with open(script, "w") as f:
            f.write("\n".join(steps) + "\n")
        subprocess.run([exe, "--headless", "--quiet", "--data-dir", data, "--script", script], check=True, timeout=300)

    def dump(name):
        with open(os.path.join(work, name)) as f:
            return json.load(f)

    opening = ["wait 20f", f"dump {work}/start.json", "press StartButton", "wait 20f", f"dump {work}/game.json",
               "press UpgradeButton-wheel", "wait 10f", "press UpgradeButton-wheel", "wait 30f",
               f"dump {work}/bought.json"]
    run("layout-a", opening)
    bought = dump("bought.json")
    a, b = (w["screen"] for w in bought["wheels"][:2])
    run("layout-b", opening + [f"drag {a[0]:.0f} {a[1]:.0f} {b[0]:.0f} {b[1]:.0f} 0.5", "wait 60f",
                               f"dump {work}/merged.json", "press SettingsButton", "wait 60f",
                               f"dump {work}/settings.json"])
    return {name: dump(name + ".json") for name in ("start", "game", "bought", "merged", "settings")}


# --- the test -------------------------------------------------------------------------------

def main():
    exe, work = sys.argv[1], sys.argv[2]
    for tool, package in (("Xvfb", "xvfb"), ("xdotool", "xdotool"), ("openbox", "openbox"), ("xprop", "x11-utils"),
                          ("xmessage", "x11-utils"), ("import", "imagemagick")):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed (Debian package {package}; scripts/setup.sh installs it)")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    data = os.path.join(work, "data")
    session = Session(work)
    session.start_display()
    try:
        where = layout(exe, work)
    except BaseException:
        session.stop()
        raise
    buttons = {b["name"]: b["centre"] for run in ("start", "game", "settings") for b in where[run]["buttons"] if "centre" in b}
    for name in ("StartButton", "UpgradeButton-wheel", "SettingsButton", "SoundToggle", "HapticToggle"):
        if name not in buttons:
            raise Failure(f"the layout runs show no button named {name}: {sorted(buttons)}")
    first, second = where["bought"]["wheels"][:2]
    merged = where["merged"]["wheels"]
    check(len(merged) == 1 and merged[0]["level"] == 1, "headless: the two level-0 wheels merge into one of level 1")
    wheel = merged[0]
    wedge_pillars = [w["pillar"] for w in where["merged"]["wedges"]]
    check(bool(wedge_pillars), "the board has a wedge to drop on")
    wedge_at = where["merged"]["pillars"][wedge_pillars[0]]["screen"]

    try:
        session.start_window_manager()
        dump_path = os.path.join(work, "final.json")
        started = time.time()
        game = session.spawn([exe, "--data-dir", data, "--dump", dump_path], "millrace.log")
        session.wait_for(lambda: session.x(["xdotool", "search", "--name", "^Millrace$"], check=False).strip(), 60,
                         "the game's window")
        window = session.x(["xdotool", "search", "--name", "^Millrace$"]).split()[0]
        session.x(["xdotool", "windowactivate", "--sync", window])
        time.sleep(3.0)  # the first scene and the start screen
        geometry = session.x(["xdotool", "getwindowgeometry", window])
        check(f"{WIDTH}x{HEIGHT}" in geometry, f"the window is {WIDTH}x{HEIGHT}: {geometry.split(chr(10))[-2].strip()}")
        pointer = Pointer(session)

        pointer.click(buttons["StartButton"])
        time.sleep(1.0)
        pointer.click(buttons["UpgradeButton-wheel"])
        time.sleep(0.5)
        pointer.click(buttons["UpgradeButton-wheel"])
        time.sleep(1.5)  # the spawn animations
        pointer.drag(first["screen"], second["screen"])
        pointer.drag(wheel["screen"], wedge_at)  # refused: the wheel goes back to its pillar
        pointer.click(wheel["screen"], button=3)
        pointer.click(buttons["SettingsButton"])
        time.sleep(1.0)
        pointer.click(buttons["SoundToggle"])
        pointer.click(buttons["HapticToggle"])
        pointer.key("Escape")
        time.sleep(0.5)

        def fullscreen():
            return "_NET_WM_STATE_FULLSCREEN" in session.x(["xprop", "-id", window, "_NET_WM_STATE"])

        pointer.key("F11")
        session.wait_for(fullscreen, 10, "F11 to make the window full screen")
        check(True, "F11 makes the window full screen")
        pointer.key("F11")
        session.wait_for(lambda: not fullscreen(), 10, "F11 to leave full screen")
        check(True, "F11 again leaves full screen")
        pointer.key("Print")

        def counter_pixels(rows):
            # The frame counter's yellow text at the left, under the balance panel.
            return sum(1 for row in rows[98:140] for r, g, b in row[16:240] if r > 220 and g > 220 and b < 150)

        before = counter_pixels(session.screenshot("no-counter"))
        pointer.key("F3")
        time.sleep(0.5)
        shown = counter_pixels(session.screenshot("counter"))
        check(shown > 40 and shown > 4 * before, f"F3 shows the frame counter ({before} -> {shown} text pixels)")
        pointer.key("F3")

        def selection_rows(rows):
            # The rows of the tree (the lower half's left) that carry the inspector's blue selection bar.
            return [y for y in range(HEIGHT // 2, HEIGHT)
                    if sum(1 for r, g, b in rows[y][10:200:4] if abs(r - 51) < 12 and abs(g - 107) < 12 and abs(b - 204) < 12) > 30]

        pointer.key("F2")
        time.sleep(0.5)
        first_rows = selection_rows(session.screenshot("inspector"))
        check(first_rows and first_rows[0] < HEIGHT // 2 + 30, f"F2 shows the inspector, its first row selected (rows {first_rows[:1]})")
        pointer.key("Down")
        pointer.key("Down")
        time.sleep(0.5)
        moved_rows = selection_rows(session.screenshot("inspector-down"))
        check(moved_rows and moved_rows[0] == first_rows[0] + 36,
              f"two Down arrows move the selection two rows down ({first_rows[:1]} -> {moved_rows[:1]})")
        pointer.click(buttons["UpgradeButton-wheel"])  # under the panel: the game must not get it
        pointer.key("F2")
        time.sleep(0.5)
        check(not selection_rows(session.screenshot("inspector-closed")), "F2 again hides the inspector")

        # Playing: the picture moves from one moment to the next.
        time.sleep(1.0)
        a = session.screenshot("playing-1")
        time.sleep(0.7)
        b = session.screenshot("playing-2")
        moving = difference(a, b)
        check(moving > 0.01, f"in play the picture moves ({moving:.1%} of it changed in 0.7 s)")

        # A second window takes the focus: the game stands still and writes its saved values.
        prefs = os.path.join(data, "prefs.json")

        def stored():
            try:
                with open(prefs, "rb") as f:
                    return f.read()
            except FileNotFoundError:
                return None

        stored_before = stored()
        other = session.spawn(["xmessage", "-geometry", "120x40+0+0", "focus"], "xmessage.log")
        session.wait_for(lambda: session.x(["xdotool", "getwindowfocus"], check=False).strip() not in ("", window), 10,
                         "the second window to take the focus")
        lost_at = time.time()
        time.sleep(1.0)
        c = session.screenshot("unfocused-1")
        time.sleep(1.0)
        d = session.screenshot("unfocused-2")
        still = difference(c, d)
        check(still < 0.002, f"without focus the game stands still ({still:.2%} of the picture changed in 1 s)")
        stored_on_losing = stored()
        check(stored_on_losing is not None and stored_on_losing != stored_before,
              "losing focus wrote the preference store (the balance had changed since the last save)")
        upgrades = read_bucket(prefs, "BUCKET_GAMEPLAYSUBMODULE")
        check(upgrades.get("upgrade_manager_upgradewheel") == 2,
              f"the store written on losing focus holds the two wheels bought ({upgrades})")
        time.sleep(1.0)
        check(stored() == stored_on_losing, "nothing more is written while the game stands still")
        other.terminate()
        other.wait(5)
        session.x(["xdotool", "windowactivate", "--sync", window])
        unfocused_for = time.time() - lost_at
        time.sleep(1.0)
        e = session.screenshot("refocused-1")
        time.sleep(0.7)
        f = session.screenshot("refocused-2")
        moving = difference(e, f)
        check(moving > 0.01, f"with the focus back the game moves again ({moving:.1%} changed in 0.7 s)")

        session.screenshot("window")
        shot = os.path.join(work, "window.png")
        width, height, rows = read_png(shot)
        ok, why = not_blank(rows)
        check((width, height) == (WIDTH, HEIGHT) and ok, f"the X server's picture of the window is not blank ({why})")

        # Closing through the window manager quits and saves.
        pointer.key("alt+F4")
        try:
            code = game.wait(60)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not quit within 60 s of Alt+F4")
        played_for = time.time() - started
        check(code == 0, f"the game exits cleanly after Alt+F4 (exit code {code})")
    finally:
        session.stop()

    with open(os.path.join(work, "millrace.log")) as f:
        log = f.read()
    final = json.load(open(dump_path))
    check(final["screens"] == ["Prefabs/Screens/Screen-GameScreen"] and final["popups"] == 0,
          f"the game screen is shown and Escape closed the settings ({final['screens']}, {final['popups']} pop-ups)")
    check(final["upgrades"]["wheel"]["level"] == 2, "two wheels were bought (and not a third under the inspector)")
    wheels = final["wheels"]
    check(len(wheels) == 1 and wheels[0]["level"] == 1, f"the drag merged the two wheels ({wheels})")
    check(wheels[0]["pillar"] == wheel["pillar"], "the drop on the wedge was refused and the wheel went back")
    check(wheels[0]["dir"] == -wheel["dir"], "the right click reversed the wheel")
    check(final["time"] < played_for - unfocused_for + 0.5,
          f"scaled time stood still without focus ({final['time']:.1f} s of game time in {played_for:.1f} s, "
          f"{unfocused_for:.1f} s of them unfocused)")
    audio = read_bucket(os.path.join(data, "prefs.json"), "BUCKET_AUDIO")
    haptics = read_bucket(os.path.join(data, "prefs.json"), "BUCKET_HAPTICS")
    # The sound toggle switches the sound effects; the music keeps its own switch.
    check(falsy(audio.get("SFX_ENABLED")) and not falsy(audio.get("MUSIC_ENABLED", True)) and
          falsy(haptics.get("haptic_enabled")), f"the settings toggles were saved ({audio}, {haptics})")
    shots = [n for n in os.listdir(data) if n.startswith("screenshot-") and n.endswith(".png")]
    check(len(shots) == 1, f"PrintScreen wrote one picture into the data folder ({shots})")
    width, height, rows = read_png(os.path.join(data, shots[0]))
    ok, why = not_blank(rows)
    check((width, height) == (WIDTH, HEIGHT) and ok, f"the PrintScreen picture shows the game ({why})")
    check("error" not in log.lower(), "the game logged no error")
    print(f"the X server's picture: {shot}")


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print(f"FAIL: {e}")
        sys.exit(1)
