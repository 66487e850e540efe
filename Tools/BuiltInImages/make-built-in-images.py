#!/usr/bin/env python3
# Draws the library's built-in images (logo, glyph sheet, cursor) with ImageMagick and writes them as
# byte arrays into Graphics/Common/Texture/BuiltIn/tqgBuiltInImageData.cpp. The artwork is drawn here
# from shapes and the DejaVu Sans Mono glyphs; run it again after changing a drawing.
#
#   Tools/BuiltInImages/make-built-in-images.py

import os
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "Graphics/Common/Texture/BuiltIn/tqgBuiltInImageData.cpp")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
PNG_OPTIONS = ["-define", "png:color-type=6", "-define", "png:bit-depth=8", "-strip"]


def magick(args, out):
    subprocess.run(["convert"] + args + PNG_OPTIONS + ["PNG32:" + out], check=True)


def logo(out):
    # A lens: a bright disc in a ring, a highlight, and the name below, on a clear ground.
    magick(["-size", "256x256", "xc:none",
            "-fill", "#1d3557c0", "-stroke", "#a8dadc", "-strokewidth", "10",
            "-draw", "circle 128,104 128,28",
            "-stroke", "none", "-fill", "#f1faee", "-draw", "circle 128,104 128,64",
            "-fill", "#457b9d", "-draw", "circle 128,104 128,84",
            "-fill", "#ffffffd0", "-draw", "circle 110,88 110,80",
            "-fill", "#f1faee", "-font", FONT, "-pointsize", "34", "-gravity", "south",
            "-annotate", "+0+18", "Lumoscope"], out)


def glyphs(out):
    # One page of 16 x 8 cells of 16 x 32 pixels, character code c in column c & 15 and row c >> 4 from
    # the top; white glyphs whose alpha is their coverage.
    args = ["-size", "256x256", "xc:none", "-fill", "white", "-font", FONT, "-pointsize", "24",
            "-gravity", "northwest"]
    for code in range(33, 127):
        text = chr(code).replace("\\", "\\\\").replace("%", "%%")
        x = (code & 15) * 16 + 1
        y = (code >> 4) * 32 + 1
        args += ["-annotate", "+%d+%d" % (x, y), text]
    magick(args, out)


def cursor(out):
    # An arrow pointing up and left, white with a dark outline, its tip at the top-left pixel.
    magick(["-size", "32x32", "xc:none", "-fill", "white", "-stroke", "#202020", "-strokewidth", "1.5",
            "-draw", "polygon 1,1 1,24 7,18 11,28 15,26 11,17 19,17"], out)


def array(name, data):
    lines = ["const tqUint8 %s[] = {" % name]
    for i in range(0, len(data), 16):
        lines.append("    " + ", ".join("0x%02X" % b for b in data[i:i + 16]) + ",")
    lines.append("};")
    lines.append("const tqInt32 %sSize = tqInt32(sizeof(%s));" % (name, name))
    return "\n".join(lines)


def main():
    parts = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, draw in (("tqgBuiltInLogoPng", logo), ("tqgBuiltInGlyphsPng", glyphs),
                           ("tqgBuiltInCursorPng", cursor)):
            path = os.path.join(tmp, name + ".png")
            draw(path)
            with open(path, "rb") as f:
                parts.append(array(name, f.read()))
    with open(OUT, "w") as f:
        f.write("// Written by Tools/BuiltInImages/make-built-in-images.py; do not edit.\n\n")
        f.write('#include "Graphics/Common/Texture/BuiltIn/tqgBuiltInImageData.h"\n\n')
        f.write("\n\n".join(parts) + "\n")


if __name__ == "__main__":
    main()
