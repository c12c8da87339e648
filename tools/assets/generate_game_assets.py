#!/usr/bin/env python3
"""Writes the game's scenes, templates and configuration assets under assets/.

The files are committed; run this again after changing the layout or the tuning here.
"""
import json
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets")


def write(path, doc):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def rt(anchor_min=(0, 0), anchor_max=(1, 1), size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def ui(name, transform, components=(), children=(), **extra):
    o = {"name": name, "transform": transform, "components": list(components), "children": list(children)}
    o.update(extra)
    return o


def text(name, value, transform, size=64, colour="#FFFFFF", align="MiddleCenter"):
    return ui(name, transform, [{"type": "Text", "text": value, "fontSize": size, "color": colour, "alignment": align}])


def button(name, label, transform, target, method, colour="#2E86DE"):
    return ui(name, transform,
              [{"type": "Image", "sprite": "Sprites/Rounded", "imageType": "Sliced", "color": colour, "raycastTarget": True},
               {"type": "Button", "onClick": [{"target": {"ref": target}, "method": method}]}, {"type": "PressFeedback"}],
              [text("Label", label, rt(), 56)])


LEVELS = 6
# Warm, saturated and far apart in hue, so that no level reads as water or as its neighbour.
LEVEL_COLOURS = ["#FF8A1F", "#FF3B5C", "#FFE03A", "#E056FD", "#8CF03A", "#FFFFFF"]

# ---- images: small pictures drawn here, shape by shape, 4x4 samples a pixel ----
class Picture:
    SAMPLES = 4

    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def fill(self, inside, colour, box=None):
        """Paints `colour` (r, g, b, a in 0..1) over the pixels where inside(x, y) holds,
        x right and y down in pixels, within box (x0, y0, x1, y1) if given."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        n = self.SAMPLES
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                hits = sum(1 for j in range(n) for i in range(n) if inside(x + (i + 0.5) / n, y + (j + 0.5) / n))
                if hits:
                    a = colour[3] * hits / (n * n)
                    d = self.px[y * self.w + x]
                    out_a = a + d[3] * (1 - a)
                    for c in range(3):
                        d[c] = (colour[c] * a + d[c] * d[3] * (1 - a)) / out_a
                    d[3] = out_a

    def save(self, path):
        rows = b""
        for y in range(self.h):
            rows += b"\0" + bytes(max(0, min(255, round(v * 255))) for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
        full = os.path.join(ROOT, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(png)


def rgba(hex_colour, alpha=1.0):
    v = hex_colour.lstrip("#")
    return (int(v[0:2], 16) / 255, int(v[2:4], 16) / 255, int(v[4:6], 16) / 255, alpha)


def near_segment(ax, ay, bx, by, r):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / max(dx * dx + dy * dy, 1e-9)))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= r * r
    return inside


def near_polyline(points, r):
    tests = [near_segment(*a, *b, r) for a, b in zip(points, points[1:])]
    return lambda x, y: any(t(x, y) for t in tests)


def in_disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_ring(cx, cy, r_in, r_out):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def in_polygon(points):
    def inside(x, y):
        hit = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def sprite(name, texture, pixels_per_unit=100):
    write(f"Resources/Sprites/{name}.json", {"type": "Sprite", "texture": f"Resources/Sprites/Textures/{texture}.png",
                                             "rect": [0, 0, 0, 0], "pixelsPerUnit": pixels_per_unit})


# Numerals as strokes in a glyph box 0.62 wide and 1 high (y up): the coin payouts' "+10" .. "+100".
OVAL = [(0.31 + 0.25 * math.cos(a * math.pi / 8), 0.5 + 0.44 * math.sin(a * math.pi / 8)) for a in range(17)]
GLYPHS = {
    "+": [[(0.06, 0.5), (0.56, 0.5)], [(0.31, 0.25), (0.31, 0.75)]],
    "0": [OVAL],
    "1": [[(0.14, 0.78), (0.36, 0.94), (0.36, 0.06)]],
    "2": [[(0.08, 0.78), (0.2, 0.92), (0.44, 0.93), (0.55, 0.8), (0.54, 0.62), (0.08, 0.07), (0.58, 0.07)]],
    "3": [[(0.08, 0.92), (0.55, 0.92), (0.28, 0.56), (0.48, 0.52), (0.57, 0.32), (0.5, 0.12), (0.3, 0.06), (0.07, 0.13)]],
    "4": [[(0.44, 0.06), (0.44, 0.94), (0.05, 0.33), (0.6, 0.33)]],
    "5": [[(0.55, 0.93), (0.13, 0.93), (0.1, 0.56), (0.36, 0.6), (0.55, 0.46), (0.56, 0.2), (0.36, 0.06), (0.07, 0.12)]],
    "6": [[(0.52, 0.93), (0.25, 0.8), (0.1, 0.5), (0.1, 0.25), (0.3, 0.06), (0.5, 0.12), (0.57, 0.32), (0.45, 0.5),
           (0.25, 0.53), (0.1, 0.4)]],
    "7": [[(0.06, 0.93), (0.58, 0.93), (0.24, 0.06)]],
    "8": [[(0.31 + 0.2 * math.cos(a * math.pi / 8), 0.73 + 0.2 * math.sin(a * math.pi / 8)) for a in range(17)],
          [(0.31 + 0.25 * math.cos(a * math.pi / 8), 0.28 + 0.23 * math.sin(a * math.pi / 8)) for a in range(17)]],
}
GLYPHS["9"] = [[(0.62 - x, 1.0 - y) for x, y in stroke] for stroke in GLYPHS["6"]]


def numeral_picture(label, height=72, ink="#FFD54A", edge="#4A2A00"):
    scale = height * 0.78
    advance = 0.68 * scale
    pad = height * 0.11
    pic = Picture(int(math.ceil(advance * len(label) + 2 * pad)), height)
    for layer, (colour, r) in enumerate([(rgba(edge), 0.2 * scale), (rgba(ink), 0.1 * scale)]):
        for k, ch in enumerate(label):
            for stroke in GLYPHS[ch]:
                pts = [(pad + k * advance + x * scale, height - pad - y * scale) for x, y in stroke]
                xs, ys = [p[0] for p in pts], [p[1] for p in pts]
                pic.fill(near_polyline(pts, r), colour, (min(xs) - r - 1, min(ys) - r - 1, max(xs) + r + 1, max(ys) + r + 1))
    return pic


COIN_VALUES = ["TEN", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINTY", "HUNDRED"]


def gear_picture(size=96):
    c = size / 2
    pic = Picture(size, size)
    teeth = []
    for k in range(8):
        a = 2 * math.pi * k / 8
        ca, sa = math.cos(a), math.sin(a)
        teeth.append(in_polygon([(c + ca * rr - sa * w, c + sa * rr + ca * w) for rr, w in
                                 [(0.26 * size, -0.085 * size), (0.46 * size, -0.065 * size), (0.46 * size, 0.065 * size),
                                  (0.26 * size, 0.085 * size)]]))
    body = in_disc(c, c, 0.34 * size)
    hole = in_disc(c, c, 0.14 * size)
    pic.fill(lambda x, y: (body(x, y) or any(t(x, y) for t in teeth)) and not hole(x, y), rgba("#FFFFFF"))
    return pic


def speaker_picture(size=96, colour="#2F6DB5"):
    pic = Picture(size, size)
    u = size / 96
    ink = rgba(colour)
    pic.fill(in_polygon([(14 * u, 36 * u), (30 * u, 36 * u), (52 * u, 16 * u), (52 * u, 80 * u), (30 * u, 60 * u), (14 * u, 60 * u)]), ink)
    for r in (18, 30):
        arc = in_ring(52 * u, 48 * u, (r - 4) * u, r * u)
        pic.fill(lambda x, y, arc=arc: arc(x, y) and x > 60 * u and abs(y - 48 * u) < (x - 52 * u) * 1.3, ink)
    return pic


def vibration_picture(size=96, colour="#2F6DB5"):
    pic = Picture(size, size)
    u = size / 96
    ink = rgba(colour)
    body = in_polygon([(34 * u, 14 * u), (62 * u, 14 * u), (62 * u, 82 * u), (34 * u, 82 * u)])
    screen = in_polygon([(39 * u, 22 * u), (57 * u, 22 * u), (57 * u, 68 * u), (39 * u, 68 * u)])
    pic.fill(lambda x, y: body(x, y) and not screen(x, y), ink)
    for side in (-1, 1):
        for k, reach in enumerate((12, 22)):
            x = 48 * u + side * (14 + reach) * u
            pic.fill(near_polyline([(x, 30 * u), (x + side * 4 * u, 40 * u), (x, 48 * u), (x + side * 4 * u, 56 * u), (x, 66 * u)],
                                   2.6 * u), ink)
    return pic


def note_picture(size=96, colour="#2F6DB5"):
    """Two beamed eighth notes: the music switch's icon."""
    pic = Picture(size, size)
    u = size / 96
    ink = rgba(colour)
    for hx in (30, 66):
        pic.fill(lambda x, y, hx=hx: ((x - hx * u) / (11 * u)) ** 2 + ((y - 70 * u) / (8.5 * u)) ** 2 <= 1, ink)
        pic.fill(in_polygon([((hx + 7) * u, 22 * u), ((hx + 11) * u, 22 * u), ((hx + 11) * u, 70 * u), ((hx + 7) * u, 70 * u)]), ink)
    pic.fill(in_polygon([(37 * u, 16 * u), (77 * u, 8 * u), (77 * u, 20 * u), (37 * u, 28 * u)]), ink)
    return pic


def balloon_picture(size=64):
    pic = Picture(size, size)
    u = size / 64
    pic.fill(near_polyline([(32 * u, 50 * u), (29 * u, 56 * u), (34 * u, 60 * u), (31 * u, 64 * u)], 1.1 * u), rgba("#F2F2F2"))
    pic.fill(in_polygon([(28 * u, 52 * u), (36 * u, 52 * u), (32 * u, 46 * u)]), rgba("#C0392B"))
    pic.fill(lambda x, y: ((x - 32 * u) / (20 * u)) ** 2 + ((y - 26 * u) / (24 * u)) ** 2 <= 1, rgba("#E74C3C"))
    pic.fill(lambda x, y: ((x - 24 * u) / (4.5 * u)) ** 2 + ((y - 16 * u) / (7.5 * u)) ** 2 <= 1, rgba("#FFFFFF", 0.55))
    return pic


def ring_picture(size=128):
    pic = Picture(size, size)
    pic.fill(in_ring(size / 2, size / 2, 0.4 * size, 0.49 * size), rgba("#FFFFFF"))
    return pic


def painted(width, height, colour_at):
    """A picture painted pixel by pixel: colour_at(x, y) gives (r, g, b, a) in 0..1 at the pixel's
    centre, x right and y down in pixels. For large, soft pictures where edges need no samples."""
    pic = Picture(width, height)
    pic.px = [list(colour_at(x + 0.5, y + 0.5)) for y in range(height) for x in range(width)]
    return pic


def hash01(*values):
    """A repeatable pseudo-random number in [0, 1) for whole-number coordinates."""
    h = 2166136261
    for v in values:
        h = ((h ^ (int(v) & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
    h ^= h >> 13
    h = (h * 0x5BD1E995) & 0xFFFFFFFF
    return (h ^ (h >> 15)) / 2 ** 32


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


# The scene behind the board, in world units at its own depth (BACKDROP_Z): the mill house's
# stone wall with the race cut down its middle, timber banks at the sides, the pool the race
# drains into, the roof beam and a dusk sky. Dark and unsaturated, and never blue enough to be
# taken for the water, so that the wheels' colours and the stream stand out on it.
BACKDROP_SIZE = (6.8, 11.6)
BACKDROP_CENTRE = (0.0, 0.4)
BACKDROP_Z = 1.5
BACKDROP_PPU = 40
RACE_HALF_WIDTH = 0.95
POOL_TOP, POOL_BOTTOM = -2.75, -3.6
BEAM_BOTTOM, BEAM_TOP = 4.62, 4.85
BANK_X = 2.5


def backdrop_colour(wx, wy):
    light = 1.0 + 0.3 * math.exp(-((wx / 2.4) ** 2 + ((wy - 3.2) / 4.5) ** 2))
    vignette = 1.0 - 0.3 * (wx / 3.4) ** 2
    if wy > BEAM_TOP:  # dusk sky above the roof beam
        t = smooth(BEAM_TOP, 5.9, wy)
        c = mix((0.20, 0.16, 0.24), (0.08, 0.08, 0.16), t)
        return c + (1.0,)
    if wy > BEAM_BOTTOM:  # the roof beam, lit from below along its lower edge
        grain = 0.9 + 0.1 * math.sin(wx * 9.0 + math.sin(wx * 2.3) * 3.0)
        edge = 1.25 if wy < BEAM_BOTTOM + 0.04 else 1.0
        c = tuple(v * grain * edge for v in (0.29, 0.20, 0.14))
        return c + (1.0,)
    if wy < POOL_BOTTOM:  # the stone floor under the buttons
        c = (0.15, 0.13, 0.12)
        return tuple(v * vignette for v in c) + (1.0,)
    if wy < POOL_TOP:  # the pool: dark green water with lighter ripple lines and a lit rim
        ripple = 0.5 + 0.5 * math.sin(wy * 38.0 + math.sin(wx * 3.1) * 2.0)
        c = mix((0.07, 0.16, 0.17), (0.12, 0.25, 0.26), ripple ** 6)
        if wy > POOL_TOP - 0.06:
            c = (0.36, 0.33, 0.29)
        return tuple(v * vignette for v in c) + (1.0,)
    if abs(wx) > BANK_X:  # timber banks: upright planks with dark joints and moss at the foot
        plank = math.floor((abs(wx) - BANK_X) / 0.22)
        u = ((abs(wx) - BANK_X) / 0.22) % 1.0
        shade = 0.85 + 0.25 * hash01(plank, 7 if wx > 0 else 3)
        c = tuple(v * shade for v in (0.30, 0.21, 0.14))
        if u < 0.08:
            c = (0.10, 0.07, 0.05)
        moss = smooth(POOL_TOP + 0.9, POOL_TOP, wy) * (0.6 + 0.4 * hash01(int(wx * 30), int(wy * 30)))
        c = mix(c, (0.16, 0.24, 0.12), moss * 0.8)
        return tuple(v * vignette for v in c) + (1.0,)
    if abs(wx) < RACE_HALF_WIDTH:  # the race: a wet slate channel, lit from the top, with a stone lip
        lip = abs(wx) > RACE_HALF_WIDTH - 0.07
        streak = 0.9 + 0.1 * math.sin(wx * 23.0 + math.sin(wy * 1.7) * 1.5)
        c = (0.40, 0.37, 0.33) if lip else tuple(v * streak for v in (0.14, 0.16, 0.17))
        return tuple(min(1.0, v * light * vignette) for v in c) + (1.0,)
    # The mill house's wall: courses of stone blocks, each a little different, in dark mortar.
    row = math.floor((wy + 10.0) / 0.46)
    v = ((wy + 10.0) / 0.46) % 1.0
    offset = 0.45 if row % 2 else 0.0
    col = math.floor((wx + 10.0 + offset) / 0.9)
    u = ((wx + 10.0 + offset) / 0.9) % 1.0
    if v < 0.07 or u < 0.04:
        c = (0.11, 0.10, 0.09)
    else:
        k = hash01(row, col)
        c = mix((0.25, 0.22, 0.20), (0.31, 0.27, 0.23), k)
        # A lighter top edge on each block, as the light from above catches it.
        if v > 0.86:
            c = tuple(x * 1.12 for x in c)
    return tuple(min(1.0, x * light * vignette) for x in c) + (1.0,)


def backdrop_picture():
    w, h = (round(BACKDROP_SIZE[0] * BACKDROP_PPU), round(BACKDROP_SIZE[1] * BACKDROP_PPU))
    x0 = BACKDROP_CENTRE[0] - BACKDROP_SIZE[0] / 2
    y1 = BACKDROP_CENTRE[1] + BACKDROP_SIZE[1] / 2
    return painted(w, h, lambda x, y: backdrop_colour(x0 + x / BACKDROP_PPU, y1 - y / BACKDROP_PPU))


def pillar_picture():
    """A stone post with a capital that holds a wheel's axle in its notch, lit from the left."""
    w, h = 44, 130
    def colour(x, y):
        cx = w / 2
        stone = (0.55, 0.51, 0.46)
        if y < 16:  # the capital, with the axle's notch at the pivot
            if (x - cx) ** 2 + (y - 2) ** 2 < 49:
                return (0.12, 0.10, 0.09, 1.0)
            shade = 1.15 if y < 4 else 1.0 - 0.2 * (x / w)
            return tuple(v * shade for v in stone) + (1.0,)
        if y > h - 14:  # the base block
            return tuple(v * (0.85 - 0.2 * (x / w)) for v in stone) + (1.0,)
        half = 8.5
        if abs(x - cx) > half:
            return (0, 0, 0, 0)
        t = (x - cx + half) / (2 * half)  # a rounded shaft: bright on the lit side
        shade = 0.55 + 0.6 * math.sin(math.pi * (0.15 + 0.7 * t)) * (1.0 - 0.55 * t)
        return tuple(v * shade for v in stone) + (1.0,)
    return painted(w, h, colour)


def stone_picture(size=100):
    """The wedge: a weathered boulder, lighter on top, with a crack."""
    pic = Picture(size, size)
    u = size / 100
    outline = [(50, 6), (72, 10), (90, 28), (95, 52), (86, 78), (62, 94), (36, 95), (14, 80), (6, 55), (12, 28), (30, 11)]
    body = in_polygon([(x * u, y * u) for x, y in outline])
    pic.fill(body, rgba("#5C5650"))
    pic.fill(lambda x, y: body(x, y) and ((x - 42 * u) / (40 * u)) ** 2 + ((y - 30 * u) / (26 * u)) ** 2 <= 1, rgba("#7D766D"))
    pic.fill(lambda x, y: body(x, y) and ((x - 36 * u) / (16 * u)) ** 2 + ((y - 22 * u) / (9 * u)) ** 2 <= 1, rgba("#9A9288"))
    pic.fill(lambda x, y: body(x, y) and y > 72 * u, rgba("#2F2A26", 0.55))
    pic.fill(near_polyline([(58 * u, 40 * u), (64 * u, 55 * u), (60 * u, 66 * u), (68 * u, 80 * u)], 1.4 * u), rgba("#2A2521"))
    return pic


def badge_picture(level, size=56):
    """A wheel's level badge: its number on a disc of the level's colour."""
    pic = Picture(size, size)
    c = size / 2
    pic.fill(in_disc(c, c, 0.48 * size), rgba("#231710"))
    pic.fill(in_disc(c, c, 0.40 * size), rgba(LEVEL_COLOURS[level]))
    pic.fill(lambda x, y: in_disc(c, c, 0.40 * size)(x, y) and y < c - 0.1 * size, rgba("#FFFFFF", 0.18))
    label = str(level + 1)
    scale = size * 0.5
    ox = c - 0.31 * scale
    oy = c + 0.5 * scale
    for colour, r in ((rgba("#231710"), 0.16 * scale), (rgba("#FFFFFF"), 0.08 * scale)):
        for stroke in GLYPHS[label]:
            pts = [(ox + x * scale, oy - y * scale) for x, y in stroke]
            pic.fill(near_polyline(pts, r), colour)
    return pic


def spark_picture(size=32):
    c = size / 2
    return painted(size, size, lambda x, y: (1.0, 1.0, 1.0, max(0.0, 1.0 - math.hypot(x - c, y - c) / c) ** 1.6))


def coin_picture(size=56):
    pic = Picture(size, size)
    c = size / 2
    pic.fill(in_disc(c, c, 0.48 * size), rgba("#8A5A12"))
    pic.fill(in_disc(c, c, 0.42 * size), rgba("#F2B731"))
    pic.fill(in_ring(c, c, 0.27 * size, 0.32 * size), rgba("#C98A1A"))
    pic.fill(lambda x, y: ((x - 0.38 * size) / (0.1 * size)) ** 2 + ((y - 0.32 * size) / (0.06 * size)) ** 2 <= 1,
             rgba("#FFF3C4", 0.9))
    return pic


def turn_picture(size=96):
    """A turning arrow, clockwise: the direction a wheel has been set to."""
    pic = Picture(size, size)
    c = size / 2
    ring = in_ring(c, c, 0.30 * size, 0.40 * size)
    def arc(x, y):
        a = math.degrees(math.atan2(y - c, x - c)) % 360
        return ring(x, y) and not (250 <= a <= 300)
    pic.fill(lambda x, y: in_ring(c, c, 0.27 * size, 0.43 * size)(x, y) and not (246 <= math.degrees(math.atan2(y - c, x - c)) % 360 <= 304),
             rgba("#1B1410", 0.7))
    pic.fill(arc, rgba("#FFFFFF"))
    # The head at the arc's end, pointing on round the circle (clockwise on screen).
    a = math.radians(250)
    hx, hy = c + 0.35 * size * math.cos(a), c + 0.35 * size * math.sin(a)
    tx, ty = math.cos(a + math.pi / 2), math.sin(a + math.pi / 2)
    nx, ny = math.cos(a), math.sin(a)
    head = [(hx + nx * 0.16 * size, hy + ny * 0.16 * size), (hx - nx * 0.16 * size, hy - ny * 0.16 * size),
            (hx - tx * 0.2 * size, hy - ty * 0.2 * size)]
    pic.fill(in_polygon(head), rgba("#FFFFFF"))
    return pic


def rounded_picture(size=64, radius=22):
    """A white rounded square for sliced panels and buttons."""
    def colour(x, y):
        dx = max(radius - x, 0, x - (size - radius))
        dy = max(radius - y, 0, y - (size - radius))
        d = math.hypot(dx, dy) - radius
        return (1.0, 1.0, 1.0, max(0.0, min(1.0, 0.5 - d)))
    return painted(size, size, colour)


# ---- sprites: plain tinted squares, the coin values and the pictures ----
write("Resources/Sprites/Square.json", {"type": "Sprite", "texture": "", "rect": [0, 0, 100, 100], "pixelsPerUnit": 100})
for i, n in enumerate(COIN_VALUES):
    numeral_picture(f"+{10 * (i + 1)}").save(f"Resources/Sprites/Textures/Coin-{n}.png")
    # 72 pixels a numeral: 0.45 units high on the board.
    sprite(f"Coin-{n}", f"Coin-{n}", 160)
gear_picture().save("Resources/Sprites/Textures/Gear.png")
sprite("Gear", "Gear")
speaker_picture().save("Resources/Sprites/Textures/Speaker.png")
sprite("Speaker", "Speaker")
note_picture().save("Resources/Sprites/Textures/Note.png")
sprite("Note", "Note")
vibration_picture().save("Resources/Sprites/Textures/Vibration.png")
sprite("Vibration", "Vibration")
# 0.64 units across at scale 1.
balloon_picture().save("Resources/Sprites/Textures/Balloon.png")
sprite("Balloon", "Balloon")
ring_picture().save("Resources/Sprites/Textures/Ring.png")
sprite("Ring", "Ring", 128)
backdrop_picture().save("Resources/Sprites/Textures/Backdrop.png")
sprite("Backdrop", "Backdrop", BACKDROP_PPU)
pillar_picture().save("Resources/Sprites/Textures/Pillar.png")
# The pivot is the axle's notch in the capital: the wheel's centre stands on it.
write("Resources/Sprites/Pillar.json", {"type": "Sprite", "texture": "Resources/Sprites/Textures/Pillar.png",
                                        "rect": [0, 0, 0, 0], "pivot": [0.5, 1 - 2 / 130], "pixelsPerUnit": 100})
stone_picture().save("Resources/Sprites/Textures/Stone.png")
sprite("Stone", "Stone", 100)
for level in range(LEVELS):
    badge_picture(level).save(f"Resources/Sprites/Textures/Badge-L{level}.png")
    sprite(f"Badge-L{level}", f"Badge-L{level}", 200)
spark_picture().save("Resources/Sprites/Textures/Spark.png")
sprite("Spark", "Spark", 100)
coin_picture().save("Resources/Sprites/Textures/CoinIcon.png")
sprite("CoinIcon", "CoinIcon", 100)
turn_picture().save("Resources/Sprites/Textures/Turn.png")
sprite("Turn", "Turn", 100)
rounded_picture().save("Resources/Sprites/Textures/Rounded.png")
write("Resources/Sprites/Rounded.json", {"type": "Sprite", "texture": "Resources/Sprites/Textures/Rounded.png",
                                         "rect": [0, 0, 0, 0], "pixelsPerUnit": 100, "border": [24, 24, 24, 24]})

# ---- materials ----
write("Resources/Materials/Wheel.json", {"type": "Material", "shader": "Millrace/WetDiffuse", "colors": {"_Color": [1, 1, 1, 1]}})

# ---- animations ----
def scale_clip(frm, to, length, loop=False, extra=None):
    curves = []
    for axis in "xyz":
        curves.append({"path": "", "property": f"localScale.{axis}",
                       "curve": {"keys": [{"time": 0, "value": frm}, {"time": length, "value": to}]}})
    if extra:
        curves += extra
    return {"length": length, "loop": loop, "curves": curves}


write("Resources/Animations/Mill.json", {
    "type": "AnimatorController",
    "clips": {"mill_spawn": scale_clip(0.2, 1.0, 0.35), "mill_merge": scale_clip(1.4, 1.0, 0.3)},
    "layers": [{"name": "Base Layer", "defaultState": "New State", "states": [
        {"name": "New State"}, {"name": "mill_spawn", "clip": "mill_spawn"}, {"name": "mill_merge", "clip": "mill_merge"}]}]})
write("Resources/Animations/Coin.json", {
    "type": "AnimatorController",
    # The payout's numerals rise a wheel's height, held opaque long enough to read, then fade.
    "clips": {"Coin_Fly": {"length": 0.9, "curves": [
        {"path": "", "property": "localPosition.y", "curve": {"keys": [{"time": 0, "value": 0.3}, {"time": 0.9, "value": 1.3}]}},
        {"path": "", "property": "color.a", "curve": {"keys": [{"time": 0, "value": 1}, {"time": 0.55, "value": 1},
                                                               {"time": 0.9, "value": 0}]}}]}},
    "layers": [{"name": "Base Layer", "defaultState": "New State", "states": [
        {"name": "New State"}, {"name": "Coin_Fly", "clip": "Coin_Fly"}]}]})
write("Resources/Animations/Balloon.json", {
    "type": "AnimatorController",
    "clips": {"Baloon_fill": scale_clip(0.6, 1.15, 1.0),
              "baloon_break": scale_clip(1.15, 0.0, 0.25, extra=[{"path": "", "property": "color.a",
                                                                    "curve": {"keys": [{"time": 0, "value": 1}, {"time": 0.25, "value": 0}]}}])},
    "layers": [{"name": "Base Layer", "defaultState": "Empty", "states": [
        {"name": "Empty"}, {"name": "Baloon_fill", "clip": "Baloon_fill"}, {"name": "baloon_break", "clip": "baloon_break"}]}]})

# ---- wheels: one template and one definition per level ----
# What tells the levels apart besides colour: size, blade count, the paddles' width and one or
# two rims; the badge on the hub carries the level's number.
WHEEL_SHAPES = [  # blades, paddle scale, rims
    (6, 0.8, 0), (6, 1.0, 1), (8, 1.1, 1), (8, 1.2, 2), (10, 1.2, 2), (12, 1.3, 2)]
for level in range(LEVELS):
    blades, paddle, rims = WHEEL_SHAPES[level]
    # The largest wheel (0.82) still fits a side pillar inside the portrait view.
    radius = 0.62 + 0.04 * level
    hub = 0.18 + 0.015 * level
    blade_len = radius - hub
    children = []
    probes = []
    for k in range(blades):
        a = 2 * math.pi * k / blades
        tip = [round(math.cos(a) * radius, 4), round(math.sin(a) * radius, 4), 0]
        deg = round(math.degrees(a), 3)
        children.append({"name": f"Blade{k}", "layer": "Collider", "transform": {"position": tip, "rotation": [0, 0, deg]},
                         "components": [{"type": "BoxCollider", "size": [0.12, 0.32, 1.3]}, {"type": "HitCollider"}]})
        probe_pos = [round(math.cos(a) * (radius + 0.05), 4), round(math.sin(a) * (radius + 0.05), 4), 0]
        children.append({"name": f"Probe{k}", "id": f"probe{k}", "transform": {"position": probe_pos, "rotation": [0, 0, deg - 90]},
                         "components": [{"type": "HitPoint"}]})
        probes.append({"ref": f"probe{k}"})
    # The level's badge over the hub (kept upright). A soft shadow on the wall was tried and left
    # out: blended over the wall, eight of them cost a full board 2 ms a frame on two CPU cores.
    children.append({"name": "Badge", "id": "badge", "transform": {"position": [0, 0, -0.2]},
                     "components": [{"type": "SpriteRenderer", "sprite": f"Sprites/Badge-L{level}", "color": "#FFFFFF", "sortingOrder": 4}]})
    children.append({"name": "Turn", "id": "turn", "active": False,
                     "transform": {"position": [0, 0, -0.3], "scale": [radius * 2.3, radius * 2.3, 1]},
                     "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Turn", "color": [1, 1, 1, 0.9], "sortingOrder": 5}]})
    children.append({"name": "Outline", "id": "outline", "transform": {"position": [0, 0, 0.3], "scale": [radius * 2.2, radius * 2.2, 1]},
                     "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Ring", "color": [1, 0.95, 0.4, 0.8], "sortingOrder": -1}]})
    # The payout: its value in numerals, rising straight up from a still anchor and fading.
    children.append({"name": "CoinAnchor", "transform": {"position": [0, 0, -0.4]}, "children": [
        {"name": "CoinFx", "id": "coin",
         "components": [{"type": "SpriteRenderer", "id": "value", "sprite": "Sprites/Coin-TEN", "color": "#FFFFFF", "sortingOrder": 6},
                        {"type": "Animator", "runtimeAnimatorController": "Animations/Coin"},
                        {"type": "AnimatorHelper", "m_animStates": [{"animationName": "Coin_Fly"}]}]}]})
    write(f"Resources/Prefabs/Wheels/Wheel-L{level}.json", {"type": "Prefab", "root": {
        "name": f"Wheel-L{level}", "id": "wheel", "layer": "Mills",
        "components": [
            {"type": "Rigidbody", "useGravity": False, "angularDrag": 0.35, "maxAngularVelocity": 8 + level, "canSleep": False,
             "constraints": 62},
            {"type": "BoxCollider", "size": [radius * 1.6, radius * 1.6, 0.3]},
            {"type": "MeshFilter"},
            {"type": "MeshRenderer", "sharedMaterials": ["Materials/Wheel"]},
            {"type": "WheelModel", "bladeCount": blades, "hubRadius": hub, "bladeLength": blade_len, "color": LEVEL_COLOURS[level],
             "paddleScale": paddle, "rimCount": rims},
            {"type": "Animator", "runtimeAnimatorController": "Animations/Mill"},
            {"type": "AnimatorHelper", "id": "anim", "m_animStates": [{"animationName": "mill_spawn"}, {"animationName": "mill_merge"}]},
            {"type": "Mills", "m_anim": {"ref": "anim"}, "m_hitPoint": probes, "m_coinFx": {"ref": "coin"},
             "m_coinValue": {"ref": "value"}, "m_animCoin": {"ref": "coin"}, "m_outline": {"ref": "outline"},
             "m_coinSound": {"audioClip": "coin", "volume": 0.45}, "m_badge": {"ref": "badge"}, "m_turnArrow": {"ref": "turn"}}],
        "children": children}})
    write(f"Resources/Mills/MillsData-L{level}.json", {
        "type": "MillsData", "mills": f"Prefabs/Wheels/Wheel-L{level}", "money": 4 * 2 ** level,
        "moventEnum": "CLOCKWISE" if level % 2 == 0 else "ANTICLOCKWISE", "acceleration": 0.9 + 0.15 * level,
        "maxAngulaarSpeed": 4.0 + 0.6 * level, "counting": ["TEN", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY"][level]})
write("Resources/Mills/WaterMillData.json", {"type": "WaterMillData", "mills": [f"Mills/MillsData-L{l}" for l in range(LEVELS)]})

# A boulder in the race: the collider is the diamond that splits the stream, the picture a stone.
write("Resources/Prefabs/Wedge.json", {"type": "Prefab", "root": {
    "name": "Wedge", "transform": {"rotation": [0, 0, 45], "scale": [0.9, 0.9, 1]},
    "components": [{"type": "BoxCollider", "size": [1, 1, 0.4]}, {"type": "MillsObjects", "m_obstacle": True}],
    "children": [{"name": "Stone", "transform": {"rotation": [0, 0, -45], "scale": [1.3, 1.3, 1]},
                  "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Stone", "color": "#FFFFFF"}]}]}})
SPARKS = 14
write("Resources/Prefabs/MergeBurst.json", {"type": "Prefab", "root": {
    "name": "MergeBurst",
    "components": [{"type": "MergeBurst", "m_flash": {"ref": "flash"}, "m_ring": {"ref": "ring"}, "m_badge": {"ref": "badge"},
                    "m_sparks": [{"ref": f"spark{i}"} for i in range(SPARKS)]}],
    "children": [{"name": "Flash", "components": [{"type": "SpriteRenderer", "id": "flash", "sprite": "Sprites/Spark", "sortingOrder": 7}]},
                 {"name": "Ring", "components": [{"type": "SpriteRenderer", "id": "ring", "sprite": "Sprites/Ring", "sortingOrder": 7}]},
                 {"name": "Badge", "components": [{"type": "SpriteRenderer", "id": "badge", "sprite": "Sprites/Badge-L0", "sortingOrder": 9}]}]
                + [{"name": f"Spark{i}", "components": [{"type": "SpriteRenderer", "id": f"spark{i}", "sprite": "Sprites/Spark",
                                                          "sortingOrder": 8}]} for i in range(SPARKS)]}})
write("Resources/Prefabs/Balloon.json", {"type": "Prefab", "root": {
    "name": "Balloon", "transform": {"scale": [0.6, 0.6, 1]},
    "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Balloon", "color": "#FFFFFF"},
                   {"type": "Animator", "runtimeAnimatorController": "Animations/Balloon"},
                   {"type": "Ballon", "m_increment": 4.0, "m_raySize": 0.7,
                    "m_burstSound": {"audioClip": "balloon_burst", "volume": 1.0}}]}})

# ---- configuration ----
write("Resources/ConfigParams.json", {
    "type": "ConfigParams", "millsLevel": [0, 0, 0, 1], "pillerIndex": [4, 1, 7], "wedgesIndex": [6],
    "boardlayer": ["Mills", "Default"], "forceOnPoint": 1, "hitDistance": 0.35,
    "couting": [f"Sprites/Coin-{n}" for n in ["TEN", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINTY", "HUNDRED"]],
    "money": 30, "amptitude": 1, "frequency": 0.2, "timeInterval": 1, "shakeDelay": 0.4, "animationSpeedBallon": 1, "ballonMoney": 25})
write("Resources/Configs/StreamHolderData.json", {"type": "StreamHolderData", "stream": [
    {"fizeness": 42 + 12 * i, "BubbleSpeed": 2.85 + 0.25 * i} for i in range(8)]})
write("Resources/Levels/LevelList.json", {
    "type": "SimpleSceneListData", "startScene": {"m_name": ""}, "finalScene": {"m_name": ""},
    "levels": [{"scene": {"m_name": f"Stage{i}"}} for i in (1, 2, 3)]})

# ---- screens ----
def screen(name, component, children, extra=()):
    return {"type": "Prefab", "root": ui(name, rt(), [{"type": component}, *extra], children, id="screen")}


write("Resources/Prefabs/Screens/Screen-StartScreen.json", screen("Screen-StartScreen", "StartScreen", [
    ui("TitlePanel", rt((0.06, 0.58), (0.94, 0.88)), [{"type": "Image", "sprite": "Sprites/Rounded", "imageType": "Sliced",
                                                        "color": [0.06, 0.05, 0.08, 0.72]}], [
        ui("Title", rt((0, 0.38), (1, 1)), [{"type": "Text", "text": "Millrace", "fontSize": 190, "fontName": "Comfortaa-Bold.ttf",
                                             "color": "#FFD77A", "alignment": "MiddleCenter"}]),
        text("Hint", "Buy wheels, drag equal wheels together to merge them", rt((0.06, 0.06), (0.94, 0.38)), 44, "#F3E9DA")]),
    # Low enough to leave the balloons above it in sight.
    button("StartButton", "PLAY", rt((0.5, 0.1), (0.5, 0.1), (560, 180)), "screen", "StartGame", "#2EAD5B")]))
def upgrade_button(kind, x):
    return {"prefab": "Prefabs/UI/UpgradeButton", "name": f"UpgradeButton-{kind}",
            "overrides": {"UpgradeButton": {"m_upgradeType": kind}},
            "transform": {"anchorMin": [x, 0], "anchorMax": [x, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 60]}}


write("Resources/Prefabs/Screens/Screen-GameScreen.json", screen("Screen-GameScreen", "GameScreen", [
    {"prefab": "Prefabs/UI/CoinWidget", "name": "CoinCounter",
     "transform": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -60]}},
    ui("SettingsButton", rt((1, 1), (1, 1), (130, 130), (-90, -120)),
       [{"type": "Image", "color": "#566573", "raycastTarget": True}, {"type": "SettingsButton", "id": "settings"},
        {"type": "Button", "onClick": [{"target": {"ref": "settings"}, "method": "OnPress"}]}, {"type": "PressFeedback"}],
       [ui("Icon", rt((0.15, 0.15), (0.85, 0.85)), [{"type": "Image", "sprite": "Sprites/Gear", "color": "#FFFFFF"}])]),
    # The group spans the screen, so the buttons keep their screen anchors; it runs their shake wave.
    ui("UpgradeButtons", rt(), [{"type": "UpgradeButtonGroup", "m_waveButtonDelay": 0.3, "m_waveDelay": 2.5}],
       [upgrade_button("wheel", 0.27), upgrade_button("flow", 0.73)])],
    [{"type": "CoinFlight", "m_targetPath": "CoinCounter/Coin", "m_coinSprite": "Sprites/CoinIcon", "m_coinSize": 70}]))

reward_button = ui("CollectButton", rt((0.5, 0.3), (0.5, 0.3), (520, 170)),
                   [{"type": "Image", "color": "#F39C12", "raycastTarget": True},
                    {"type": "Button", "id": "collectButton", "onClick": [{"target": {"ref": "row"}, "method": "OnCollectPressed"}]}],
                   [ui("Label", rt(), [{"type": "Text", "id": "collectText", "text": "COLLECT", "fontSize": 56, "color": "#FFFFFF",
                                         "alignment": "MiddleCenter"}])], id="collectObject")
write("Resources/Prefabs/Screens/Screen-LevelComplete.json", {"type": "Prefab", "root": ui(
    "Screen-LevelComplete", rt(), [{"type": "LevelCompleteScreen", "m_videoEarningsButtons": {"ref": "row"}}],
    [ui("Backdrop", rt(), [{"type": "Image", "color": [0, 0, 0, 0.55], "raycastTarget": True}]),
     text("Title", "Stage complete!", rt((0, 0.62), (1, 0.75)), 96),
     ui("RewardRow", rt(), [{"type": "VideoEarningsButtons", "id": "row",
                             "m_collectButton": {"m_text": {"ref": "collectText"}, "m_button": {"ref": "collectButton"},
                                                 "m_visual": {"ref": "collectObject"}}}], [reward_button])], id="screen")})
write("Resources/Prefabs/Screens/Screen-GameOver.json", screen("Screen-GameOver", "GameOverScreen", [
    text("Title", "Game over", rt((0, 0.6), (1, 0.75)), 100),
    button("RetryButton", "AGAIN", rt((0.5, 0.3), (0.5, 0.3), (480, 160)), "screen", "ResetGame")]))
write("Resources/Prefabs/Screens/Screen-LevelSelect.json", screen("Screen-LevelSelect", "LevelSelectScreen", [
    text("Title", "Levels", rt((0, 0.8), (1, 0.9)), 90)]))

# ---- scenes ----
# The camera sees x in [-2.81, 2.81] and y in [-4.59, 5.39] at the board's depth in the
# 540x960 portrait view; the buttons cover y below -2.98 and the balance y above 4.4.
CAMERA = [0, 0.4, -14.5]


def pillar_layout():
    spots = []
    for row, y in enumerate([2.75, 0.8, -1.15]):
        for col, x in enumerate([-1.8, 0.0, 1.8]):
            # The middle pillar sits off the stream's axis, so that the water turns its wheel.
            spots.append((x + (0.25 if (row, col) == (1, 1) else 0.0), y))
    return spots


# The main camera leaves the stream's spheres (layer "Bubbles") to the fluid renderer, which
# draws the stream as water; ray tests still see the spheres.
ALL_BUT_BUBBLES = ~(1 << 9)


def stage(index, background, balloons, tint="#FFFFFF"):
    pillars = []
    for i, (x, y) in enumerate(pillar_layout()):
        # The post stands behind the water, so that the stream pours in front of it.
        pillars.append({"name": f"Pillar{i}", "id": f"pillar{i}", "transform": {"position": [x, y, 0.0]},
                        "components": [{"type": "BoxCollider", "size": [1.12, 1.12, 0.3]}, {"type": "Pillar", "m_pillerId": i}],
                        "children": [{"name": "Post", "transform": {"position": [0, 0, 0.6]},
                                      "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Pillar", "color": "#FFFFFF",
                                                      "sortingOrder": -2, "background": True}]}]})
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": CAMERA},
         "components": [{"type": "Camera", "fieldOfView": 38, "nearClipPlane": 0.3, "farClipPlane": 60, "backgroundColor": background,
                         "cullingMask": ALL_BUT_BUBBLES},
                        {"type": "CameraBrain", "defaultBlendTime": 1}]},
        {"name": "VirtualCamera", "id": "vcam", "transform": {"position": CAMERA},
         "components": [{"type": "VirtualCamera", "m_Priority": 10},
                        {"type": "NoiseStage", "m_AmplitudeGain": 0, "m_FrequencyGain": 0.2,
                         "positionAmplitude": [0.15, 0.15, 0], "rotationAmplitude": [0, 0, 1.5], "frequency": 8}]},
        {"name": "CameraShake", "components": [{"type": "CameraShake", "m_cam": {"ref": "vcam"}}]},
        {"name": "Backdrop", "transform": {"position": [BACKDROP_CENTRE[0], BACKDROP_CENTRE[1], BACKDROP_Z]},
         "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Backdrop", "color": tint, "sortingOrder": -10, "opaque": True,
                                        "background": True}]},
        {"name": "Board", "components": [{"type": "GridManager", "m_allPillars": [{"ref": f"pillar{i}"} for i in range(len(pillars))]}],
         "children": pillars},
        {"name": "MillsManger", "components": [{"type": "MillsManger", "m_mills": "Mills/WaterMillData", "m_wedges": "Prefabs/Wedge",
                                                "m_mergeSound": {"audioClip": "merge", "volume": 0.8},
                                                "m_mergeBurst": "Prefabs/MergeBurst"}]},
        # The stream pours from just above the view, splashes on the wheels with little spray
        # and drains off the bottom; a bubble that leaves the view dies there.
        {"name": "Stream", "id": "stream", "transform": {"position": [0, 0.45, 0]},
         "components": [{"type": "Bubbles", "id": "bubbles", "population": 4096, "m_numSeedPoints": 256, "m_renderBoundsRange": 6,
                         "m_liveExtents": [2.95, 5.1, 1.5],
                         "m_particleColor": [0.45, 0.75, 1.0, 1.0], "m_topOfLiquidRadius": 0.25, "m_spawnPoint": {"ref": "spawn"},
                         "m_maxBubbleSpeed": 2.6, "m_maxBubbleDuration": 3.5, "m_gravity": 7, "m_fizziness": 30,
                         "m_reflectSpread": 0.08, "m_tangentVelocityComponent": 0.35, "m_reflectionSpeedDecrease": 0.92,
                         "m_reflectionMinimumSpeed": 30, "m_minBubbleSize": 0.045, "m_maxBubbleSize": 0.09},
                        {"type": "UpgradeStream", "m_data": "Configs/StreamHolderData", "m_bubbles": {"ref": "bubbles"},
                         "m_initialFuziness": 30, "m_initialBubbleSpeed": 2.6}],
         # Behind the wheels' faces, so that the wheels stand in front of the water; the blades'
         # colliders reach back through it.
         "children": [{"name": "SpawnPoint", "id": "spawn", "transform": {"position": [0, 4.75, 0.35], "rotation": [0, 0, 180]}}]},
        {"name": "Drag", "components": [{"type": "DragMills", "zOffset": 1.2, "m_reverseSound": {"audioClip": "reverse", "volume": 0.7},
                                         "m_refuseSound": {"audioClip": "refuse", "volume": 0.8}}]},
    ]
    for i, (x, y) in enumerate(balloons):
        objects.append({"name": f"Balloon{i}", "prefab": "Prefabs/Balloon", "transform": {"position": [x, y, 0.2]}})
    write(f"scenes/Stage{index}.json", {"type": "Scene", "objects": objects})


# Below the bottom row, where the water drains, and above the buttons.
stage(1, [0.08, 0.08, 0.16, 1], [(-0.45, -2.5), (0.45, -2.5)])
stage(2, [0.10, 0.08, 0.14, 1], [(0.0, -2.5)], "#F2E6FF")
stage(3, [0.06, 0.10, 0.10, 1], [(-0.45, -2.5), (0.45, -2.5)], "#E6FFEE")

managers = [
    ("Bank", [{"type": "LocalBank"}]),
    ("LevelOrderManager", [{"type": "LevelDataLocal", "m_simpleList": "Levels/LevelList", "m_loopedLevelBuffer": 3},
                           {"type": "LevelOrderManager", "m_order": "LEVELS"}]),
    ("SceneHandler", [{"type": "SceneHandler"}]),
    ("LevelManager", [{"type": "LevelManager"}]),
    ("UpgradeManager", [{"type": "UpgradeManager"}]),
    ("ColliderList", [{"type": "ColliderList"}]),
    ("ScreenManager", [{"type": "ScreenManager"}]),
    ("Analytics", [{"type": "Analytics"}]),
    ("GameManager", [{"type": "GameManager", "m_canvas": {"ref": "hubCanvas"}, "m_flow": "Upgrades/Upgrade-Flow",
                      "m_wheel": "Upgrades/Upgrade-Wheel"}]),
]
write("scenes/Bootstrap.json", {"type": "Scene", "objects": [
    {"name": "Hub", "components": [
        {"type": "AudioInterface", "id": "audio", "m_audioSoundList": "Audio/AudioSoundList"},
        {"type": "Bootstrap", "m_audioInterface": {"ref": "audio"}, "m_sceneExecutionOrder": [{"ref": "ui"}, {"ref": "managers"}]}]},
    ui("Canvas", rt(), [{"type": "Canvas"}, {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                                             "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}],
       [ui("HubCanvas", rt(), [{"type": "Canvas", "id": "hubCanvas"}, {"type": "TarquelCanvas", "m_canvas": {"ref": "hubCanvas"},
                                                                      "m_overrideCanvas": True}], id="hubCanvasObject")],
       id="ui", active=False),
    {"name": "Managers", "id": "managers", "active": False,
     "children": [{"name": n, "components": c} for n, c in managers]},
]})
write("scenes/build_index.json", ["scenes/Bootstrap", "scenes/Stage1", "scenes/Stage2", "scenes/Stage3"])
print("assets written")
