#!/usr/bin/env python3
"""Makes the blotch map of the ink-blot transitions,
demo/UI_FrontendCommon/blotchmap.png: 64 x 64 grey noise (R = G = B, alpha
255) that tiles seamlessly, since the transition samples it with repeat
wrapping at a random offset. Smooth value noise of three octaves on a
periodic lattice, stretched to the full 0..255 range so that a blot opens
from its darkest points first and closes over the brightest last.

usage: make_blotchmap.py"""
import math
import os
import random
import sys

from make_images import png, write

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "demo", "UI_FrontendCommon", "blotchmap.png")
SIZE = 64
SEED = 150


def lattice(cells, rng):
    return [[rng.random() for _ in range(cells)] for _ in range(cells)]


def smooth(t):
    return t * t * (3 - 2 * t)


def value_noise(grid, cells, x, y):
    """Bilinear value noise with a smoothstep, periodic over SIZE."""
    fx, fy = x * cells / SIZE, y * cells / SIZE
    x0, y0 = int(math.floor(fx)), int(math.floor(fy))
    tx, ty = smooth(fx - x0), smooth(fy - y0)
    a = grid[y0 % cells][x0 % cells]
    b = grid[y0 % cells][(x0 + 1) % cells]
    c = grid[(y0 + 1) % cells][x0 % cells]
    d = grid[(y0 + 1) % cells][(x0 + 1) % cells]
    top = a + (b - a) * tx
    bottom = c + (d - c) * tx
    return top + (bottom - top) * ty


def field():
    rng = random.Random(SEED)
    octaves = [(4, 1.0), (8, 0.5), (16, 0.25)]
    grids = [(cells, weight, lattice(cells, rng)) for cells, weight in octaves]
    values = [[sum(w * value_noise(g, cells, x, y) for cells, w, g in grids) for x in range(SIZE)]
              for y in range(SIZE)]
    low = min(min(row) for row in values)
    high = max(max(row) for row in values)
    return [[int(round(255 * (v - low) / (high - low))) for v in row] for row in values]


def main():
    if len(sys.argv) != 1:
        raise SystemExit(__doc__)
    grey = field()
    write(OUT, png(SIZE, SIZE, lambda x, y: (grey[y][x], grey[y][x], grey[y][x], 255)))


if __name__ == "__main__":
    main()
