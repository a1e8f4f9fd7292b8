"""The store's own art: the magnet icon, the random-character dice (off and on) and the slot
machine's cabinet. Run: python3 tools/art/store.py"""
from common import *

RED, RED_D = "#e8465a", "#b8304a"
GOLD, GOLD_D = "#ffc93c", "#e09a1c"


def magnet():
    # A horseshoe magnet, red with silver tips, tilted like it is pulling.
    s = '<g transform="rotate(-30 64 64)">'
    d = "M34 30 L34 70 A30 30 0 0 0 94 70 L94 30"
    s += path(d, stroke=O, sw=34, cap="butt")
    s += path(d, stroke=RED, sw=24, cap="butt")
    s += path("M40 62 A24 24 0 0 0 58 94", stroke=light(RED, 0.4), sw=5)
    for x in (34, 94):
        s += rect(x - 17, 14, 34, 22, fill="#d8dde6", stroke=O, sw=5, rx=3)
        s += rect(x - 11, 18, 8, 14, fill="#ffffff")
    s += '</g>'
    s += path("M104 20 L114 12 M110 34 L122 32 M98 10 L100 2", stroke=GOLD, sw=6)
    write("ui/store/icon_magnet.svg", svg(128, 128, s))


def dice(on):
    body = "#ffffff" if on else "#c9c3cf"
    pip = "#e8465a" if on else "#6b6275"
    s = rect(14, 22, 86, 86, fill=dark(body, 0.12), stroke=O, sw=6, rx=18)
    s += rect(14, 14, 86, 86, fill=body, stroke=O, sw=6, rx=18)
    s += rect(24, 22, 30, 10, fill="#ffffff", rx=5, extra=' opacity="0.7"')
    for x, y in ((36, 36), (57, 57), (78, 78), (78, 36), (36, 78)):
        s += circ(x, y, 8, fill=pip)
    if on:
        s += path("M106 14 L116 6 M112 30 L124 28 M96 4 L98 -4", stroke=GOLD, sw=6)
    write("ui/store/random_%s.svg" % ("on" if on else "off"), svg(128, 128, s))


def rounded(x, y, w, h, r):
    """A rounded rectangle as path data, clockwise."""
    return ("M%s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s H%s A%s %s 0 0 1 %s %s "
            "V%s A%s %s 0 0 1 %s %sZ" % tuple(f(v) for v in (
                x + r, y, x + w - r, r, r, x + w, y + r, y + h - r, r, r, x + w - r, y + h,
                x + r, r, r, x, y + h - r, y + r, r, r, x + r, y)))


def cabinet():
    # The slot machine: a red cabinet with a gold-rimmed window (a hole the reel shows
    # through) and a row of bulbs above and below it.
    W, H = 520, 360
    wx, wy, ww, wh = 74, 84, W - 148, H - 178  # the hole
    hole = rounded(wx, wy, ww, wh, 10)
    ev = ' fill-rule="evenodd"'
    s = path(rounded(8, 20, W - 16, H - 28, 44) + " " + hole, fill=RED_D, stroke=O, sw=8, extra=ev)
    s += path(rounded(8, 8, W - 16, H - 28, 44) + " " + hole, fill=RED, stroke=O, sw=8, extra=ev)
    s += rect(26, 24, W - 52, 22, fill=light(RED, 0.35), rx=11)
    s += rect(wx - 8, wy - 8, ww + 16, wh + 16, fill="none", stroke=O, sw=24, rx=16)
    s += rect(wx - 8, wy - 8, ww + 16, wh + 16, fill="none", stroke=GOLD, sw=14, rx=16)
    s += rect(wx - 8, wy - 8, ww + 16, wh + 16, fill="none", stroke=GOLD_D, sw=3, rx=16)
    for i in range(9):
        x = 52 + i * (W - 104) / 8
        s += circ(x, 40, 9, fill="#fff3b0", stroke=O, sw=4)
        s += circ(x, H - 48, 9, fill="#fff3b0", stroke=O, sw=4)
    # the pointers on both sides of the window's middle row
    cy = wy + wh / 2
    s += poly([(30, cy - 22), (60, cy), (30, cy + 22)], fill=GOLD, stroke=O, sw=5)
    s += poly([(W - 30, cy - 22), (W - 60, cy), (W - 30, cy + 22)], fill=GOLD, stroke=O, sw=5)
    write("ui/store/slot_cabinet.svg", svg(W, H, s))


if __name__ == "__main__":
    magnet()
    dice(False)
    dice(True)
    cabinet()
