#!/usr/bin/env python3
"""House-ad art: the banner strips, the box ad, the rewarded-video frame and its bits, and
the small pieces of the side menus (stars, a check mark, the burger pile of the shop).
Writes content/art/ui/ads/*.svg and content/art/ui/side/*.svg."""
from common import (O, circ, dark, ell, f, g, light, linear, path, poly, rect, star_pts, svg,
                    write)

STRIPS = {"orange": "#ffb13b", "blue": "#4aa8f0", "purple": "#9a6ae8", "green": "#5cc94a",
          "red": "#f0605a"}


def strip(col):
    """A banner strip 460 x 80: a rounded card in the colour with a lighter top, an outline
    and a little "AD" corner tag."""
    W, H = 460, 80
    d = linear("s", [("0%", light(col, 0.25), 1), ("100%", dark(col, 0.1), 1)])
    s = rect(4, 8, W - 8, H - 10, O, rx=22, extra=' opacity="0.3"')
    s += rect(4, 4, W - 8, H - 12, "url(#s)", O, 5, rx=22)
    s += path("M30 16 L%s 16" % f(W - 70), stroke=light(col, 0.55), sw=5)
    # The corner tag tells a player at a glance that this strip is an advert.
    s += rect(W - 50, 10, 36, 22, "#fff3df", O, 3, rx=8)
    s += path("M%s 27 L%s 15 L%s 27 M%s 23 L%s 23" % (f(W - 44), f(W - 39), f(W - 34),
                                                     f(W - 42.5), f(W - 35.5)), stroke=O, sw=2.6)
    s += path("M%s 15 L%s 27 Q%s 27 %s 21 Q%s 15 %s 15Z" % (
        f(W - 30), f(W - 30), f(W - 21), f(W - 21), f(W - 21), f(W - 30)), stroke=O, sw=2.6)
    return svg(W, H, s, d)


def box(col):
    """The box ad 300 x 250: a card with a coloured head band."""
    W, H = 300, 250
    d = linear("b", [("0%", light(col, 0.2), 1), ("100%", col, 1)])
    s = rect(6, 12, W - 12, H - 16, O, rx=30, extra=' opacity="0.3"')
    s += rect(6, 6, W - 12, H - 16, "#fff3df", O, 6, rx=30)
    s += path("M9 96 L9 40 Q9 9 40 9 L%s 9 Q%s 9 %s 40 L%s 96Z" % (
        f(W - 40), f(W - 9), f(W - 9), f(W - 9)), "url(#b)")
    s += rect(6, 6, W - 12, H - 16, "none", O, 6, rx=30)
    s += path("M40 22 L%s 22" % f(W - 40), stroke=light(col, 0.55), sw=6)
    return svg(W, H, s, d)


def video_frame():
    """The bezel behind the video picture, 1000 x 580."""
    W, H = 1000, 580
    s = rect(4, 12, W - 8, H - 14, "#000000", rx=36, extra=' opacity="0.35"')
    s += rect(4, 4, W - 8, H - 14, "#3a3050", O, 6, rx=36)
    s += path("M60 14 L%s 14" % f(W - 60), stroke="#5a4f72", sw=4)
    return svg(W, H, s)


def bar(col, name):
    W, H = 600, 28
    write("ui/ads/%s.svg" % name,
          svg(W, H, rect(3, 3, W - 6, H - 6, col, O, 4, rx=11)))


def stars():
    s = ""
    for i in range(5):
        cx = 50 + i * 90
        s += poly(star_pts(cx, 50, 40, 18), O, O, 10)
        s += poly(star_pts(cx, 48, 38, 17), "#ffd43b")
        s += poly(star_pts(cx - 6, 40, 12, 5), "#fff2b0")
    write("ui/side/stars.svg", svg(460, 100, s))


def check():
    s = circ(60, 60, 52, "#5cc94a", O, 6)
    s += path("M34 62 L52 80 L88 42", stroke=O, sw=20) + path("M34 62 L52 80 L88 42",
                                                             stroke="#ffffff", sw=10)
    write("ui/side/check.svg", svg(120, 120, s))


def burger_pile():
    """Three stacked burgers with a glow: the offer of the burger shop."""
    def burger(cx, cy, r):
        b = ell(cx, cy + r * 0.45, r, r * 0.32, "#e0a24a", O, 4)
        b += rect(cx - r * 1.02, cy + r * 0.02, r * 2.04, r * 0.3, "#7a3f22", O, 4, rx=r * 0.14)
        b += path("M%s %s Q%s %s %s %s Q%s %s %s %s" % (
            f(cx - r * 1.05), f(cy + r * 0.02), f(cx - r * 0.5), f(cy + r * 0.22), f(cx),
            f(cy + r * 0.04), f(cx + r * 0.5), f(cy - r * 0.12), f(cx + r * 1.05),
            f(cy + r * 0.04)), "#6fcf4a", O, 4)
        b += path("M%s %s A%s %s 0 0 1 %s %s Z" % (f(cx - r), f(cy), f(r), f(r * 0.8),
                                                  f(cx + r), f(cy)), "#f2b552", O, 4)
        for dx, dy in ((-0.45, -0.35), (0, -0.52), (0.42, -0.33)):
            b += ell(cx + r * dx, cy + r * dy, r * 0.08, r * 0.05, "#fff3df")
        return b
    glow = '<radialGradient id="gl" cx="50%" cy="50%" r="50%"><stop offset="0%" ' \
           'stop-color="#ffe08a" stop-opacity="0.9"/><stop offset="100%" ' \
           'stop-color="#ffe08a" stop-opacity="0"/></radialGradient>'
    s = circ(150, 120, 120, "url(#gl)")
    s += burger(98, 150, 52) + burger(202, 150, 52) + burger(150, 86, 56)
    write("ui/side/burger_pile.svg", svg(300, 240, s, glow))


def main():
    for name, col in STRIPS.items():
        write("ui/ads/strip_%s.svg" % name, strip(col))
        write("ui/ads/box_%s.svg" % name, box(col))
    write("ui/ads/video_frame.svg", video_frame())
    bar("#3a3050", "progress_track")
    bar("#ffd43b", "progress_fill")
    stars()
    check()
    burger_pile()


if __name__ == "__main__":
    main()
