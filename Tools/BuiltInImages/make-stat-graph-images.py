#!/usr/bin/env python3
# Draws the statistics graph's two built-in images with ImageMagick and writes them as byte arrays into
# Graphics/Common/StatGraph/tqgStatGraphImageData.cpp: the panel background (1024 x 512 PNG, the five
# button icons in its rightmost 50 columns) and the label font (256 x 256 run-length TGA, two pages of
# 16 x 8 cells of 16 x 16 pixels). Run it again after changing a drawing.
#
#   Tools/BuiltInImages/make-stat-graph-images.py

import os
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "Graphics/Common/StatGraph/tqgStatGraphImageData.cpp")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
PNG_OPTIONS = ["-define", "png:color-type=6", "-define", "png:bit-depth=8", "-strip"]

# Where the graph takes its parts from; tqgStatGraphDraw.cpp uses the same numbers.
ICON_COLUMN = 974  # the panel uses the columns left of it
ICON_X = 991
ICON_TOP = 4
ICON_PITCH = 20
ICON_SIZE = 16


def icon(k):
    # Icon k (1 to 5) of the button of that number, as draw commands in its 16 x 16 cell.
    x = ICON_X
    y = ICON_TOP + (k - 1) * ICON_PITCH
    cell = ["-fill", "#2b2d42e0", "-stroke", "#d9e2ec", "-strokewidth", "1",
            "-draw", "roundrectangle %d,%d %d,%d 3,3" % (x, y, x + 15, y + 15),
            "-stroke", "none", "-fill", "#f1faee"]
    shapes = {
        # 1 zoom out fully: a frame with a dot, the whole range
        1: ["-fill", "none", "-stroke", "#f1faee", "-draw",
            "rectangle %d,%d %d,%d" % (x + 3, y + 4, x + 12, y + 11),
            "-stroke", "none", "-fill", "#f1faee", "-draw", "rectangle %d,%d %d,%d" % (x + 6, y + 7, x + 9, y + 8)],
        # 2 back in time: a triangle pointing left
        2: ["-draw", "polygon %d,%d %d,%d %d,%d" % (x + 4, y + 8, x + 11, y + 3, x + 11, y + 12)],
        # 3 forward in time: a triangle pointing right
        3: ["-draw", "polygon %d,%d %d,%d %d,%d" % (x + 11, y + 8, x + 4, y + 3, x + 4, y + 12)],
        # 4 one row back: a triangle pointing up
        4: ["-draw", "polygon %d,%d %d,%d %d,%d" % (x + 8, y + 4, x + 3, y + 11, x + 12, y + 11)],
        # 5 one row on: a triangle pointing down
        5: ["-draw", "polygon %d,%d %d,%d %d,%d" % (x + 8, y + 11, x + 3, y + 4, x + 12, y + 4)],
    }
    return cell + shapes[k]


def background(out):
    # A dark panel with a light frame and a sunken plot well; the image's plot rectangle is
    # (96, 23) by 915 x 459 from the bottom-left, which the panel's u range maps into the well.
    args = ["-size", "1024x512", "xc:none",
            "-fill", "#1b263bd8", "-stroke", "#a8dadc", "-strokewidth", "3",
            "-draw", "roundrectangle 2,2 %d,509 10,10" % (ICON_COLUMN - 3),
            "-stroke", "#415a77", "-strokewidth", "1", "-fill", "#0d1b2af0",
            "-draw", "rectangle 90,26 %d,489" % (ICON_COLUMN - 12),
            "-stroke", "#415a7780"]
    for i in range(1, 10):
        y = 26 + i * 46
        args += ["-draw", "line 91,%d %d,%d" % (y, ICON_COLUMN - 13, y)]
    for k in range(1, 6):
        args += icon(k)
    subprocess.run(["convert"] + args + PNG_OPTIONS + ["PNG32:" + out], check=True)


def font(out):
    # Two pages of the same white glyphs, alpha their coverage: page 1 is the upper half of the picture
    # (the half the graph uses), page 0 the lower. Character c sits in column c & 15 and row c >> 4 of
    # its page, rows counted from the page's top.
    args = ["-size", "256x256", "xc:none", "-fill", "white", "-font", FONT, "-pointsize", "13",
            "-gravity", "northwest"]
    for page_top in (0, 128):
        for code in range(33, 127):
            text = chr(code).replace("\\", "\\\\").replace("%", "%%")
            x = (code & 15) * 16 + 4
            y = page_top + (code >> 4) * 16
            args += ["-annotate", "+%d+%d" % (x, y), text]
    subprocess.run(["convert"] + args + ["-depth", "8", "-compress", "RLE", "TGA:" + out], check=True)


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
        for name, draw, ext in (("tqgStatGraphBackgroundPng", background, "png"),
                                ("tqgStatGraphFontTga", font, "tga")):
            path = os.path.join(tmp, name + "." + ext)
            draw(path)
            with open(path, "rb") as f:
                parts.append(array(name, f.read()))
    with open(OUT, "w") as f:
        f.write("// Written by Tools/BuiltInImages/make-stat-graph-images.py; do not edit.\n\n")
        f.write('#include "Graphics/Common/StatGraph/tqgStatGraphImageData.h"\n\n')
        f.write("\n\n".join(parts) + "\n")


if __name__ == "__main__":
    main()
