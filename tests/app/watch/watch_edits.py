"""What the live-reload tests edit in a copy of the assets, and how they see it in a picture
(rows of RGB tuples, top row first)."""

import os
import re
import shutil
import struct
import zlib

from window_test import Failure  # noqa: F401  (one failure for every window and reload test)


def replace_in(path, old, new):
    with open(path) as f:
        text = f.read()
    if old not in text:
        raise Failure(f"{path} does not hold {old!r}")
    with open(path + ".saving", "w") as f:
        f.write(text.replace(old, new, 1))
    os.replace(path + ".saving", path)  # an editor's save by rename


def write_png(path, width, height, rgba):
    """A PNG of one colour (an RGBA tuple), saved by rename as an image editor would."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    row = b"\x00" + bytes(rgba) * width
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))
    with open(path + ".saving", "wb") as f:
        f.write(data)
    os.replace(path + ".saving", path)


def red_pixels(rows, top, bottom):
    """Strongly red pixels (every second one) between `top` and `bottom`, fractions of the height from the top."""
    h = len(rows)
    return sum(1 for row in rows[int(top * h):int(bottom * h):2] for r, g, b in row[::2] if r > 110 and g < 60 and b < 60)


def blue_pixels(rows, top, bottom):
    """Pure blue pixels (every second one) between `top` and `bottom`, fractions of the height from the top."""
    h = len(rows)
    return sum(1 for row in rows[int(top * h):int(bottom * h):2] for r, g, b in row[::2] if b > 180 and r < 60 and g < 60)


def red_on_board(rows):
    """The board's posts and boulder, drawn by the sprite shader, below the title panel."""
    return red_pixels(rows, 0.45, 0.78)


def red_panel_pixels(rows):
    """The error panel at the top."""
    return red_pixels(rows, 0.0, 0.12)


def colour_beside(rows, dump, button, offset=(-80, 20), size=(30, 12)):
    """Mean colour of a patch of a button away from its label: `offset` from the centre the dump
    gives (origin bottom-left, as the game counts), `size` pixels wide and high."""
    centre = next(b["centre"] for b in dump["buttons"] if b["name"] == button)
    x, y = round(centre[0] + offset[0]), len(rows) - round(centre[1] + offset[1])
    px = [rows[j][i] for j in range(y - size[1] // 2, y + size[1] // 2) for i in range(x - size[0] // 2, x + size[0] // 2)]
    return tuple(sum(c[k] for c in px) / len(px) for k in range(3))


def copy_assets(assets_src, audio_src, work):
    """A copy of the assets folder (with the synthesised sounds) under WORK, to edit."""
    assets = os.path.join(work, "assets")
    shutil.copytree(assets_src, assets)
    shutil.copytree(audio_src, os.path.join(assets, "audio"), dirs_exist_ok=True)
    return assets


class SpriteShader:
    """The sprites' program: tinted red (green and blue dropped), broken (a semicolon taken
    out), and mended again."""

    TINT = "  o_Color = texture(_MainTex, v_UV) * _Color;\n"
    DISCARD = "  if (o_Color.a < 0.1) discard;\n"

    def __init__(self, assets):
        self.path = os.path.join(assets, "shaders", "Millrace", "Sprite.glsl")

    def tint_red(self):
        replace_in(self.path, self.TINT, self.TINT + "  o_Color.rgb = vec3(o_Color.r, 0.0, 0.0);\n")

    def break_it(self):
        replace_in(self.path, self.DISCARD, self.DISCARD.replace(";", ""))

    def mend(self):
        replace_in(self.path, self.DISCARD.replace(";", ""), self.DISCARD)


# The error the broken sprite shader gives: the file and the line of the missing semicolon or of
# the brace after it.
SPRITE_ERROR = re.compile(r"shaders/Millrace/Sprite\.glsl:1[23]: error: ")
