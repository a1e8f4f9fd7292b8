"""The rating star of the rate-us cards (content/art/ui/menus/star.svg).

    python3 tools/art/rating.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import svg, write, poly, path, star_pts  # noqa: E402

INK = "#2b2233"


def star():
    body = poly(star_pts(50, 54, 44, 19), "#ffd43b", INK, 6)
    body += poly(star_pts(50, 54, 30, 13), "#ffe89a")
    body += path("M30 40 Q36 30 46 28", stroke="#fff6d0", sw=6)
    return svg(100, 100, body)


if __name__ == "__main__":
    write("ui/menus/star.svg", star())
