#!/usr/bin/python3
"""Draws MarrowfieldLogo.png, the 512 x 512 header logo with transparency.

A dark round badge with an accent ring carries a bold "M" whose middle dips
like a modulation curve, over three short field rows. Everything is drawn
four times larger and scaled down, which gives clean anti-aliased edges with
nothing but Pillow (Debian package python3-pil). The output depends only on
this script, so re-running it reproduces the committed file.

Usage: make_logo.py [output.png]
"""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

SIZE = 512
OVERSAMPLE = 4
BIG = SIZE * OVERSAMPLE

ACCENT = (255, 122, 47)       # the theme's accent
ACCENT_LIGHT = (255, 201, 74)  # the theme's volume yellow
BADGE_TOP = (58, 58, 66)
BADGE_BOTTOM = (22, 22, 26)
ROW_COLOUR = (232, 228, 220)   # the theme's text colour


def scaled(value):
    return value * OVERSAMPLE


def vertical_gradient(top, bottom):
    """A full-size RGBA image running from one colour at the top to another at the bottom."""
    column = Image.new("RGBA", (1, BIG))
    for y in range(BIG):
        t = y / (BIG - 1)
        column.putpixel((0, y), tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,))
    return column.resize((BIG, BIG))


def disc_mask(radius):
    mask = Image.new("L", (BIG, BIG), 0)
    centre = BIG / 2
    ImageDraw.Draw(mask).ellipse(
        (centre - scaled(radius), centre - scaled(radius), centre + scaled(radius), centre + scaled(radius)), fill=255)
    return mask


def stroke_mask(points, width):
    """A polyline with round joints and round caps."""
    mask = Image.new("L", (BIG, BIG), 0)
    draw = ImageDraw.Draw(mask)
    big_points = [(scaled(x), scaled(y)) for x, y in points]
    draw.line(big_points, fill=255, width=scaled(width), joint="curve")
    half = scaled(width) / 2
    for x, y in (big_points[0], big_points[-1]):
        draw.ellipse((x - half, y - half, x + half, y + half), fill=255)
    return mask


def letter_points():
    """The "M": two upright strokes joined by a smooth dip."""
    left, right, top, bottom = 150, 362, 168, 330
    points = [(left, bottom), (left, top)]
    steps = 24
    for i in range(1, steps):
        t = i / steps
        # A raised-cosine dip between the two uprights, reaching down to 290.
        x = left + (right - left) * t
        y = top + (290 - top) * (0.5 - 0.5 * math.cos(2 * math.pi * t))
        points.append((x, y))
    points += [(right, top), (right, bottom)]
    return points


def draw_logo():
    logo = Image.new("RGBA", (BIG, BIG), (0, 0, 0, 0))

    # Soft shadow under the badge, so it sits on the header rather than on top of it.
    shadow = Image.new("RGBA", (BIG, BIG), (0, 0, 0, 0))
    shadow.paste((0, 0, 0, 150), (0, scaled(6)), disc_mask(232).crop((0, 0, BIG, BIG - scaled(6))))
    logo = Image.alpha_composite(logo, shadow.filter(ImageFilter.GaussianBlur(scaled(6))))

    # Badge body and its accent ring.
    logo.paste(Image.new("RGBA", (BIG, BIG), ACCENT + (255,)), (0, 0), disc_mask(236))
    logo.paste(vertical_gradient(BADGE_TOP, BADGE_BOTTOM), (0, 0), disc_mask(218))

    # The letter, glowing in the accent and filled with a warm gradient.
    letter = stroke_mask(letter_points(), 44)
    glow = Image.new("RGBA", (BIG, BIG), ACCENT + (0,))
    glow.putalpha(letter.filter(ImageFilter.GaussianBlur(scaled(10))).point(lambda a: a * 0.55))
    logo = Image.alpha_composite(logo, glow)
    logo.paste(vertical_gradient(ACCENT_LIGHT, ACCENT), (0, 0), letter)

    # Three field rows under the letter, fading outwards.
    rows = Image.new("RGBA", (BIG, BIG), (0, 0, 0, 0))
    row_draw = ImageDraw.Draw(rows)
    for index, (half_width, alpha) in enumerate(((106, 200), (80, 130), (50, 70))):
        y = 372 + index * 20
        row_draw.rounded_rectangle(
            (scaled(256 - half_width), scaled(y - 4), scaled(256 + half_width), scaled(y + 4)),
            radius=scaled(4), fill=ROW_COLOUR + (alpha,))
    logo = Image.alpha_composite(logo, rows)

    return logo.resize((SIZE, SIZE), Image.LANCZOS)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "MarrowfieldLogo.png")
    draw_logo().save(output, "PNG", optimize=True)


if __name__ == "__main__":
    main()
