#!/usr/bin/env python3
"""Writes the sprite demo pictures under demo/Common/Gfx: Sheet.png (64 x 16,
four 16 x 16 cells of their own colours, each with a white marker that moves
one pixel per cell) and Button9.png (32 x 32, 8 x 8 corners of four colours
around a grey middle). Plain zlib PNG writing, no imaging library."""
import os
import struct
import sys
import zlib


def png(path, width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def sheet(x, y):
    cell = x // 16
    colours = [(220, 40, 40, 255), (40, 200, 60, 255), (40, 80, 220, 255), (230, 200, 40, 255)]
    if y == 8 and x % 16 == 4 + cell:
        return (255, 255, 255, 255)
    return colours[cell]


def button(x, y):
    left, right, top, bottom = x < 8, x >= 24, y < 8, y >= 24
    if top and left:
        return (255, 0, 0, 255)
    if top and right:
        return (0, 255, 0, 255)
    if bottom and left:
        return (0, 0, 255, 255)
    if bottom and right:
        return (255, 255, 0, 255)
    return (128, 128, 128, 255)


out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "demo", "Common", "Gfx")
os.makedirs(out, exist_ok=True)
png(os.path.join(out, "Sheet.png"), 64, 16, sheet)
png(os.path.join(out, "Button9.png"), 32, 32, button)
