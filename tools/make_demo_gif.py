#!/usr/bin/env python3
"""Paints the demo picture of the pack: demo/DUSK.GIF, a 640x480 landscape
at dusk (sky, sun, three mountain ridges, a lake with the sun's reflection)
in 256 colours, with a SAUCE record appended.

The picture is computed here as a PPM; ImageMagick's `convert` reduces it
to 256 colours and writes the GIF. Run from anywhere; writes next to this
file's ../demo folder.
"""
import math
import os
import struct
import subprocess
import tempfile

W, H = 640, 480
HORIZON = 330
SUN = (455.0, 250.0, 38.0)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def sky(x, y):
    c = mix((18, 20, 72), (196, 84, 92), y / HORIZON)
    c = mix(c, (250, 176, 88), (y - 0.55 * HORIZON) / (0.45 * HORIZON))
    d = math.hypot(x - SUN[0], y - SUN[1])
    if d < SUN[2]:
        return mix((255, 246, 190), (255, 214, 120), d / SUN[2])
    glow = max(0.0, 1.0 - (d - SUN[2]) / 170.0) ** 2
    return mix(c, (255, 200, 120), glow * 0.6)


def ridge(x, seed, base, height):
    v = 0.0
    for k in range(1, 6):
        v += math.sin(x * 0.004 * k * k + seed * k) / k
    return base - height * (0.5 + 0.35 * v)


RIDGES = [  # seed, base line, height, colour near and far
    (1.3, 300, 130, (92, 58, 104)),
    (4.1, 318, 90, (58, 36, 78)),
    (2.7, 332, 55, (30, 20, 46)),
]


def land(x, y):
    colour = None
    for seed, base, height, tone in RIDGES:
        top = ridge(x, seed, base, height)
        if y >= top:
            shade = 0.85 + 0.15 * math.sin(x * 0.05 + y * 0.11 + seed)
            colour = tuple(c * shade for c in mix(tone, (14, 10, 24), (y - top) / 160.0))
    return colour


def pixel(x, y):
    if y < HORIZON:
        c = land(x, y)
        return c if c else sky(x, y)
    # The lake mirrors what lies above the horizon, rippled and darker.
    depth = y - HORIZON
    ripple = 3.0 * math.sin(y * 0.9) * (depth / 150.0 + 0.2)
    sy = HORIZON - 1 - depth * 1.6
    sx = min(W - 1, max(0, x + ripple))
    c = land(sx, sy) if sy >= 0 else None
    c = c if c else sky(sx, max(0.0, sy))
    return mix(c, (10, 14, 40), 0.35 + depth / 300.0)


def sauce(size):
    def text(s, n):
        return s.encode("ascii").ljust(n, b" ")

    return (b"\x1a" + b"SAUCE00" + text("Dusk over the lake", 35) + text("quillbeam", 20) +
            text("quillbeam", 20) + b"19940601" + struct.pack("<I", size) +
            bytes([2, 0]) + struct.pack("<HHHH", W, H, 8, 0) + bytes([0, 0]) + bytes(22))


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", "DUSK.GIF")
    rows = bytearray()
    for y in range(H):
        for x in range(W):
            rows.extend(int(round(max(0, min(255, c)))) for c in pixel(x, y))
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "dusk.ppm")
        gif = os.path.join(tmp, "dusk.gif")
        with open(ppm, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (W, H) + bytes(rows))
        subprocess.run(["convert", ppm, "-dither", "None", "-colors", "256", "-strip", gif], check=True)
        data = open(gif, "rb").read()
    with open(out, "wb") as f:
        f.write(data + sauce(len(data)))


if __name__ == "__main__":
    main()
