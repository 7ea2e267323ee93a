#!/usr/bin/env python3
"""Writes the demo particle effects (demo/Common/Effects/*.psi; they are drawn
with the demo picture Common/Gfx/Particle.png) and the damaged definition of
the tests (tests/fixtures/effects/Short.psi, one byte short).

An effect definition is 128 little-endian bytes: frame, blend, emission,
lifetime, life min/max, direction, spread, relative (+3 padding), speed,
gravity, radial and tangential accelerations (min/max each), size start/end/
variation, spin start/end/variation, colour start and end (r, g, b, a) and
the colour and alpha variations.
Run from the repository root: python3 tools/demodata/effects.py
"""
import os
import struct

LAYOUT = '<Hhi5fB3x8f6f4f4f2f'
assert struct.calcsize(LAYOUT) == 128

ALPHA_BLEND = 2
ADDITIVE = 0


def effect(blend, emission, lifetime, life=(1.0, 1.5), direction=0.0, spread=0.6, relative=0,
           speed=(40.0, 60.0), gravity=(0.0, 0.0), radial=(0.0, 0.0), tangential=(0.0, 0.0),
           size=(1.0, 0.5, 0.0), spin=(0.0, 0.0, 0.0), start=(1, 1, 1, 1), end=(1, 1, 1, 0),
           colour_variation=0.0, alpha_variation=0.0):
    return struct.pack(LAYOUT, 0, blend, emission, lifetime, life[0], life[1], direction, spread, relative,
                       speed[0], speed[1], gravity[0], gravity[1], radial[0], radial[1], tangential[0],
                       tangential[1], *size, *spin, *start, *end, colour_variation, alpha_variation)


EFFECTS = {
    'Spark.psi': effect(ALPHA_BLEND, 10, -1.0, gravity=(20.0, 40.0), start=(1.0, 0.8, 0.2, 1.0),
                        end=(1.0, 0.2, 0.0, 0.0), spin=(1.0, 2.0, 0.5)),
    'Glow.psi': effect(ADDITIVE, 20, -1.0, speed=(5.0, 15.0), size=(1.5, 2.0, 0.2)),
    'Burst.psi': effect(ALPHA_BLEND, 50, 2.0, spread=6.2831853, speed=(60.0, 120.0), radial=(-10.0, 10.0),
                        tangential=(5.0, 15.0)),
    'Fade.psi': effect(ALPHA_BLEND, 10, -1.0, start=(-1.0, 0.0, 0.0, 1.0), end=(0.0, 0.0, 0.0, 0.0)),
}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def main():
    for name, data in EFFECTS.items():
        write(os.path.join('demo', 'Common', 'Effects', name), data)
    write(os.path.join('tests', 'fixtures', 'effects', 'Short.psi'), EFFECTS['Spark.psi'][:127])


if __name__ == '__main__':
    main()
