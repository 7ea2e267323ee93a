#!/usr/bin/env python3
"""Writes the demo story board's picture: a 16x12 RGB PNG of two colour bands
(sky over grass), made with the standard library only.

Usage: make-moneyshot.py OUT.png
"""
import struct
import sys
import zlib

W, H = 16, 12


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    rows = b""
    for y in range(H):
        colour = bytes((120, 170, 230)) if y < H * 2 // 3 else bytes((60, 140, 50))
        rows += b"\0" + colour * W
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9))
    png += chunk(b"IEND", b"")
    with open(sys.argv[1], "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
