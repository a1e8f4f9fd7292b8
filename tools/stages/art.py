#!/usr/bin/env python3
"""Obstacle sprites of the stage chunks (content/art/world/obstacle_*.svg).

Solid rooftop pieces that end a flight on touch: chimney stacks, antenna masts and a water
tank. Flat shapes with the game's one outline colour and a warm warning accent on each
(clay pots, a red beacon, red bands), drawn at 100 px per world unit. The bottom edge of
every sprite is where it stands on the roof. Run: python3 tools/stages/art.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "art"))

from common import O, circ, dark, ell, f, light, path, radial, rect, svg, write  # noqa: E402

RED, ORANGE, YELLOW = "#e8413a", "#ff8a2a", "#ffc83d"
BRICK = "#9a5548"
SW = 5


def bricks(x0, y0, x1, y1, col, step=16):
    """Brick courses inside a rectangle."""
    s = ""
    for r, yy in enumerate(range(int(y0) + step, int(y1), step)):
        s += path("M%s %d L%s %d" % (f(x0 + 4), yy, f(x1 - 4), yy), stroke=dark(col, 0.28), sw=2.5)
        off = 0 if r % 2 == 0 else 15
        for x in range(int(x0) + 12 + off, int(x1) - 6, 30):
            s += path("M%d %d l0 %d" % (x, yy, -step), stroke=dark(col, 0.28), sw=2.5)
    return s


def chimney_stack(h, pots):
    """A brick stack of flues, 100 px wide, h px tall, with `pots` clay pots on top."""
    W = 100
    cap_y = 34                       # top of the coping
    s = ""
    # clay pots (warning accent)
    pw = 22 if pots == 2 else 18
    xs = [30, 70] if pots == 2 else [22, 50, 78]
    for cx in xs:
        s += path("M%s %d L%s %d L%s 6 L%s 6Z" % (f(cx - pw / 2), cap_y + 2, f(cx + pw / 2),
                                                 cap_y + 2, f(cx + pw / 2 - 3), f(cx - pw / 2 + 3)),
                  ORANGE, O, 4)
        s += rect(cx - pw / 2 - 2, 2, pw + 4, 8, dark(ORANGE, 0.1), O, 4, rx=2)
        s += path("M%s 14 L%s %d" % (f(cx - pw / 2 + 6), f(cx - pw / 2 + 6), cap_y - 2),
                  stroke=light(ORANGE, 0.45), sw=3)
    # body
    s += rect(10, cap_y + 10, 80, h - cap_y - 10, BRICK)
    s += rect(10, cap_y + 10, 14, h - cap_y - 10, light(BRICK, 0.18))
    s += bricks(10, cap_y + 12, 90, h - 4, BRICK)
    s += rect(76, cap_y + 10, 14, h - cap_y - 10, dark(BRICK, 0.18))
    s += rect(10, cap_y + 10, 80, h - cap_y - 8, "none", O, SW)
    # coping
    s += rect(3, cap_y, W - 6, 16, "#e9dccc", O, SW, rx=4)
    s += path("M10 %d L90 %d" % (cap_y + 5, cap_y + 5), stroke="#ffffff", sw=3)
    s += rect(10, cap_y + 16, 80, 5, dark(BRICK, 0.3))
    return svg(W, h, s)


def antenna(h):
    """A roof antenna mast, 140 px wide, h px tall, with a red beacon on top."""
    W = 140
    c = W / 2
    s = ""
    # guy wires
    s += path("M%s %d L12 %d M%s %d L%s %d" % (f(c), int(h * 0.42), h - 4, f(c), int(h * 0.42),
                                               f(W - 12), h - 4), stroke="#5d6275", sw=2.5)
    # mast: grey with red and white bands near the top
    s += rect(c - 7, 30, 14, h - 40, "#9aa2b5", O, 4)
    for k in range(3):
        s += rect(c - 7, 30 + k * 24, 14, 12, RED if k % 2 == 0 else "#ffffff", O, 3)
    # cross bars (a TV aerial), shorter towards the top
    for k, (y, half) in enumerate(((int(h * 0.30), 58), (int(h * 0.43), 48), (int(h * 0.56), 38))):
        s += rect(c - half, y - 5, 2 * half, 10, "#7d8499", O, 4, rx=4)
        for dx in (-half + 8, -half / 2, half / 2, half - 8):
            s += path("M%s %d l0 14" % (f(c + dx), y + 4), stroke=O, sw=4)
    # base plate
    s += rect(c - 26, h - 14, 52, 12, "#5d6275", O, 4, rx=3)
    # beacon with a glow
    s += circ(c, 18, 18, "url(#bg)")
    s += rect(c - 5, 22, 10, 12, "#5d6275", O, 3)
    s += circ(c, 16, 9, RED, O, 4)
    s += circ(c - 3, 13, 3, "#ffd0c8")
    return svg(W, h, s, radial("bg", [(0, "#ff6a4a", 0.8), (0.6, "#ff6a4a", 0.3),
                                      (1, "#ff6a4a", 0)]))


def water_tank():
    """A wooden water tank on steel legs, 200 x 270 px."""
    W, H = 200, 270
    wood = "#b9794a"
    s = ""
    # legs and braces
    for x in (34, 80, 120, 166):
        s += rect(x - 6, 170, 12, H - 176, "#6e7386", O, 4)
    s += path("M34 190 L166 250 M166 190 L34 250", stroke="#6e7386", sw=6)
    s += path("M34 190 L166 250 M166 190 L34 250", stroke=O, sw=2)
    s += rect(16, H - 10, 168, 8, "#5d6275", O, 4, rx=3)
    # barrel body
    s += path("M22 64 L178 64 L172 178 L28 178Z", wood, O, SW)
    for x in range(44, 170, 22):
        s += path("M%d 68 L%d 174" % (x, x + (1 if x > 100 else -1) * 2), stroke=dark(wood, 0.2), sw=2.5)
    s += path("M30 70 L34 172", stroke=light(wood, 0.35), sw=6)
    # red steel bands (warning accent)
    for y in (86, 150):
        s += rect(18, y - 7, 164, 14, RED, O, 4, rx=4)
        s += path("M26 %d L174 %d" % (y - 3, y - 3), stroke=light(RED, 0.4), sw=2.5)
    # conical roof
    s += path("M10 68 L100 8 L190 68Z", "#5d6275", O, SW)
    s += path("M40 56 L100 17", stroke="#8a90a3", sw=5)
    s += circ(100, 8, 7, YELLOW, O, 3)
    return svg(W, H, s)


def main():
    write("world/obstacle_chimney_short.svg", chimney_stack(140, 2))
    write("world/obstacle_chimney_tall.svg", chimney_stack(210, 3))
    write("world/obstacle_antenna.svg", antenna(280))
    write("world/obstacle_antenna_tall.svg", antenna(360))
    write("world/obstacle_tank.svg", water_tank())


if __name__ == "__main__":
    main()
