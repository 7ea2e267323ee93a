#!/usr/bin/env python3
"""Makes the demo HUD's pictures (demo/Common/Gfx): the stopwatch face and
the 60-cell sheet of a stopwatch hand (10 columns by 6 rows of 32 x 32
cells, cell n pointing n / 60 of a turn clockwise from the top), which the
long and the short hand both play frame by frame (30 frames a cell).

usage: make_stopwatch.py"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_images import DEMO, png, write  # noqa: E402

CELL = 32
COLS, ROWS = 10, 6


def hand(x, y):
    cell = (y // CELL) * COLS + x // CELL
    px, py = x % CELL + 0.5 - CELL / 2, y % CELL + 0.5 - CELL / 2
    angle = cell / 60.0 * 2.0 * math.pi
    dx, dy = math.sin(angle), -math.cos(angle)
    along = px * dx + py * dy
    across = abs(px * dy - py * dx)
    if -2.0 <= along <= 14.0 and across <= 1.5:
        return (60, 30, 20, 255)
    return (0, 0, 0, 0)


def face(x, y):
    r = math.hypot(x + 0.5 - 20, y + 0.5 - 20)
    if r > 19.5:
        return (0, 0, 0, 0)
    if r > 17.5:
        return (150, 110, 40, 255)
    return (245, 235, 210, 255)


def main():
    gfx = os.path.join(DEMO, "Gfx")
    write(os.path.join(gfx, "StopwatchHand.png"), png(CELL * COLS, CELL * ROWS, hand))
    write(os.path.join(gfx, "StopwatchFace.png"), png(40, 40, face))


if __name__ == "__main__":
    main()
