# Effect sprites: burger pick-up sparkle, the ring burst, the crate explosion, the
# hero's death puff, box-break debris, the feather puff, and popup backgrounds.
# Frames of one effect are separate files of the same size.
from common import *
import random

RED, ORANGE, YELLOW = "#e8413a", "#ff8a2a", "#ffc83d"

def glow(id, col, a=0.9):
    return radial(id, [(0, col, a), (0.45, col, a * 0.45), (1, col, 0)])

def burger_fx():
    # sparkle star, soft glow, and a 4-frame burst (ring of sparkles opening out)
    write("fx/sparkle.svg", svg(40, 40, poly(star_pts(20, 20, 18, 5, 4, 0), "#fff6c8", O, 2.5) + poly(star_pts(20, 20, 8, 2.5, 4, 0), "#ffffff")))
    write("fx/burger_glow.svg", svg(128, 128, circ(64, 64, 64, "url(#g)"), glow("g", "#ffd84a")))
    for i in range(4):
        t = (i + 1) / 4
        s = circ(60, 60, 14 + 40 * t, "none", "#ffd84a", 10 * (1 - t) + 2, extra=' opacity="%.2f"' % (1 - t * 0.8))
        for k in range(6):
            a = math.radians(k * 60 + i * 12)
            r = 14 + 42 * t
            sz = 11 * (1 - t * 0.6)
            s += poly(star_pts(60 + r * math.cos(a), 60 + r * math.sin(a), sz, sz * 0.3, 4, 0), "#ffe066" if k % 2 else "#ffffff", O, 2)
        if i == 0: s = circ(60, 60, 30, "url(#g)") + s
        write("fx/burger_sparkle_%d.svg" % i, svg(120, 120, s, glow("g", "#fff3a0")))

def circle_fx():
    # the ring burst: a bright ring (meant to be scaled up and faded) and 3 frames
    write("fx/circle_ring.svg", svg(200, 200, circ(100, 100, 88, "none", "#bff6ff", 14) + circ(100, 100, 88, "none", "#ffffff", 5) +
                                     circ(100, 100, 74, "none", "#7fe3ff", 3, extra=' opacity="0.6"')))
    write("fx/circle_glow.svg", svg(200, 200, circ(100, 100, 100, "url(#g)"), glow("g", "#9ff0ff", 0.8)))
    for i in range(3):
        t = (i + 1) / 3
        r = 30 + 62 * t
        s = circ(100, 100, r, "none", "#bff6ff", 18 * (1 - t) + 4, extra=' opacity="%.2f"' % (1 - 0.6 * t))
        s += circ(100, 100, r, "none", "#ffffff", 6 * (1 - t) + 2)
        for k in range(8):
            a = math.radians(k * 45 + 22)
            s += path("M%s %s L%s %s" % (f(100 + (r + 4) * math.cos(a)), f(100 + (r + 4) * math.sin(a)), f(100 + (r + 14 - 8 * t) * math.cos(a)), f(100 + (r + 14 - 8 * t) * math.sin(a))), stroke="#ffffff", sw=4)
        write("fx/circle_burst_%d.svg" % i, svg(200, 200, s))

def blob(cx, cy, r, n, seed, jitter=0.25):
    rnd = random.Random(seed); pts = []
    for k in range(n * 2):
        a = math.radians(k * 180 / n + rnd.uniform(-8, 8))
        rr = r * (1 + (jitter if k % 2 == 0 else -jitter * 0.5) * rnd.uniform(0.6, 1))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d = "M%s %s" % (f(pts[0][0]), f(pts[0][1]))
    for k in range(len(pts)):
        p, q = pts[k], pts[(k + 1) % len(pts)]
        d += " Q%s %s %s %s" % (f(p[0]), f(p[1]), f((p[0] + q[0]) / 2), f((p[1] + q[1]) / 2))
    return d + "Z"

def explosion():
    """Crate explosion, 256x256, 5 frames: flash, fireball, big fireball, smoke, fading smoke."""
    W = 256; c = W / 2
    defs = glow("g", "#fff3b0", 1)
    fr = []
    # 0 flash
    s = circ(c, c, 120, "url(#g)") + poly(star_pts(c, c, 90, 36, 10, -90), "#ffffff", O, 5) + poly(star_pts(c, c, 60, 26, 10, -72), "#fff1a0")
    fr.append(s)
    # 1 fireball
    s = circ(c, c, 124, "url(#g)")
    s += path(blob(c, c, 80, 9, 1), RED, O, 6) + path(blob(c, c - 4, 60, 8, 2), ORANGE) + path(blob(c, c - 8, 36, 7, 3), YELLOW) + circ(c - 6, c - 14, 14, "#fff6c8")
    fr.append(s)
    # 2 bigger fireball with smoke rim and debris
    s = path(blob(c, c, 108, 10, 4), "#6e6a7e", O, 6) + path(blob(c, c - 2, 88, 9, 5), RED) + path(blob(c, c - 8, 62, 8, 6), ORANGE) + path(blob(c, c - 12, 34, 7, 7), YELLOW)
    for k in range(7):
        a = math.radians(k * 51 + 10)
        s += g(rect(-7, -5, 14, 10, "#c98a4b", O, 3, rx=2), "translate(%s %s) rotate(%d)" % (f(c + 116 * math.cos(a)), f(c + 116 * math.sin(a)), k * 40))
    fr.append(s)
    # 3 smoke
    s = path(blob(c, c, 100, 9, 8), "#8f8a9e", O, 6) + path(blob(c - 10, c - 14, 64, 8, 9), "#b6b1c4") + path(blob(c, c + 10, 34, 6, 10), ORANGE, extra=' opacity="0.8"')
    fr.append(s)
    # 4 fading smoke puffs
    s = ""
    for (x, y, r, sd) in ((c - 50, c - 30, 40, 11), (c + 44, c - 40, 34, 12), (c - 6, c + 30, 46, 13), (c + 60, c + 40, 26, 14)):
        s += path(blob(x, y, r, 7, sd, 0.2), "#b6b1c4", O, 5)
    fr.append(g(s, opacity=0.7))
    for i, s in enumerate(fr):
        write("fx/explosion_%d.svg" % i, svg(W, W, s, defs if i < 2 else ""))
    write("fx/explosion_flash.svg", svg(W, W, circ(c, c, c, "url(#g)"), glow("g", "#ffd27a", 1)))

def die_puff():
    """The hero's death puff, 200x200, 4 frames: pop, cloud ring, wide ring with stars, fade."""
    W = 200; c = 100
    fr = []
    fr.append(poly(star_pts(c, c, 70, 30, 8, -90), "#ffffff", O, 5) + circ(c, c, 22, "#fff1a0"))
    s = ""
    for k in range(8):
        a = math.radians(k * 45)
        s += circ(c + 46 * math.cos(a), c + 46 * math.sin(a), 26, "#ffffff", O, 5)
    for k in range(8):
        a = math.radians(k * 45)
        s += circ(c + 46 * math.cos(a), c + 46 * math.sin(a), 21, "#ffffff")
    fr.append(s)
    s = ""
    for k in range(8):
        a = math.radians(k * 45 + 20)
        s += circ(c + 70 * math.cos(a), c + 70 * math.sin(a), 18, "#e9e6f2", O, 4)
    for k in range(3):
        a = math.radians(k * 120 - 90)
        s += poly(star_pts(c + 28 * math.cos(a), c + 28 * math.sin(a), 14, 6, 5), YELLOW, O, 3)
    fr.append(s)
    s = ""
    for k in range(8):
        a = math.radians(k * 45 + 35)
        s += circ(c + 84 * math.cos(a), c + 84 * math.sin(a), 10, "#e9e6f2", O, 3)
    fr.append(g(s, opacity=0.6))
    for i, s in enumerate(fr):
        write("fx/die_puff_%d.svg" % i, svg(W, W, s))
    write("fx/die_star.svg", svg(40, 40, poly(star_pts(20, 21, 17, 7, 5), YELLOW, O, 3) + path("M14 14 L17 10", stroke="#ffffff", sw=2.5)))

def box_debris():
    cb = "#d9a86a"
    shards = [
        (40, 34, "M4 6 L34 3 L37 30 L8 31Z"),
        (30, 40, "M5 4 L26 8 L24 36 L3 30Z"),
        (44, 26, "M3 5 L40 3 L36 22 L6 20Z"),
        (26, 26, "M4 4 L22 6 L20 22 L6 20Z"),
    ]
    for i, (w, h, d) in enumerate(shards):
        s = path(d, cb if i != 2 else "#f0d39a", O, 3.5)
        s += path("M%d %d L%d %d" % (8, h // 2, w - 8, h // 2 + 2), stroke=dark(cb, 0.2), sw=2)
        write("fx/box_debris_%d.svg" % i, svg(w, h, s))
    # a dust puff that goes with it
    s = ""
    for (x, y, r) in ((30, 50, 22), (56, 40, 26), (84, 52, 20), (58, 62, 18)): s += circ(x, y, r + 2, O)
    for (x, y, r) in ((30, 50, 22), (56, 40, 26), (84, 52, 20), (58, 62, 18)): s += circ(x, y, r - 2, "#e8dcc8")
    s += circ(50, 34, 10, "#f8f0e2")
    write("fx/dust_puff.svg", svg(112, 84, s))

def feathers():
    cols = [("#6a6690", "#4f4b75"), ("#d8d2ea", "#a8a2c2"), ("#4a4d82", "#34366a")]
    for i, (c, v) in enumerate(cols):
        s = path("M20 4 Q31 14 26 34 Q22 44 20 46 Q18 44 14 34 Q9 14 20 4Z", c, O, 3)
        s += path("M20 8 L20 54", stroke=O, sw=2.5) + path("M20 18 L26 12 M20 26 L14 20 M20 34 L25 29", stroke=v, sw=2)
        write("fx/feather_%d.svg" % i, svg(40, 58, g(s, "rotate(%d 20 29)" % (-20 + i * 20))))
    # puff frames: a little burst ring of feathers, 160x160
    for fi in range(3):
        t = (fi + 1) / 3; s = ""
        if fi == 0: s += poly(star_pts(80, 80, 44, 20, 8), "#ffffff", O, 4)
        for k in range(7):
            a = math.radians(k * 51 + fi * 15); r = 20 + 50 * t
            c, v = cols[k % 3]
            fe = path("M0 -14 Q9 -6 6 8 Q2 14 0 16 Q-2 14 -6 8 Q-9 -6 0 -14Z", c, O, 2.5) + path("M0 -10 L0 18", stroke=O, sw=2)
            s += g(fe, "translate(%s %s) rotate(%d)" % (f(80 + r * math.cos(a)), f(80 + r * math.sin(a)), k * 50 + fi * 40))
        write("fx/feather_puff_%d.svg" % fi, svg(160, 160, g(s, opacity=(1, 1, 0.7)[fi])))

def popups():
    # backgrounds for popup numbers (+1, x2 ...); the text is drawn by the game
    s = rect(6, 6, 148, 56, "#2b2233", rx=28) + rect(4, 2, 148, 56, "#ffffff", O, 4, rx=28) + rect(14, 10, 128, 10, "#fff6c8", rx=5)
    write("fx/popup_pill.svg", svg(160, 66, s))
    s = poly(star_pts(60, 62, 56, 44, 14, -90), "#2b2233") + poly(star_pts(60, 58, 56, 44, 14, -90), YELLOW, O, 4) + circ(60, 58, 36, "#ffe066")
    write("fx/popup_burst.svg", svg(120, 120, s))
    s = rect(6, 8, 148, 56, "#2b2233", rx=28) + rect(4, 4, 148, 56, RED, O, 4, rx=28) + rect(16, 12, 124, 9, light(RED, 0.4), rx=4.5)
    write("fx/popup_pill_red.svg", svg(160, 68, s))

if __name__ == "__main__":
    burger_fx(); circle_fx(); explosion(); die_puff(); box_debris(); feathers(); popups()
