#!/usr/bin/env python3
"""Makes the demo's page pictures from nothing: the upper side of an
open book's spread, "demo/UI_FrontendCommon/Frontpages.png", and the
underside a turning page shows, "demo/UI_FrontendCommon/Backpages.png", both
512 x 340 RGBA: paper with a darker rim, a shadow along the spine and ruled
lines; the underside is cooler and shows the lines faintly, mirrored.

usage: make_page_pictures.py"""
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "demo", "UI_FrontendCommon")
W, H = 512, 340
SPINE = W // 2
LIMIT = 32768


def png(width, height, pixel):
    """An RGBA PNG whose rows use the Sub filter (the gradients pack well)."""
    rows = bytearray()
    for y in range(height):
        line = [c for x in range(width) for c in pixel(x, y)]
        rows.append(1)
        rows.extend((line[i] - (line[i - 4] if i >= 4 else 0)) & 0xFF for i in range(len(line)))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def shade(x, y):
    """How much darker the paper is here, 0 to 1, in steps of 1/32: toward
    the rim and along the spine."""
    rim = max(0.0, 1.0 - min(x, W - 1 - x, y, H - 1 - y) / 14.0)
    spine = max(0.0, 1.0 - abs(x - SPINE) / 36.0) ** 2
    return round(min(1.0, 0.55 * rim + 0.45 * spine) * 32) / 32


def ruled(x, y, mirrored):
    """True on a ruled line of the page that x lies on."""
    page_x = x if x < SPINE else x - SPINE
    if mirrored:
        page_x = SPINE - 1 - page_x
    return 40 <= y <= H - 40 and (y - 40) % 18 == 0 and 30 <= page_x <= SPINE - 30


def paper(base, line, mirrored):
    def pixel(x, y):
        d = shade(x, y)
        c = [int(v * (1.0 - 0.35 * d)) for v in base]
        if ruled(x, y, mirrored):
            c = [(a + b) // 2 for a, b in zip(c, line)]
        return (c[0], c[1], c[2], 255)
    return pixel


def write(name, data):
    if len(data) > LIMIT:
        raise SystemExit("%s is %d bytes, above %d" % (name, len(data), LIMIT))
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    write("Frontpages.png", png(W, H, paper((238, 224, 192), (150, 120, 90), False)))
    write("Backpages.png", png(W, H, paper((222, 214, 196), (200, 190, 172), True)))


if __name__ == "__main__":
    main()
