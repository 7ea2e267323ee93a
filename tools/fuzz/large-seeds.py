#!/usr/bin/env python3
"""Large seeds for the long-input fuzz pass: for every corpus folder, its
three largest inputs repeated up to about 1 MiB, plus hand-made inputs that
reach the size-dependent parts of some readers. Written under the output
folder as <Name>/<seed>; the corpus itself is left as it is."""
import os
import sys

LIMIT = 1 << 20


def repeated(data):
    if not data:
        return b""
    return (data * (LIMIT // len(data) + 1))[:LIMIT]


def made(name):
    if name == "ShaderFile":
        lines = "".join("a%d : a_%d\n" % (i, i) for i in range(60000))
        return {"many-attributes.shader": ("#glsl\n#name big\n#vert\nvoid main(){}\n#endvert\n#frag\nvoid main(){}\n"
                                           "#endfrag\n#attributes\n" + lines + "#endattributes\n#uniforms\n"
                                           "#enduniforms\n").encode()[:LIMIT]}
    if name in ("XmlResource", "StringTable"):
        # The XML target takes its first byte as the file-name choice.
        lead = b"\0" if name == "XmlResource" else b""
        attributes = "".join(' a%d="%d"' % (i, i) for i in range(60000))
        elements = "<a/>" * 200000
        return {"wide-element.xml": (lead + ("<KIV><Thing" + attributes + "/></KIV>").encode())[:LIMIT],
                "many-elements.xml": lead + ("<KIV>" + elements + "</KIV>").encode()}
    if name == "Utf8":
        return {"bad-bytes": b"\xff" * LIMIT}
    return {}


def main():
    corpus, out = sys.argv[1], sys.argv[2]
    for name in sorted(os.listdir(corpus)):
        folder = os.path.join(corpus, name)
        if not os.path.isdir(folder):
            continue
        target = os.path.join(out, name)
        os.makedirs(target, exist_ok=True)
        inputs = [os.path.join(folder, f) for f in os.listdir(folder)]
        inputs.sort(key=lambda p: -os.path.getsize(p))
        for path in inputs[:3]:
            with open(path, "rb") as f:
                data = repeated(f.read())
            if data:
                with open(os.path.join(target, "repeated-" + os.path.basename(path)), "wb") as f:
                    f.write(data)
        for seed, data in made(name).items():
            with open(os.path.join(target, seed), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
