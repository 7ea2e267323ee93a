#!/usr/bin/env python3
"""Makes the demo pictures (demo/Common) and the damaged picture fixtures
(tests/fixtures/images) from nothing: PNG and TGA written here, KIVT bodies
packed with tools/lzpack, JPEG-2000 encoded with tools/j2kencode.

usage: make_images.py <tools build folder>   (e.g. build/test/tools)

The fixture picture is 12 x 6 pixels (a 16 x 8 texture), its colours given
by pattern(); the tests compute the same values."""
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEMO = os.path.join(ROOT, "demo", "Common")
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "images")
W, H = 12, 6


def pattern(x, y, alpha=True):
    """The fixture picture: R, G, B, A of pixel (x, y)."""
    return (x * 20, y * 40, 255 - x * 10 - y * 5, 60 + x * 15 if alpha else 255)


def palette_entry(i):
    return (i * 3 % 256, (255 - i * 2) % 256, i * 7 % 256)


def index_at(x, y):
    return x + y * W


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    if len(data) > 16384:
        raise SystemExit("%s is %d bytes, above 16 KiB" % (path, len(data)))


def png(width, height, pixel, channels=4):
    """An RGBA PNG (RGB with channels 3); pixel(x, y) gives R, G, B, A."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)[:channels]) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if channels == 4 else 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def tga(kind, bits, top, pixels_rgba=None, indices=None, descriptor_extra=0, map_length=256, width=W, height=H):
    """A TGA of the fixture picture. kind 1/9 colour-mapped, 2/10 true colour."""
    mapped = kind in (1, 9)
    descriptor = (0x20 if top else 0) | descriptor_extra | (8 if bits == 32 else 0)
    header = struct.pack("<BBBHHBHHHHBB", 0, 1 if mapped else 0, kind, 0, map_length if mapped else 0,
                         24 if mapped else 0, 0, 0, width, height, bits, descriptor)
    palette = b"".join(bytes(reversed(palette_entry(i))) for i in range(256)) if mapped else b""
    order = range(height) if top else range(height - 1, -1, -1)
    pixels = []
    for y in order:
        for x in range(width):
            if mapped:
                pixels.append(bytes([index_at(x, y)]))
            else:
                r, g, b, a = pattern(x, y, bits == 32)
                pixels.append(bytes([b, g, r, a][: bits // 8]))
    if kind in (9, 10):
        body = b""
        i = 0
        while i < len(pixels):  # runs of equal pixels, raw packets elsewhere
            run = 1
            while i + run < len(pixels) and run < 128 and pixels[i + run] == pixels[i]:
                run += 1
            if run > 1:
                body += bytes([127 + run]) + pixels[i]
                i += run
            else:
                n = 1
                while i + n < len(pixels) and n < 128 and pixels[i + n] != pixels[i + n - 1]:
                    n += 1
                body += bytes([n - 1]) + b"".join(pixels[i:i + n])
                i += n
    else:
        body = b"".join(pixels)
    return header + palette + body


def lzpack(tools, data):
    with tempfile.TemporaryDirectory() as tmp:
        raw, packed = os.path.join(tmp, "raw"), os.path.join(tmp, "packed")
        with open(raw, "wb") as f:
            f.write(data)
        subprocess.run([os.path.join(tools, "lzpack"), raw, packed], check=True)
        with open(packed, "rb") as f:
            return f.read()


def j2k(tools, width, height, components, pixel, container):
    raw_bytes = bytes(c for y in range(height) for x in range(width) for c in pixel(x, y)[:components])
    with tempfile.TemporaryDirectory() as tmp:
        raw, out = os.path.join(tmp, "raw"), os.path.join(tmp, "out")
        with open(raw, "wb") as f:
            f.write(raw_bytes)
        subprocess.run([os.path.join(tools, "j2kencode"), raw, str(width), str(height), str(components), container,
                        out], check=True)
        with open(out, "rb") as f:
            return f.read()


def kivt(code, body, width=W, height=H, row_length=None, offset=(0, 0), image=None, tools=None):
    """A KIVT file; with tools the body is LZ-packed (bit 0x2000)."""
    if row_length is None:
        row_length = width
    image = image or (width, height)
    if tools:
        body = lzpack(tools, body)
        code |= 0x2000
    return struct.pack("<4sHHHHhhHHHH", b"KIVT", code, 0, width, height, offset[0], offset[1], image[0], image[1],
                       row_length, 0) + body


def kivt_rgba_body(row_length):
    return b"".join(bytes(c for x in range(row_length) for c in (pattern(x, y) if x < W else (9, 9, 9, 9)))
                    for y in range(H))


def kivt_palette_body():
    palette = b"".join(bytes(palette_entry(i)) + bytes([200]) for i in range(256))
    return palette + bytes(index_at(x, y) for y in range(H) for x in range(W))


def demo(tools):
    write(os.path.join(DEMO, "TexNotFound.PNG"),
          png(32, 32, lambda x, y: (255, 0, 255, 255) if (x // 8 + y // 8) % 2 else (0, 0, 0, 255)))
    gfx = os.path.join(DEMO, "Gfx")
    cells = [(220, 40, 40, 255), (40, 200, 60, 255), (50, 70, 230, 255), (255, 255, 255, 128)]
    write(os.path.join(gfx, "Sheet.png"), png(128, 128, lambda x, y: cells[(y // 64) * 2 + x // 64]))
    blocks = [(200, 160, 40, 255), (40, 160, 200, 255), (160, 40, 200, 255), (90, 90, 90, 255)]
    write(os.path.join(gfx, "Blocks.png"), png(300, 200, lambda x, y: blocks[(y // 100) * 2 + x // 150]))
    corners = [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 0, 255)]

    def button(x, y):
        if 4 <= x < 60 and 4 <= y < 28:
            return (128, 128, 128, 255)
        return corners[(1 if x >= 32 else 0) + (2 if y >= 16 else 0)]

    write(os.path.join(gfx, "Button9.png"), png(64, 32, button))
    # The menu's backdrop: drawn over the whole screen, so nothing of the
    # frame before shows through (the screen is not cleared between frames).
    write(os.path.join(gfx, "Backdrop.png"), png(4, 4, lambda x, y: (16, 20, 36, 255)))

    def disc(x, y):
        d = math.hypot(x - 15.5, y - 15.5) / 16.0
        return (255, 240, 200, max(0, min(255, int(round(255 * (1.0 - d) ** 2)))) if d < 1 else 0)

    write(os.path.join(gfx, "Particle.png"), png(32, 32, disc))
    for frame in range(4):
        write(os.path.join(gfx, "Walk", "walk.%d.png" % frame),
              png(32, 48, lambda x, y, f=frame: (60, 40, 30, 255) if abs(x - (8 + f * 5)) < 4 and y > 8 else
                  (0, 0, 0, 0)))
    atlas = os.path.join(gfx, "Atlas")
    write(os.path.join(atlas, "Menu.png"),
          png(128, 64, lambda x, y: button(x, y) if x < 64 and y < 32 else
              ((0, 160, 255, 255) if 64 <= x < 90 and y < 24 else (0, 0, 0, 0))))
    write(os.path.join(atlas, "Menu.atlas"), (
        '<Atlas>\n'
        '  <Page file="Menu.png">\n'
        '    <Region name="MenuButton" x="0" y="0" width="64" height="32"/>\n'
        '    <Region name="MenuIcon" x="64" y="0" width="26" height="24" xOffset="3" yOffset="4"'
        ' transWidth="32" transHeight="32"/>\n'
        '  </Page>\n'
        '</Atlas>\n').encode())
    j2 = os.path.join(gfx, "J2k")
    write(os.path.join(j2, "Lossless.jp2"), j2k(tools, W, H, 4, pattern, "jp2"))
    write(os.path.join(j2, "Stream.jp2"), j2k(tools, W, H, 3, pattern, "j2k"))
    write(os.path.join(j2, "Grey.jp2"), j2k(tools, W, H, 1, lambda x, y: (x * 20,), "jp2"))
    tg = os.path.join(gfx, "Tga")
    write(os.path.join(tg, "Mapped.tga"), tga(1, 8, False))
    write(os.path.join(tg, "TrueColour.tga"), tga(2, 24, True))
    write(os.path.join(tg, "MappedRle.tga"), tga(9, 8, True))
    write(os.path.join(tg, "TrueColourRle.tga"), tga(10, 32, False))
    kv = os.path.join(gfx, "Kivt")
    write(os.path.join(kv, "Rgba.png"), kivt(0, kivt_rgba_body(14), row_length=14, offset=(2, -1), image=(13, 7)))
    write(os.path.join(kv, "Palette.png"), kivt(24, kivt_palette_body()))
    write(os.path.join(kv, "Packed.png"), kivt(24, kivt_palette_body(), tools=tools))


def fixtures(tools):
    f = FIXTURES
    rgba = kivt(0, kivt_rgba_body(W))
    write(os.path.join(f, "kivt_body_short.png"), rgba[:-1])
    write(os.path.join(f, "kivt_row_length.png"), kivt(0, kivt_rgba_body(W), row_length=W - 1))
    write(os.path.join(f, "kivt_zero_side.png"), kivt(0, b"", width=0))
    write(os.path.join(f, "kivt_palette_short.png"), kivt(24, kivt_palette_body()[:1000]))
    packed = bytearray(kivt(24, kivt_palette_body(), tools=tools))
    packed[24:28] = struct.pack("<I", 1024 + W * H + 1)
    write(os.path.join(f, "kivt_packed_size.png"), bytes(packed))
    # PVRTC code 43 of 100 x 60: 128 x 128 at 2 bits, 4096 bytes.
    write(os.path.join(f, "pvrtc43.png"), kivt(43, bytes(range(256)) * 16, width=100, height=60))
    write(os.path.join(f, "pvrtc43_short.png"), kivt(43, bytes(4095), width=100, height=60))
    # ETC1 with alpha of 12 x 6: 16 x 16, alpha plane 8 x 8, blocks 16 x 8 bytes.
    write(os.path.join(f, "etc1a.png"), kivt(51, bytes([77]) * 64 + bytes(128)))
    write(os.path.join(f, "etc1a_short.png"), kivt(51, bytes([77]) * 64 + bytes(127)))
    one = b"CH32" + struct.pack("<HHHH", 1, 1, 1, 1) + bytes([10, 20, 30, 40])
    write(os.path.join(f, "ch32_1x1.bin"), one)
    write(os.path.join(f, "ch32_15.bin"), one[:15])
    write(os.path.join(f, "ch32_under.tga"), one)
    write(os.path.join(f, "ch32_not_padded.bin"), b"CH32" + struct.pack("<HHHH", 3, 1, 3, 1) + bytes(12))
    write(os.path.join(f, "tga_map255.tga"), tga(1, 8, True, map_length=255)[:18] + bytes(768 + W * H))
    write(os.path.join(f, "tga_width0.tga"), tga(2, 24, True, width=0))
    grey = bytearray(tga(2, 24, True))
    grey[2] = 3
    write(os.path.join(f, "tga_type3.tga"), bytes(grey))
    write(os.path.join(f, "tga_interleaved.tga"), tga(2, 24, True, descriptor_extra=0x40))
    write(os.path.join(f, "tga_descriptor28.tga"), tga(2, 32, True, descriptor_extra=0x00))
    write(os.path.join(f, "tga_cut_rle.tga"), tga(10, 32, True)[:-3])
    write(os.path.join(f, "tga_mirrored.tga"), tga(2, 24, True, descriptor_extra=0x10))
    write(os.path.join(f, "pattern.png"), png(W, H, pattern))
    write(os.path.join(f, "pattern_rgb.png"), png(W, H, pattern, channels=3))
    write(os.path.join(f, "png_cut.png"), png(W, H, pattern)[:60])
    huge = bytearray(png(W, H, pattern))
    huge[16:20] = struct.pack(">I", 100000)
    write(os.path.join(f, "png_huge.png"), bytes(huge))
    write(os.path.join(f, "jp2_cut.jp2"), j2k(tools, W, H, 4, pattern, "jp2")[:120])


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    tools = os.path.abspath(sys.argv[1])
    demo(tools)
    fixtures(tools)


if __name__ == "__main__":
    main()
