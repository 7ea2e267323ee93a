#!/usr/bin/env python3
"""Hand-made corpus seeds, written into fuzz/corpus/<Name>/ (run from the
project root). The two "timeout-" inputs once stalled a reader for seconds
(quadratic parsing) and stay as regression seeds, replayed under the
replay's per-input time limit."""
import os
import struct


def put(name, seed, data):
    folder = os.path.join("fuzz", "corpus", name)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, seed), "wb") as f:
        f.write(data)


def shader_with_attribute_lines(n):
    lines = "".join("a_name%d : slot%d\n" % (i, i) for i in range(n))
    return ("#glsl\n#name many\n#vert\nvoid main() {}\n#endvert\n#frag\nvoid main() {}\n#endfrag\n"
            "#attributes\n" + lines + "#endattributes\n#uniforms\nu : u_u\n#enduniforms\n").encode()


def element_with_attributes(n):
    # The XML target's first byte picks the file name (an even one: ".xml").
    attributes = "".join(' a%d="%d"' % (i, i) for i in range(n))
    return b"\0" + ("<KIV><Thing id=\"a\"" + attributes + "/></KIV>").encode()


def ch32(w, h, tw, th, pixels=None):
    head = b"CH32" + struct.pack("<hhhh", w, h, tw, th)
    return head + (bytes(4 * tw * th) if pixels is None else pixels)


def stream(*parts):
    return b"".join(parts)


def u32(v):
    return struct.pack("<I", v)


# Indexes into the keyboard layer's key table (50: the OK button, 51: none).
KEYS = {"1": 0, "t": 16, "backspace": 22, "capslock": 23, "a": 24, "shift": 33, "slash": 43, "special": 44,
        "space": 47, "ok": 50, "none": 51}


def key_actions(*names):
    # Step 0 of the keyboard target: focus the key, then "action".
    return b"".join(bytes([0, KEYS[n]]) for n in names)


def main():
    put("ShaderFile", "timeout-10000-attribute-lines", shader_with_attribute_lines(10000))
    put("XmlResource", "timeout-40000-attributes", element_with_attributes(40000))

    put("TextureCache", "valid-2x2", ch32(2, 2, 2, 2))
    put("TextureCache", "valid-3x1", ch32(3, 1, 4, 1))
    put("TextureCache", "short-pixels", ch32(4, 4, 4, 4, bytes(60)))
    put("TextureCache", "wrong-texture-size", ch32(3, 3, 3, 3))
    put("TextureCache", "negative-size", ch32(-2, 2, 2, 2))
    put("TextureCache", "wrong-tag", b"CH31" + ch32(1, 1, 1, 1)[4:])

    for seed, data in {"windowed": b"0", "full-screen": b"1", "empty": b"", "windowed-line": b"0\n",
                       "other": b"x"}.items():
        put("WindowMode", seed, data)

    text = "ab".encode("utf-16-le") + b"\0\0"
    put("Serializer", "string-array-data", stream(u32(3), text, u32(2), u32(7), u32(0xFFFFFFFF), u32(3), b"xyz"))
    put("Serializer", "string-without-terminator", stream(u32(2), "ab".encode("utf-16-le"), u32(0), u32(0)))
    put("Serializer", "huge-counts", stream(u32(0x7FFFFFFF), u32(0x40000000), u32(0x10000001)))
    put("Serializer", "short-stream", stream(u32(100), b"a"))

    # Keyboard scripts: "maxLength", the start text's length, then the steps.
    put("KeyboardAction", "typing", bytes([8, 0]) + key_actions(*(["a"] * 10)) +
        key_actions("backspace", "backspace", "space", "1"))
    put("KeyboardAction", "modes", bytes([16, 2]) + key_actions(
        "shift", "a", "capslock", "shift", "a", "special", "t", "slash", "capslock", "shift", "t", "special", "a"))
    put("KeyboardAction", "long-labels", bytes([6, 3, 5, 24, 11]) + key_actions("a") + bytes([5, 0, 3]) +
        key_actions("1", "1") + bytes([6, 2]) + key_actions("a"))
    put("KeyboardAction", "text-removed", bytes([8, 1]) + key_actions("a") + bytes([7, 0]) +
        key_actions("a", "shift", "a") + bytes([7, 1]) + key_actions("a"))
    put("KeyboardAction", "no-focus", bytes([255, 200]) + key_actions("none", "ok", "none", "backspace") +
        bytes([6, 0x80]) + key_actions("a"))
    put("KeyboardAction", "short", bytes([3]))


if __name__ == "__main__":
    main()
