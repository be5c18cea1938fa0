#!/usr/bin/env python3
"""Draws the program's icon, replace-by-list.ico beside this script: a page of text with one
line replaced and an arrow, at 16, 32 and 48 pixels (32-bit images with an alpha channel).

The icon is kept in the repository, so that a build needs no Python; run this script again
after changing the drawing:

    python3 resources/draw_icon.py
"""

import math
import os
import struct

SIZES = (16, 32, 48)
# Samples per pixel along each axis: the edges of the shapes are smoothed by their average.
SAMPLES = 8

BORDER = (64, 64, 72)
PAGE = (255, 255, 255)
FOLD = (214, 218, 226)
TEXT = (140, 146, 158)
REPLACED = (232, 118, 22)
BADGE = (30, 111, 217)
ARROW = (255, 255, 255)


# Shapes are drawn on a grid of 16 units, so that their edges fall on whole pixels at every
# size; each is a test of whether a point lies in it.
def polygon(points):
    def inside(x, y):
        crossings = False
        for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                crossings = not crossings
        return crossings

    return inside


def rectangle(left, top, right, bottom):
    return lambda x, y: left <= x < right and top <= y < bottom


def circle(centre_x, centre_y, radius):
    return lambda x, y: math.hypot(x - centre_x, y - centre_y) < radius


def page_with_a_folded_corner(left, top, right, bottom, fold):
    return polygon([(left, top), (right - fold, top), (right, top + fold), (right, bottom),
                    (left, bottom)])


def shapes(size):
    """The drawing, from the back to the front: (shape, colour) pairs."""
    drawing = [
        (page_with_a_folded_corner(2, 1, 13, 15, 4), BORDER),
        (page_with_a_folded_corner(3, 2, 12, 14, 3.6), PAGE),
        (polygon([(9, 1), (9, 5), (13, 5)]), BORDER),
        (polygon([(9.9, 2.4), (9.9, 4.1), (11.6, 4.1)]), FOLD),
        (rectangle(4, 6, 10, 7), TEXT),
        (rectangle(4, 8, 8, 9), REPLACED),
        (rectangle(4, 10, 7, 11), TEXT),
        (circle(11.5, 11.5, 4.5), ARROW),
        (circle(11.5, 11.5, 3.6), BADGE),
    ]
    if size > 16:
        drawing += [
            (rectangle(8.5, 10.8, 12, 12.2), ARROW),
            (polygon([(11.2, 8.8), (14.2, 11.5), (11.2, 14.2)]), ARROW),
        ]
    else:
        # At 16 pixels a slanted edge is a blur: the arrow's head is drawn in steps of whole
        # pixels.
        drawing += [
            (rectangle(9, 11, 12, 12), ARROW),
            (rectangle(12, 9, 13, 14), ARROW),
            (rectangle(13, 10, 14, 13), ARROW),
            (rectangle(14, 11, 15, 12), ARROW),
        ]
    return drawing


def draw(size):
    """Rows of (red, green, blue, alpha) pixels, from the top."""
    drawing = shapes(size)
    unit = 16 / size
    rows = []
    for row in range(size):
        pixels = []
        for column in range(size):
            red = green = blue = coverage = 0.0
            for sample_y in range(SAMPLES):
                for sample_x in range(SAMPLES):
                    x = (column + (sample_x + 0.5) / SAMPLES) * unit
                    y = (row + (sample_y + 0.5) / SAMPLES) * unit
                    colour = None
                    for inside, fill in drawing:
                        if inside(x, y):
                            colour = fill
                    if colour is not None:
                        red += colour[0]
                        green += colour[1]
                        blue += colour[2]
                        coverage += 1
            if coverage == 0:
                pixels.append((0, 0, 0, 0))
            else:
                pixels.append((round(red / coverage), round(green / coverage),
                               round(blue / coverage), round(255 * coverage / SAMPLES**2)))
        rows.append(pixels)
    return rows


def icon_image(size):
    """A BITMAPINFOHEADER, the colour rows and the transparency mask, both from the bottom."""
    rows = draw(size)
    colours = b"".join(
        bytes((blue, green, red, alpha)) for row in reversed(rows) for red, green, blue, alpha in row)
    mask_row_bytes = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_row_bytes)
        for column, (_, _, _, alpha) in enumerate(row):
            if alpha == 0:
                bits[column // 8] |= 0x80 >> (column % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(colours) + len(mask), 0,
                         0, 0, 0)
    return header + colours + bytes(mask)


def icon_file(sizes):
    images = [icon_image(size) for size in sizes]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for size, image in zip(sizes, images):
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return directory + entries + b"".join(images)


if __name__ == "__main__":
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "replace-by-list.ico")
    with open(target, "wb") as icon:
        icon.write(icon_file(SIZES))
    print("Drew " + target)
