"""Art of the leaderboard and achievements panels: the cards, the achievement plates lit and
dark, round badges, rank medals, the unlocked banner and a few icons (star, magnet, lock,
page arrows). Writes content/art/ui/social/*.svg."""
from common import *

CREAM, CREAM_D, GOLD, GOLD_D = "#fff3df", "#f3ddbd", "#ffc93c", "#e09a1a"
SLATE, SLATE_D = "#cfc6d6", "#a99fb3"


def card(W, H):
    """A cream card with a darker header band and a drop shadow, drawn at its own size so the
    corners stay round."""
    s = rect(8, 22, W - 16, H - 28, O, extra=' opacity="0.35"', rx=44)
    s += rect(6, 6, W - 12, H - 28, CREAM, O, 8, rx=44)
    s += rect(10, 10, W - 20, 96, "#ffd98a", rx=40)
    s += rect(10, 70, W - 20, 36, "#ffd98a")
    s += path("M10 106 L%d 106" % (W - 10), stroke=O, sw=5)
    s += rect(18, H - 116, W - 36, 76, CREAM_D, rx=30)
    s += rect(6, 6, W - 12, H - 28, "none", O, 8, rx=44)
    s += path("M52 24 L%d 24" % (W - 52), stroke="#fff4cf", sw=8)
    return svg(W, H, s)


def plate(W, H, lit):
    fill, edge, hl = (("#fffaf0", GOLD, "#ffffff") if lit else (SLATE, SLATE_D, "#ddd6e3"))
    s = rect(4, 10, W - 8, H - 12, dark(fill, 0.3), O, 4, rx=26)
    s += rect(4, 4, W - 8, H - 12, fill, O, 4, rx=26)
    s += rect(12, 12, W - 24, H - 28, "none", edge, 4, rx=20)
    s += path("M34 14 L%d 14" % (W - 34), stroke=hl, sw=4)
    return svg(W, H, s)


def badge(lit):
    c = 60
    if lit:
        s = circ(c, c + 5, 52, dark(GOLD_D, 0.3), O, 5)
        s += circ(c, c, 52, GOLD, O, 5)
        s += circ(c, c, 40, "#fff1c2", GOLD_D, 4)
        for k in range(8):  # little rays around the rim
            s += '<rect x="57" y="3" width="6" height="10" rx="3" fill="#fff6d8" transform="rotate(%d 60 60)"/>' % (k * 45)
    else:
        s = circ(c, c + 5, 52, dark(SLATE_D, 0.3), O, 5)
        s += circ(c, c, 52, SLATE_D, O, 5)
        s += circ(c, c, 40, "#8f859b", dark(SLATE_D, 0.2), 4)
    return svg(120, 125, s)


def lock():
    s = path("M30 44 L30 30 Q30 12 48 12 Q66 12 66 30 L66 44", stroke=O, sw=16)
    s += path("M30 44 L30 30 Q30 12 48 12 Q66 12 66 30 L66 44", stroke="#c9ccd6", sw=7)
    s += rect(18, 42, 60, 44, GOLD, O, 5, rx=10)
    s += circ(48, 60, 7, O) + rect(45, 60, 6, 14, O, rx=3)
    s += path("M26 52 L26 76", stroke="#ffe89a", sw=4)
    return svg(96, 96, s)


def star():
    s = poly(star_pts(48, 50, 42, 19), GOLD, O, 6)
    s += poly(star_pts(48, 50, 28, 13), "#ffe27a")
    s += path("M34 34 L42 30", stroke="#fff6d0", sw=5)
    return svg(96, 96, s)


def magnet():
    u = "M22 18 L22 52 Q22 80 48 80 Q74 80 74 52 L74 18"
    s = path(u, stroke=O, sw=30) + path(u, stroke="#e8465a", sw=18)
    s += rect(10, 10, 24, 20, "#dfe6f0", O, 5, rx=3) + rect(62, 10, 24, 20, "#dfe6f0", O, 5, rx=3)
    s += path("M26 56 Q28 70 40 74", stroke="#ff8a96", sw=5)
    return svg(96, 96, s)


def arrow(right):
    d = "M36 20 L64 48 L36 76" if right else "M60 20 L32 48 L60 76"
    return svg(96, 96, path(d, stroke=O, sw=24) + path(d, stroke="#ffffff", sw=11))


def medal(col, num_col):
    s = path("M30 4 L46 4 L52 34 L38 38Z", "#4aa8ff", O, 4) + path("M66 4 L50 4 L44 34 L58 38Z", "#e8465a", O, 4)
    s += circ(48, 56, 30, dark(col, 0.25), O, 5) + circ(48, 54, 30, col, O, 5) + circ(48, 54, 21, light(col, 0.3))
    return svg(96, 96, s)


def row_band(W, H):
    s = rect(2, 2, W - 4, H - 4, "#f8e7cb", rx=H / 2 - 2)
    return svg(W, H, s)


def banner():
    W, H = 440, 88
    s = rect(6, 16, W - 12, H - 20, O, extra=' opacity="0.35"', rx=44)
    s += rect(6, 6, W - 12, H - 20, "#3b2f52", O, 6, rx=44)
    s += rect(14, 14, W - 28, H - 36, "none", GOLD, 4, rx=36)
    s += path("M60 20 L%d 20" % (W - 60), stroke="#5b4c78", sw=5)
    return svg(W, H, s)


if __name__ == "__main__":
    write("ui/social/card_achievements.svg", card(1100, 590))
    write("ui/social/card_board.svg", card(780, 590))
    write("ui/social/plate_lit.svg", plate(500, 84, True))
    write("ui/social/plate_dark.svg", plate(500, 84, False))
    write("ui/social/badge_lit.svg", badge(True))
    write("ui/social/badge_dark.svg", badge(False))
    write("ui/social/lock.svg", lock())
    write("ui/social/star.svg", star())
    write("ui/social/magnet.svg", magnet())
    write("ui/social/arrow_left.svg", arrow(False))
    write("ui/social/arrow_right.svg", arrow(True))
    write("ui/social/medal_gold.svg", medal(GOLD, O))
    write("ui/social/medal_silver.svg", medal("#d7dde6", O))
    write("ui/social/medal_bronze.svg", medal("#e39a5b", O))
    write("ui/social/row_band.svg", row_band(640, 32))
    write("ui/social/banner.svg", banner())
