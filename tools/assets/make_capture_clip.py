#!/usr/bin/env python3
"""Writes assets/Videos/capture_clip.y4m: the capture kit's short clip, 2 seconds at 15 frames
a second, 96 x 54, a bright bar sweeping across a dark gradient (YUV 4:2:0, uncompressed).

The file is committed; run this again after changing the picture here.
"""

import pathlib

WIDTH, HEIGHT, FPS, FRAMES = 96, 54, 15, 30
OUT = pathlib.Path(__file__).resolve().parents[2] / "assets" / "Videos" / "capture_clip.y4m"


def frame(index: int) -> bytes:
    bar = index * WIDTH // FRAMES
    luma = bytearray()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            luma.append(235 if abs(x - bar) < 6 else 40 + (y * 80) // HEIGHT)
    chroma_size = (WIDTH // 2) * (HEIGHT // 2)
    return bytes(luma) + bytes([110]) * chroma_size + bytes([150]) * chroma_size


def main() -> None:
    OUT.parent.mkdir(parents=True, exist_ok=True)
    with OUT.open("wb") as f:
        f.write(f"YUV4MPEG2 W{WIDTH} H{HEIGHT} F{FPS}:1 Ip A1:1 C420jpeg\n".encode())
        for i in range(FRAMES):
            f.write(b"FRAME\n")
            f.write(frame(i))
    print(f"wrote {OUT}")


if __name__ == "__main__":
    main()
