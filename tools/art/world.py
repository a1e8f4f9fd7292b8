from common import *
import random
OW = 6  # outline width for the buildings (they are 3 units tall)
NIGHT = "#242a66"

ROOFS = {
    # name: width, facade, coping, window frame, glass, style
    "a": (400, "#e9896a", "#f6e1c3", "#fff4e4", "#9fd8f2", "square"),
    "b": (600, "#f3cf7a", "#3fa7a0", "#ffffff", "#a6dcf0", "shutter"),
    "c": (300, "#8fc3d1", "#eef1f4", "#ffffff", "#c9ecfa", "arch"),
}
# Seed of each roof's lit windows at night (which windows glow).
ROOF_WINDOW_SEEDS = {"a": 1, "b": 23, "c": 9}

def night_of(c, t=0.5): return mix(c, NIGHT, t)

class Layers:
    def __init__(self): self.d = {}; self.order = []; self.rank = {}; self.cur = 0
    def add(self, key, d):
        if key not in self.d: self.d[key] = []; self.order.append(key); self.rank[key] = (self.cur, len(self.order))
        self.d[key].append(d)
    def svg(self):
        out = ""
        for key in sorted(self.order, key=lambda k: self.rank[k]):
            kind, col, sw = key
            d = "".join(self.d[key])
            if kind == "fill": out += path(d, col)
            elif kind == "fillo": out += path(d, col, O, sw)
            else: out += path(d, stroke=col, sw=sw, cap="butt" if kind == "lineb" else "round")
        return out

def R(x, y, w, h): return "M%s %sh%sv%sh%sz" % (f(x), f(y), f(w), f(h), f(-w))

def window(Lr, x, y, w, h, frame, glass, style, night, lit, facade):
    if night:
        glass = "#ffd86b" if lit else "#2f3566"
        frame = night_of(frame, 0.45)
    gl = glass
    if style == "shutter":
        sh = "#4fb3a9"
        if night: sh = night_of(sh, 0.45)
        Lr.cur = 0
        Lr.add(("fillo", sh, 4), R(x - 16, y, 14, h) + R(x + w + 2, y, 14, h))
        for k in range(1, 4):
            yy = f(y + k * h / 4)
            Lr.cur = 1
            Lr.add(("lineb", dark(sh, 0.2), 2.5), "M%s %sh8M%s %sh8" % (f(x - 13), yy, f(x + w + 5), yy))
    ix, iy, iw, ih = x + 7, y + 7, w - 14, h - 14
    if style == "arch":
        Lr.cur = 2
        Lr.add(("fillo", frame, 4), "M%s %sV%sA%s %s 0 0 1 %s %sV%sz" % (f(x), f(y + h), f(y + w / 2), f(w / 2), f(w / 2), f(x + w), f(y + w / 2), f(y + h)))
        Lr.cur = 3
        Lr.add(("fill", gl, 0), "M%s %sV%sA%s %s 0 0 1 %s %sV%sz" % (f(ix), f(iy + ih), f(iy + iw / 2), f(iw / 2), f(iw / 2), f(ix + iw), f(iy + iw / 2), f(iy + ih)))
    else:
        Lr.cur = 2
        Lr.add(("fillo", frame, 4), R(x, y, w, h))
        Lr.cur = 3
        Lr.add(("fill", gl, 0), R(ix, iy, iw, ih))
    if not night or lit:
        Lr.cur = 4
        if style != "arch": Lr.add(("fill", dark(gl, 0.12) if not night else "#ffb84a", 0), R(ix, iy, iw, 7))
        Lr.cur = 5
        Lr.add(("line", "#ffffff" if not night else "#fff3c4", 4.5), "M%s %sL%s %s" % (f(ix + 5), f(iy + ih * 0.38), f(ix + iw * 0.36), f(iy + 9)))
    Lr.cur = 6
    Lr.add(("lineb", frame, 5), "M%s %sV%sM%s %sH%s" % (f(x + w / 2), f(iy), f(iy + ih), f(ix), f(y + h * 0.55), f(ix + iw)))
    Lr.cur = 7
    Lr.add(("fillo", frame, 4), R(x - 5, y + h - 2, w + 10, 9))

def facade_windows(W, H, y0, rows, fr, gl, style, night, facade, seed):
    rnd = random.Random(seed)
    n = max(1, W // 100)
    ww = 46 if style == "shutter" else 54
    Lr = Layers()
    for r in rows:
        for k in range(n):
            cx = (k + 0.5) * W / n
            lit = rnd.random() < 0.62
            window(Lr, cx - ww / 2, r, ww, 68, fr, gl, style, night, lit, facade)
    return Lr.svg()

def roof(name, night):
    W, fac, cop, fr, gl, style = ROOFS[name]
    H = 300
    if night: fac, cop = night_of(fac), night_of(cop, 0.4)
    s = rect(0, 0, W, H, fac)
    # shadow under the coping, a lighter band at the bottom ledge
    s += rect(0, 30, W, 16, dark(fac, 0.18))
    s += facade_windows(W, H, 0, (66, 170), fr, gl, style, night, fac, ROOF_WINDOW_SEEDS[name])
    s += rect(0, 262, W, 14, light(fac, 0.18))
    s += path("M0 262 L%d 262 M0 276 L%d 276" % (W, W), stroke=O, sw=4)
    s += rect(0, 276, W, 10, dark(fac, 0.12))
    # side outlines (no bottom outline: walls stack below)
    s += path("M%s 20 L%s %d M%s 20 L%s %d" % (f(OW / 2), f(OW / 2), H, f(W - OW / 2), f(W - OW / 2), H), stroke=O, sw=OW, cap="butt")
    # roof edge: the part the hero bounces on
    if name == "b":
        s += rect(OW / 2, OW / 2, W - OW, 30, cop, O, OW, rx=8)
        s += path("".join("M%d 33A14 10 0 0 0 %d 33z" % (x, x + 28) for x in range(12, W - 12, 28) if x + 28 <= W - 8), dark(cop, 0.15), O, 4)
        s += rect(OW / 2, OW / 2, W - OW, 30, "none", O, OW, rx=8)
        s += path("M14 11 L%d 11" % (W - 14), stroke=light(cop, 0.4), sw=5)
    else:
        s += rect(OW / 2, OW / 2, W - OW, 32, cop, O, OW, rx=8)
        s += rect(OW, 24, W - 2 * OW, 8, dark(cop, 0.12))
        s += rect(OW / 2, OW / 2, W - OW, 32, "none", O, OW, rx=8)
        s += path("M14 11 L%d 11" % (W - 14), stroke=light(cop, 0.5), sw=5)
    return svg(W, H, s)

def wall(name, W, fac, fr, gl, style, night):
    H = 400
    if night: fac = night_of(fac)
    s = rect(0, 0, W, H, fac)
    s += facade_windows(W, H, 0, (24, 124, 224, 324), fr, gl, style, night, fac, 11 + W)
    s += path("M%s 0 L%s %d M%s 0 L%s %d" % (f(OW / 2), f(OW / 2), H, f(W - OW / 2), f(W - OW / 2), H), stroke=O, sw=OW, cap="butt")
    return svg(W, H, s)

def burger_shapes(sw=3):
    s = ""
    # bottom bun
    s += path("M6 33 L44 33 Q45 42 38 42 L12 42 Q5 42 6 33Z", "#e8963a", O, sw)
    s += path("M10 38.5 L40 38.5", stroke="#c9772a", sw=2.2)
    # patty
    s += rect(4, 26, 42, 9, "#7a3f22", O, sw, rx=4.5)
    s += path("M9 29 L20 29 M26 29 L33 29", stroke="#a45a32", sw=2)
    # cheese drips
    s += path("M5 25 L45 25 L41 28 L37 34 L33 28 L20 28 L16 33 L12 28 Z", "#ffd43b", O, sw * 0.8)
    # lettuce
    s += path("M3 22 Q7 18 11 22 Q15 26 19 22 Q23 18 27 22 Q31 26 35 22 Q39 18 43 22 Q47 24 47 24 Q45 27 41 26 Q37 24 33 26 Q29 28 25 26 Q21 24 17 26 Q13 28 9 26 Q5 25 3 22Z", "#6cd04e", O, sw * 0.8)
    # top bun
    s += path("M4 21 Q3 4 25 3 Q47 4 46 21Z", "#f2a33a", O, sw)
    s += path("M9 12 Q14 6 23 5.5", stroke="#ffc873", sw=3)
    s += path("M6 19 Q25 22 44 19", stroke="#d2842c", sw=2.2)
    for (x, y, a) in ((17, 10, -30), (27, 8, 10), (35, 12, 40), (22, 15, -10), (31, 16, 20), (13, 16, 0)):
        s += ell(x, y, 1.8, 1.1, "#fff6e0", extra=' transform="rotate(%d %d %d)"' % (a, x, y))
    return s

def pickups():
    write("world/burger.svg", svg(50, 45, burger_shapes()))
    d = radial("bg", [(0, "#fff2a8", 0.9), (0.55, "#ffd84a", 0.55), (1, "#ffb020", 0)])
    s = ell(40, 36, 40, 36, "url(#bg)")
    s += ell(40, 36, 33, 30, "none", "#fff6c8", 4, extra=' opacity="0.9"')
    s += g(burger_shapes(2.6), "translate(10.5 11) scale(1.18)")
    for (x, y, r) in ((10, 12, 5), (70, 14, 4), (68, 60, 5)):
        s += poly(star_pts(x, y, r, r * 0.3, 4, 0), "#ffffff")
    write("world/burger_big.svg", svg(80, 72, s, d))
    # jet pick-up: a little jetpack in a soft glow
    d = radial("jg", [(0, "#e6fbff", 1), (0.55, "#8fe8ff", 0.7), (1, "#40c0ff", 0)])
    s = circ(35, 35, 35, "url(#jg)")
    s += ell(35, 35, 29, 29, "none", "#ffffff", 3, extra=' opacity="0.8"')
    for x in (15, 41):
        s += path("M%d 52 Q%d 68 %d 52Z" % (x + 2, x + 7, x + 12), "#ff9a2e") + path("M%d 52 Q%d 62 %d 52Z" % (x + 4.5, x + 7, x + 9.5), "#fff1a0")
    s += rect(27, 20, 16, 24, "#9aa4b8", O, 3, rx=3)
    for x in (14, 42):
        s += path("M%d 18 Q%d 8 %d 8 Q%d 8 %d 18 L%d 48 L%d 48Z" % (x, x, x + 7, x + 14, x + 14, x + 14, x), "#e8465a", O, 3)
        s += rect(x + 1.5, 29, 11, 6, "#ffffff")
        s += path("M%d 48 L%d 54 L%d 54 L%d 48Z" % (x + 2, x + 3, x + 11, x + 12), "#5a5470", O, 3)
        s += path("M%d 15 L%d 24" % (x + 4, x + 4), stroke="#ff9aa6", sw=2.5)
    write("world/jet_pickup.svg", svg(70, 70, s, d))

if __name__ == "__main__":
    for n in ROOFS:
        write("world/roof_%s.svg" % n, roof(n, False))
        write("world/roof_%s_night.svg" % n, roof(n, True))
        W, fac, cop, fr, gl, style = ROOFS[n]
        write("world/wall_%s.svg" % n, wall(n, W, fac, fr, gl, style, False))
        write("world/wall_%s_night.svg" % n, wall(n, W, fac, fr, gl, style, True))
    write("world/wall.svg", wall("w", 200, "#d99a7e", "#fff4e4", "#9fd8f2", "square", False))
    write("world/wall_night.svg", wall("w", 200, "#d99a7e", "#fff4e4", "#9fd8f2", "square", True))
    pickups()
