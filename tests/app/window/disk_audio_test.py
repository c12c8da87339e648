#!/usr/bin/env python3
"""What the game sounds like, from SDL's disk audio driver.

Plays the game in a window on a virtual X display with SDL_AUDIODRIVER=disk, so that every
sample the game sends to its audio device lands in SDL_DISKAUDIOFILE (float32 stereo at 44.1 kHz,
in real time). A script first switches the music off and the effects back on and buys a wheel
(the purchase sound alone), then switches the music back on and lets the board turn. Checked:

- the purchase sound is heard whole: the clip's second half is in the output, sample for
  sample up to a gain (the counter's tally stop used to cut it after a few hundred ms);
- it sits well above the music;
- the music plays steadily, every half second between -34 and -12 dBFS, and nothing goes
  above the limiter's ceiling.

usage: disk_audio_test.py MILLRACE_EXE CLIP_DIR WORK_DIR
"""

import math
import os
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from window_test import SKIP_CODE, Failure, Session, check, skip  # noqa: E402

RATE = 44100
CEILING = 0.891
SCRIPT = """wait 1.5s
press StartButton
wait 1s
press SettingsButton
wait 1s
press MusicToggle
wait 0.5s
press SoundToggle
wait 0.5s
press CloseButton
wait 2s
press UpgradeButton-wheel
wait 3s
press SettingsButton
wait 1s
press MusicToggle
wait 0.5s
press CloseButton
wait 9s
"""


def read_wav_mono(path):
    """Samples of a 16-bit PCM or float32 WAV file, first channel."""
    with open(path, "rb") as f:
        data = f.read()
    pos, fmt, samples = 12, None, None
    while pos < len(data):
        kind, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if kind == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif kind == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    tag, channels, _, _, _, bits = fmt
    if tag == 3 or (tag == 0xFFFE and bits == 32):
        values = struct.unpack(f"<{len(samples) // 4}f", samples)
    else:
        values = [v / 32768 for v in struct.unpack(f"<{len(samples) // 2}h", samples)]
    return list(values[::channels])


def rms_db(values):
    if not values:
        return -200.0
    power = sum(v * v for v in values) / len(values)
    return 10 * math.log10(power) if power > 0 else -200.0


def onsets(left, quiet=0.002, gap=0.25):
    """Sample positions where sound starts after at least `gap` seconds below `quiet`."""
    block = 64
    found, silent = [], gap * RATE
    for start in range(0, len(left) - block, block):
        loud = max(abs(v) for v in left[start:start + block]) > quiet
        if loud and silent >= gap * RATE:
            found.append(start)
        silent = 0 if loud else silent + block
    return found


def correlation(a, b):
    num = sum(x * y for x, y in zip(a, b))
    den = math.sqrt(sum(x * x for x in a) * sum(y * y for y in b))
    return num / den if den > 0 else 0.0


def best_alignment(left, clip, around, search=2048):
    """The offset near `around` where the clip's opening matches the output best."""
    head = clip[:512]
    best, at = -1.0, around
    for offset in range(max(0, around - search), min(len(left) - len(head), around + search)):
        c = correlation(left[offset:offset + len(head)], head)
        if c > best:
            best, at = c, offset
    return at, best


def main():
    exe, clip_dir, work = sys.argv[1], sys.argv[2], sys.argv[3]
    if shutil.which("Xvfb") is None:
        skip("Xvfb is not installed (Debian package xvfb; scripts/setup.sh installs it)")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    raw = os.path.join(work, "out.raw")
    script = os.path.join(work, "sound.script")
    with open(script, "w") as f:
        f.write(SCRIPT)
    session = Session(work)
    session.start_display()
    session.env.update({"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": raw})
    try:
        game = session.spawn([exe, "--data-dir", os.path.join(work, "data"), "--script", script], "millrace.log")
        deadline = time.time() + 180
        while game.poll() is None and time.time() < deadline:
            time.sleep(0.2)
        if game.poll() is None:
            raise Failure("the scripted window run did not end within 180 s")
        check(game.returncode == 0, f"the window run ends cleanly (exit code {game.returncode})")
    finally:
        session.stop()
    with open(os.path.join(work, "millrace.log")) as f:
        log = f.read()
    check("disk" in log or os.path.getsize(raw) > 0, "SDL's disk driver took the game's sound")

    with open(raw, "rb") as f:
        data = f.read()
    frames = len(data) // 8
    pcm = struct.unpack(f"<{frames * 2}f", data[:frames * 8])
    left = list(pcm[0::2])
    print(f"{frames / RATE:.1f} s of sound")
    check(frames > 15 * RATE, "at least 15 s of sound reached the file")
    peak = max(abs(v) for v in pcm)
    check(peak <= CEILING + 1e-4, f"nothing above the limiter's ceiling (peak {peak:.3f})")

    # The purchase: the event after the music went off whose opening matches the clip.
    upgrade = read_wav_mono(os.path.join(clip_dir, "upgrade.wav"))
    matches = []
    for start in onsets(left):
        at, c = best_alignment(left, upgrade, start, 160)
        matches.append((c, at))
    if not matches:
        raise Failure("no sound event was found in the output")
    c, at = max(matches)
    check(c > 0.9, f"the purchase sound is found in the output (opening correlation {c:.3f})")
    half = len(upgrade) // 2
    tail = correlation(left[at + half:at + len(upgrade)], upgrade[half:])
    check(tail > 0.9, f"the purchase sound's second half is heard whole (correlation {tail:.3f})")
    effect_db = rms_db(left[at:at + RATE // 4])

    # The music, once back on, over the last seconds of the run.
    end = frames - RATE
    windows = [rms_db(left[s:s + RATE // 2]) for s in range(end - 6 * RATE, end, RATE // 2)]
    print("music, dBFS every half second:", " ".join(f"{w:.1f}" for w in windows))
    check(all(-34.0 <= w <= -12.0 for w in windows), "the music plays steadily between -34 and -12 dBFS")
    music_db = sum(windows) / len(windows)
    check(effect_db >= music_db + 4.0,
          f"the purchase sound sits above the music ({effect_db:.1f} against {music_db:.1f} dBFS)")
    print("PASS")


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print(f"FAIL: {e}")
        sys.exit(1)
    sys.exit(0)
