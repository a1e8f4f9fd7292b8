# Style sets: house textures, far-house strips, custom skies, filters, particles,
# cloud shapes and the background lights, one theme per style number of the style
# table (see content/art/README.md for which file serves which style).
from common import *
import random

NIGHT = "#242a66"
OW = 6

def night_of(c, t=0.5): return mix(c, NIGHT, t)
def R(x, y, w, h): return "M%s %sh%sv%sh%sz" % (f(x), f(y), f(w), f(h), f(-w))
def C(cx, cy, r): return "M%s %sa%s %s 0 1 0 %s 0a%s %s 0 1 0 %s 0z" % (f(cx - r), f(cy), f(r), f(r), f(2 * r), f(r), f(r), f(-2 * r))

class Batch:
    """Collects path data by (layer, kind, colour, width) and writes one path per key."""
    def __init__(self): self.d = {}
    def add(self, layer, kind, col, d, sw=4): self.d.setdefault((layer, kind, col, sw), []).append(d)
    def svg(self):
        out = ""
        for key in sorted(self.d, key=lambda k: k[0]):
            layer, kind, col, sw = key
            d = "".join(self.d[key])
            if kind == "fill": out += path(d, col)
            elif kind == "fillo": out += path(d, col, O, sw)
            else: out += path(d, stroke=col, sw=sw, cap="butt" if kind == "lineb" else "round")
        return out

# ------------------------------------------------------------------ house themes
# per theme: facades for a, b, c (and the plain wall), coping colour, window frame,
# day glass, lit glass, window shape for a, b, c, facade texture, roof decoration
THEMES = {
    1: dict(name="candy", fac=("#ff9ec4", "#9ee6c8", "#c9a8f0", "#ffc0d8"), cop="#fff6fb", frame="#ffffff",
            glass="#bfe8ff", lit="#ffe08a", win=("arch", "round", "arch"), tex=("dots", "stripes", "none"), deco="icing"),
    2: dict(name="jungle", fac=("#b9824a", "#8fbf5a", "#d9b26a", "#a8743e"), cop="#e2b65a", frame="#6b4526",
            glass="#cfeec0", lit="#ffd070", win=("shutter", "square", "square"), tex=("planks", "planks", "bamboo"), deco="thatch"),
    3: dict(name="spooky", fac=("#5a4d73", "#4a5a5e", "#6e4f5a", "#574a66"), cop="#3a3350", frame="#2f2940",
            glass="#4a4466", lit="#c8f06a", win=("gothic", "gothic", "round"), tex=("stones", "stones", "cracks"), deco="spooky"),
    4: dict(name="harbour", fac=("#f2efe4", "#e8715a", "#5bb0c8", "#f2efe4"), cop="#2f4f8a", frame="#ffffff",
            glass="#a8e0f2", lit="#ffd86b", win=("round", "square", "round"), tex=("boards", "boards", "boards"), deco="rope"),
    5: dict(name="winter", fac=("#c6705a", "#7d9fc4", "#e9d8b8", "#b8684f"), cop="#8a8fa8", frame="#fff4e4",
            glass="#cfe6f5", lit="#ffd86b", win=("square", "shutter", "arch"), tex=("bricks", "none", "none"), deco="snow"),
}
WIDTHS = {"a": 400, "b": 600, "c": 300}

def window(B, x, y, w, h, th, shape, night, lit):
    frame = th["frame"]; glass = th["glass"]
    always = th["name"] == "spooky"
    if night or always:
        glass = th["lit"] if lit else (night_of(th["glass"], 0.5) if not always else "#2f2a45")
        if night: frame = night_of(frame, 0.45)
    ix, iy, iw, ih = x + 7, y + 7, w - 14, h - 14
    if shape == "shutter":
        sh = dark(th["fac"][0], 0.35) if th["name"] == "jungle" else "#4fb3a9"
        if night: sh = night_of(sh, 0.45)
        B.add(0, "fillo", sh, R(x - 16, y, 14, h) + R(x + w + 2, y, 14, h), 4)
        for k in range(1, 4):
            yy = f(y + k * h / 4)
            B.add(1, "lineb", dark(sh, 0.2), "M%s %sh8M%s %sh8" % (f(x - 13), yy, f(x + w + 5), yy), 2.5)
    if shape == "round":
        r = min(w, h) / 2; cx, cy = x + w / 2, y + h / 2
        B.add(2, "fillo", frame, C(cx, cy, r), 4)
        B.add(3, "fill", glass, C(cx, cy, r - 8))
        if th["name"] == "harbour":
            for a in range(0, 360, 90):
                B.add(6, "fill", "#c9c4b8" if not night else "#7c7a8a", C(cx + (r - 4) * math.cos(math.radians(a + 45)), cy + (r - 4) * math.sin(math.radians(a + 45)), 2.5))
        if not night or lit:
            B.add(5, "line", "#ffffff" if not night else "#fff3c4", "M%s %sA%s %s 0 0 1 %s %s" % (f(cx - r + 14), f(cy), f(r - 14), f(r - 14), f(cx), f(cy - r + 14)), 4.5)
        return
    if shape == "arch":
        d = lambda X, Y, W, H: "M%s %sV%sA%s %s 0 0 1 %s %sV%sz" % (f(X), f(Y + H), f(Y + W / 2), f(W / 2), f(W / 2), f(X + W), f(Y + W / 2), f(Y + H))
    elif shape == "gothic":
        d = lambda X, Y, W, H: "M%s %sV%sQ%s %s %s %sQ%s %s %s %sV%sz" % (f(X), f(Y + H), f(Y + H * 0.4), f(X), f(Y + H * 0.1), f(X + W / 2), f(Y - 6),
                                                                     f(X + W), f(Y + H * 0.1), f(X + W), f(Y + H * 0.4), f(Y + H))
    else:
        d = R
    B.add(2, "fillo", frame, d(x, y, w, h), 4)
    B.add(3, "fill", glass, d(ix, iy, iw, ih))
    if not night or lit or always:
        if shape == "square" or shape == "shutter":
            B.add(4, "fill", dark(glass, 0.12) if not (night or always) else dark(glass, 0.1), R(ix, iy, iw, 7))
        if not always or lit:
            B.add(5, "line", "#ffffff" if not (night or always) else light(glass, 0.6), "M%s %sL%s %s" % (f(ix + 5), f(iy + ih * 0.38), f(ix + iw * 0.36), f(iy + 12)), 4.5)
    B.add(6, "lineb", frame, "M%s %sV%sM%s %sH%s" % (f(x + w / 2), f(iy + (4 if shape == "square" or shape == "shutter" else 10)), f(iy + ih), f(ix), f(y + h * 0.58), f(ix + iw)), 5)
    B.add(7, "fillo", frame, R(x - 5, y + h - 2, w + 10, 9), 4)
    if th["name"] == "winter":
        B.add(8, "fillo", "#ffffff", "M%s %sq%s -10 %s 0z" % (f(x - 6), f(y + h - 1), f(w / 2 + 6), f(w + 12)), 3)

def facade_texture(B, kind, W, H, fac, y0):
    c = dark(fac, 0.12); rnd = random.Random(W + H)
    if kind == "dots":
        d = ""
        for yy in range(y0 + 20, H, 46):
            for xx in range(20 + (yy // 46 % 2) * 23, W, 46): d += C(xx, yy, 6)
        B.add(-1, "fill", light(fac, 0.25), d)
    elif kind == "stripes":
        d = "".join(R(x, y0, 18, H - y0) for x in range(12, W, 48))
        B.add(-1, "fill", light(fac, 0.22), d)
    elif kind in ("planks", "boards"):
        step = 22 if kind == "planks" else 18
        d = "".join("M0 %dH%d" % (y, W) for y in range(y0 + step, H, step))
        B.add(-1, "lineb", c, d, 2.5)
        if kind == "planks":
            d = "".join("M%d %dv%d" % (rnd.randrange(10, W - 10), y, step) for y in range(y0 + step, H - step, step) for _ in range(2))
            B.add(-1, "lineb", c, d, 2.5)
    elif kind == "bamboo":
        d = "".join("M%d %dV%d" % (x, y0, H) for x in range(14, W, 28))
        B.add(-1, "lineb", c, d, 3)
        d = "".join("M%d %dh20" % (x - 10, y) for x in range(14, W, 28) for y in range(y0 + 30 + (x % 3) * 9, H, 56))
        B.add(-1, "lineb", dark(fac, 0.25), d, 3)
    elif kind == "stones":
        d = ""
        for i in range(W * H // 9000):
            x, y = rnd.uniform(10, W - 50), rnd.uniform(y0 + 6, H - 20)
            d += R(x, y, rnd.uniform(26, 44), rnd.uniform(14, 20))
        B.add(-1, "fill", light(fac, 0.08), d)
    elif kind == "cracks":
        d = ""
        for i in range(W // 90):
            x, y = rnd.uniform(20, W - 20), rnd.uniform(y0 + 20, H - 40)
            d += "M%s %sl%s %sl%s %sl%s %s" % (f(x), f(y), f(rnd.uniform(-8, 8)), 12, f(rnd.uniform(-10, 10)), 10, f(rnd.uniform(-8, 8)), 12)
        B.add(-1, "line", dark(fac, 0.3), d, 2.5)
    elif kind == "bricks":
        d = ""
        for r, y in enumerate(range(y0 + 16, H, 16)):
            d += "M0 %dH%d" % (y, W)
            for x in range(20 + (r % 2) * 22, W, 44): d += "M%d %dv16" % (x, y)
        B.add(-1, "lineb", c, d, 2)

def facade(W, H, th, fac, night, rows, shape, tex, seed, y0=0):
    rnd = random.Random(seed)
    B = Batch()
    facade_texture(B, tex, W, H, fac, y0)
    n = max(1, W // 100)
    ww = 46 if shape == "shutter" else 54
    for r in rows:
        for k in range(n):
            cx = (k + 0.5) * W / n
            lit = rnd.random() < (0.62 if night else 0.45)
            if shape == "round": window(B, cx - 30, r + 4, 60, 60, th, shape, night, lit)
            else: window(B, cx - ww / 2, r, ww, 68, th, shape, night, lit)
    return B.svg()

def coping(W, th, night):
    cop = th["cop"]
    if night: cop = night_of(cop, 0.4)
    deco = th["deco"]; s = ""
    if deco == "icing":
        rnd = random.Random(W)
        d = "M%s 4H%sV30" % (f(OW / 2), f(W - OW / 2))
        x = W - OW / 2
        while x > 20:
            w = rnd.uniform(26, 40); dl = rnd.uniform(10, 26)
            d += "Q%s 30 %s %sQ%s %s %s 30" % (f(x - 4), f(x - 6), f(30 + dl * 0.6), f(x - w / 2), f(30 + dl * 1.6), f(x - w + 6), )
            d += "Q%s 30 %s 30" % (f(x - w + 3), f(x - w))
            x -= w
        d += "L%s 30Z" % f(OW / 2)
        s += path(d, cop, O, OW)
        cols = ["#ff5d8f", "#ffd43b", "#5ad1ff", "#7ee081", "#b48cff"]
        spr = ""
        for i in range(W // 22):
            x, y = 12 + i * 22 + rnd.uniform(-4, 4), rnd.uniform(11, 23); a = rnd.uniform(0, 3.1)
            spr += path("M%s %sl%s %s" % (f(x), f(y), f(7 * math.cos(a)), f(7 * math.sin(a))), stroke=cols[i % 5] if not night else night_of(cols[i % 5], 0.3), sw=3.5)
        s += spr
    elif deco == "thatch":
        d = "M%s 30" % f(OW / 2)
        for x in range(0, W, 16):
            d += "L%s %d L%s 30" % (f(min(x + 8, W - OW / 2)), 44 if (x // 16) % 2 else 40, f(min(x + 16, W - OW / 2)))
        d += "L%s 2 L%s 2Z" % (f(W - OW / 2), f(OW / 2))
        s += path(d, cop, O, OW)
        s += path("".join("M%d 8l-3 %d" % (x, 26) for x in range(14, W - 8, 11)), stroke=dark(cop, 0.2), sw=2.5)
        s += path("M12 10H%d" % (W - 12), stroke=light(cop, 0.4), sw=5)
        # leaves hanging over the edge
        lv = "#5fae4a" if not night else night_of("#5fae4a", 0.4)
        for x in range(40, W - 30, 130):
            s += path("M%d 4 q18 -12 30 4 q-16 10 -30 -4z M%d 8 q-16 -16 -28 0 q14 12 28 0z" % (x, x + 6), lv, O, 3)
    elif deco == "spooky":
        d = "M%s 4H%sL%s 34" % (f(OW / 2), f(W - OW / 2), f(W - OW / 2))
        for x in range(int(W - OW / 2), 0, -40):
            d += "Q%s 42 %s 34" % (f(x - 20), f(max(x - 40, OW / 2)))
        d += "Z"
        s += path(d, cop, O, OW)
        s += path("M14 11 L%d 11" % (W - 14), stroke=light(cop, 0.25), sw=5)
        # cobweb in the top left corner
        web = "#d8d2ea" if not night else "#8f8aa8"
        s += path("M%s 34 L40 70 M%s 34 L60 56 M%s 34 L30 80 M20 50 Q30 48 34 56 M24 62 Q36 62 40 70 M30 44 Q40 42 44 48" % (f(OW), f(OW), f(OW)), stroke=web, sw=1.8)
    elif deco == "rope":
        s += rect(OW / 2, OW / 2, W - OW, 30, cop, O, OW, rx=8)
        s += rect(OW, 22, W - 2 * OW, 8, dark(cop, 0.2))
        rope = "#e8cf9a" if not night else night_of("#e8cf9a", 0.4)
        s += path("M10 16 H%d" % (W - 10), stroke=O, sw=11) + path("M10 16 H%d" % (W - 10), stroke=rope, sw=6)
        s += path("".join("M%d 12l6 8" % x for x in range(14, W - 12, 10)), stroke=dark(rope, 0.3), sw=2)
        s += rect(OW / 2, OW / 2, W - OW, 30, "none", O, OW, rx=8)
    elif deco == "snow":
        s += rect(OW / 2, 10, W - OW, 26, cop, O, OW, rx=6)
        snow = "#ffffff" if not night else "#c9d0ee"
        rnd = random.Random(W)
        d = "M%s 22" % f(OW / 2)
        x = OW / 2
        while x < W - OW / 2 - 10:
            w = rnd.uniform(40, 80); w = min(w, W - OW / 2 - x)
            d += "Q%s %s %s 22" % (f(x + w / 2), f(rnd.uniform(-11, -5)), f(x + w))
            x += w
        d += "L%s 22Q%s 36 %s 31Q%s 38 %s 22Z" % (f(W - OW / 2), f(W * 0.7), f(W * 0.5), f(W * 0.25), f(OW / 2))
        s += path(d, snow, O, OW)
        ic = "#bfe6fa" if not night else "#8c97c8"
        s += path("".join("M%d 34l5 %d l5 -%d z" % (x, 10 + (x * 7) % 14, 10 + (x * 7) % 14) for x in range(18, W - 18, 37)), ic, O, 2.5)
        s += path("M18 12 Q40 6 60 10", stroke="#ffffff", sw=4)
    return s

def house_roof(n, key, night):
    th = THEMES[n]; W = WIDTHS[key]; H = 300
    i = "abc".index(key)
    fac = th["fac"][i]
    if night: fac = night_of(fac)
    s = rect(0, 0, W, H, fac)
    s += rect(0, 30, W, 18, dark(fac, 0.2))
    s += facade(W, H, th, fac, night, (66, 170), th["win"][i], th["tex"][i], n * 10 + i, 48)
    s += rect(0, 262, W, 14, light(fac, 0.18))
    s += path("M0 262 L%d 262 M0 276 L%d 276" % (W, W), stroke=O, sw=4)
    s += rect(0, 276, W, 10, dark(fac, 0.12))
    s += path("M%s 20 L%s %d M%s 20 L%s %d" % (f(OW / 2), f(OW / 2), H, f(W - OW / 2), f(W - OW / 2), H), stroke=O, sw=OW, cap="butt")
    s += coping(W, th, night)
    return svg(W, H, s)

def house_wall(n, key, night):
    th = THEMES[n]
    if key == "w": W, fac, shape, tex = 200, th["fac"][3], th["win"][0], th["tex"][0]
    else:
        i = "abc".index(key); W, fac, shape, tex = WIDTHS[key], th["fac"][i], th["win"][i], th["tex"][i]
    H = 400
    if night: fac = night_of(fac)
    s = rect(0, 0, W, H, fac)
    s += facade(W, H, th, fac, night, (24, 124, 224, 324), shape, tex, n * 10 + W, 0)
    s += path("M%s 0 L%s %d M%s 0 L%s %d" % (f(OW / 2), f(OW / 2), H, f(W - OW / 2), f(W - OW / 2), H), stroke=O, sw=OW, cap="butt")
    return svg(W, H, s)

def houses():
    for n in THEMES:
        for night in (False, True):
            sfx = "_night" if night else ""
            for k in "abc":
                write("styles/houses_%d_roof_%s%s.svg" % (n, k, sfx), house_roof(n, k, night))
                write("styles/houses_%d_wall_%s%s.svg" % (n, k, sfx), house_wall(n, k, night))
            write("styles/houses_%d_wall%s.svg" % (n, sfx), house_wall(n, "w", night))

# ------------------------------------------------------------------ far houses (2000x300, tileable)
def strip(seed, W, H, base, hmin, hmax, col, kinds, lit=None, snow=None, neon=None, wmin=80, wmax=170):
    rnd = random.Random(seed)
    s = rect(0, H - base, W, base, col)
    x = 14; win = ""; caps = ""; glow = ""
    while True:
        w = rnd.uniform(wmin, wmax)
        if x + w > W - 14: break
        h = rnd.uniform(hmin, hmax); top = H - h
        kind = rnd.choice(kinds)
        if kind == "gable":
            ph = min(w * 0.45, 70)
            s += path("M%s %d L%s %s L%s %s L%s %s L%s %dZ" % (f(x), H, f(x), f(top + ph), f(x + w / 2), f(top), f(x + w), f(top + ph), f(x + w), H), col)
            if snow: caps += "M%s %sL%s %sL%s %sL%s %sL%s %sZ" % (f(x - 4), f(top + ph + 4), f(x + w / 2), f(top - 4), f(x + w + 4), f(top + ph + 4), f(x + w * 0.75), f(top + ph * 0.6), f(x + w * 0.25), f(top + ph * 0.6))
            if neon: glow += "M%s %sL%s %sL%s %s" % (f(x), f(top + ph), f(x + w / 2), f(top), f(x + w), f(top + ph))
        elif kind == "flat":
            s += rect(x, top, w, h, col) + rect(x - 4, top - 8, w + 8, 10, col)
            if snow: caps += R(x - 6, top - 12, w + 12, 10)
            if neon: glow += "M%s %sH%s" % (f(x - 4), f(top - 8), f(x + w + 4))
        elif kind == "tower":
            tw = w * 0.5
            s += rect(x, top + 40, w, h - 40, col) + rect(x + w / 2 - tw / 2, top, tw, 60, col)
            s += path("M%s %s L%s %s L%s %sZ" % (f(x + w / 2 - tw / 2 - 6), f(top + 2), f(x + w / 2), f(top - 50), f(x + w / 2 + tw / 2 + 6), f(top + 2)), col)
            if neon: glow += "M%s %sL%s %sL%s %s" % (f(x + w / 2 - tw / 2 - 6), f(top + 2), f(x + w / 2), f(top - 50), f(x + w / 2 + tw / 2 + 6), f(top + 2))
        elif kind == "dome":
            s += rect(x, top + 30, w, h - 30, col)
            s += path("M%s %s A%s %s 0 0 1 %s %sZ" % (f(x + 8), f(top + 32), f(w / 2 - 8), f(w / 2 - 8), f(x + w - 8), f(top + 32)), col)
            if neon: glow += "M%s %s A%s %s 0 0 1 %s %s" % (f(x + 8), f(top + 32), f(w / 2 - 8), f(w / 2 - 8), f(x + w - 8), f(top + 32))
        elif kind == "crooked":
            lean = rnd.uniform(-18, 18)
            s += path("M%s %d L%s %s L%s %s L%s %s L%s %dZ" % (f(x), H, f(x + lean * 0.3), f(top + 50), f(x + w / 2 + lean), f(top - 20), f(x + w + lean * 0.3), f(top + 50), f(x + w), H), col)
            s += rect(x + w * 0.62 + lean * 0.5, top + 2, 12, 40, col)
        elif kind == "tree":     # dead tree
            tx = x + w / 2
            s += path("M%s %d L%s %s M%s %s L%s %s M%s %s L%s %s M%s %s L%s %s" % (f(tx), H, f(tx), f(top + 20), f(tx), f(top + 70), f(tx - 34), f(top + 30),
                                                                             f(tx), f(top + 50), f(tx + 30), f(top + 10), f(tx - 20), f(top + 44), f(tx - 30), f(top + 58)), stroke=col, sw=10)
        elif kind == "pine":
            for k in range(3):
                px = x + w * (0.2 + 0.3 * k); ph = h * (0.6 + 0.2 * (k % 2))
                s += path("M%s %d L%s %s L%s %dZ" % (f(px - 30), H - base + 10, f(px), f(H - ph), f(px + 30), H - base + 10), col)
                if snow: caps += "M%s %sL%s %sL%s %sZ" % (f(px - 12), f(H - ph + 26), f(px), f(H - ph), f(px + 12), f(H - ph + 26))
        elif kind == "palm":
            px = x + w / 2
            s += path("M%s %d Q%s %s %s %s" % (f(px), H, f(px - 10), f(top + 60), f(px + 6), f(top + 10)), stroke=col, sw=12)
            for a in (-150, -120, -60, -30, -95):
                ex, ey = px + 6 + 60 * math.cos(math.radians(a)), top + 10 + 40 * math.sin(math.radians(a)) + 30
                s += path("M%s %s Q%s %s %s %s Q%s %s %s %sZ" % (f(px + 6), f(top + 10), f((px + ex) / 2), f(top - 14), f(ex), f(ey), f((px + ex) / 2), f(top + 8), f(px + 6), f(top + 14)), col)
        elif kind == "hut":
            s += rect(x + 10, top + 50, w - 20, h - 50, col)
            s += path("M%s %s L%s %s L%s %sZ" % (f(x - 6), f(top + 60), f(x + w / 2), f(top), f(x + w + 6), f(top + 60)), col)
            s += rect(x + 14, H - base - 30, 8, 40, col) + rect(x + w - 22, H - base - 30, 8, 40, col)
        elif kind == "lighthouse":
            s += path("M%s %d L%s %s L%s %s L%s %dZ" % (f(x + w * 0.3), H, f(x + w * 0.38), f(top + 40), f(x + w * 0.62), f(top + 40), f(x + w * 0.7), H), col)
            s += rect(x + w * 0.33, top + 10, w * 0.34, 32, col)
            s += path("M%s %s L%s %s L%s %sZ" % (f(x + w * 0.3), f(top + 12), f(x + w / 2), f(top - 16), f(x + w * 0.7), f(top + 12)), col)
            if lit: win += R(x + w * 0.4, top + 18, w * 0.2, 16)
        elif kind == "crane":
            s += rect(x + w * 0.2, top, 12, h, col)
            s += path("M%s %s H%s M%s %s L%s %s" % (f(x + w * 0.2 - 30), f(top + 6), f(x + w + 30), f(x + w * 0.2 + 6), f(top - 20), f(x + w + 30), f(top + 6)), stroke=col, sw=8)
            s += path("M%s %s V%s" % (f(x + w), f(top + 6), f(top + 70)), stroke=col, sw=3)
            s += rect(x + w * 0.2 - 6, top + 30, 40, 24, col)
        elif kind == "warehouse":
            s += path("M%s %d V%s L%s %s L%s %s V%dZ" % (f(x), H, f(top + 40), f(x + w * 0.5), f(top), f(x + w), f(top + 40), H), col)
        elif kind == "lolly":
            px = x + w / 2
            s += path("M%s %d V%s" % (f(px), H, f(top + 40)), stroke=col, sw=10)
            s += circ(px, top + 30, 34, col)
        elif kind == "cupcake":
            s += path("M%s %d L%s %s L%s %s L%s %dZ" % (f(x + 10), H, f(x), f(top + 70), f(x + w), f(top + 70), f(x + w - 10), H), col)
            s += path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (f(x - 6), f(top + 74), f(x + w * 0.1), f(top + 10), f(x + w / 2), f(top + 14), f(x + w * 0.9), f(top + 10), f(x + w + 6), f(top + 74)), col)
            s += circ(x + w / 2, top + 8, 12, col)
        if lit and kind not in ("tree", "pine", "palm", "lolly", "crane", "lighthouse"):
            for k in range(int(w // 40)):
                for j in range(int((h - 60) // 50)):
                    if rnd.random() < 0.3:
                        win += "M%d %dh12v16h-12z" % (x + 14 + k * 40, top + 60 + j * 50)
        x += w + rnd.uniform(-20, 30)
    if snow: s += path(caps, snow)
    if neon:
        for (c, sw, op) in ((neon, 12, 0.25), (neon, 4, 1)):
            s += path(glow, stroke=c, sw=sw, extra=' opacity="%s"' % op)
    if win: s += path(win, lit, extra=' opacity="0.9"')
    return s

FAR = {
    1: ("candy", "#f7c6de", "#e9a3c9", ["dome", "lolly", "cupcake", "gable", "dome"], None, None, None),
    2: ("jungle", "#9ed49a", "#5fa86a", ["palm", "hut", "palm", "hut", "palm"], None, None, None),
    3: ("spooky", "#4a3f66", "#2c2540", ["crooked", "tree", "crooked", "tower", "crooked"], "#c8f06a", None, None),
    4: ("harbour", "#b3d6ea", "#86b5d6", ["warehouse", "crane", "lighthouse", "flat", "warehouse", "gable"], None, None, None),
    5: ("dusk", "#7a5a86", "#4e3d68", ["gable", "flat", "tower", "gable", "dome"], "#ffc86b", None, None),
    6: ("winter", "#d9e8f4", "#b4cde2", ["gable", "pine", "gable", "flat", "pine"], None, "#ffffff", None),
    7: ("winter_evening", "#b9a9d2", "#8c7db1", ["gable", "pine", "gable", "tower", "pine"], "#ffd86b", "#f3ecff", None),
    8: ("neon", "#2a1a55", "#1a1036", ["flat", "tower", "dome", "flat", "gable"], "#ff5ad9", None, "#3df2ff"),
}

def far(n, night=False):
    W, H = 2000, 300
    name, back, front, kinds, lit, snow, neon = FAR[n]
    if night:
        back, front = night_of(back, 0.55), night_of(front, 0.6)
        lit = lit or "#ffd86b"
        if snow: snow = "#c9d0ee"
    s = strip(n * 7 + 1, W, H, 40, 150, 270, back, kinds, None, snow and light(snow, 0) , None, 90, 190)
    s += strip(n * 7 + 4, W, H, 60, 90, 200, front, kinds, lit, snow, neon)
    return svg(W, H, s)

# ------------------------------------------------------------------ custom skies (1920x1080)
def sky(stops, extra="", defs=""):
    st = "".join('<stop offset="%s" stop-color="%s"/>' % (o, c) for o, c in stops)
    d = '<linearGradient id="s" x1="0%%" y1="0%%" x2="0%%" y2="100%%">%s</linearGradient>' % st
    return svg(1920, 1080, rect(0, 0, 1920, 1080, "url(#s)") + extra, d + defs)

def glow_def(id, col, a=0.8):
    return radial(id, [(0, col, a), (0.5, col, a * 0.35), (1, col, 0)])

def sparkles(seed, n, col, area=(20, 20, 1900, 700), size=(6, 14)):
    rnd = random.Random(seed); s = ""
    for i in range(n):
        x, y = rnd.uniform(area[0], area[2]), rnd.uniform(area[1], area[3])
        r = rnd.uniform(*size)
        if i % 3 == 0: s += poly(star_pts(x, y, r, r * 0.28, 4, 0), col, extra=' opacity="%.2f"' % rnd.uniform(0.6, 1))
        else: s += circ(x, y, r * 0.35, col, extra=' opacity="%.2f"' % rnd.uniform(0.4, 0.9))
    return s

def sky_candy():
    s = ""
    for i, c in enumerate(("#ff8fb8", "#ffc27a", "#fff1a0", "#9ee6c8", "#9fd0ff", "#c9a8f0")):
        r = 900 - i * 34
        s += path("M%d 1080 A%d %d 0 0 1 %d 1080" % (960 - r, r, r, 960 + r), stroke=c, sw=34, extra=' opacity="0.45"', cap="butt")
    s += circ(1560, 200, 150, "url(#g)") + circ(1560, 200, 62, "#fff4d6")
    s += sparkles(3, 30, "#ffffff")
    for (x, y, r) in ((300, 180, 26), (760, 110, 18), (1200, 300, 22)):   # floating hearts
        s += path("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %sZ" % (f(x), f(y + r), f(x - r * 1.6), f(y - r * 0.2), f(x - r * 0.6), f(y - r * 1.3), f(x), f(y - r * 0.4),
                                                                  f(x + r * 0.6), f(y - r * 1.3), f(x + r * 1.6), f(y - r * 0.2), f(x), f(y + r)), "#ffffff", extra=' opacity="0.55"')
    return sky([(0, "#ffa8d2"), (0.6, "#ffd0e4"), (1, "#ffecc7")], s, glow_def("g", "#fff6d8"))

def sky_jungle():
    s = circ(1450, 260, 380, "url(#g)") + circ(1450, 260, 90, "#fffbd8", extra=' opacity="0.9"')
    # misty far hills
    s += path("M0 760 Q240 600 480 720 Q760 560 1060 700 Q1360 580 1620 690 Q1800 620 1920 660 V1080 H0Z", "#a8dcae", extra=' opacity="0.7"')
    s += path("M0 860 Q300 740 620 830 Q900 720 1220 820 Q1560 730 1920 800 V1080 H0Z", "#86c99a", extra=' opacity="0.7"')
    # vines hanging from the top edge
    rnd = random.Random(4)
    for x0 in (60, 240, 520, 980, 1300, 1700, 1860):
        L = rnd.uniform(110, 230)
        s += path("M%d 0 Q%d %d %d %d" % (x0, x0 + 30, L / 2, x0 - 10, L), stroke="#2f7a4a", sw=8)
        for k in range(4):
            y = 40 + k * (L - 40) / 4; x = x0 + 10 * math.sin(k)
            s += path("M%s %s q22 -14 38 2 q-18 14 -38 -2z M%s %s q-22 -14 -36 2 q18 14 36 -2z" % (f(x), f(y), f(x), f(y + 20)), "#3f9a56")
    return sky([(0, "#3fb59a"), (0.55, "#a6e3bf"), (1, "#eef9cf")], s, glow_def("g", "#fff8c0", 0.9))

def sky_harbour():
    s = circ(420, 220, 320, "url(#g)") + circ(420, 220, 80, "#fffbe6")
    rnd = random.Random(9)
    for i in range(7):   # gulls
        x, y, r = rnd.uniform(700, 1800), rnd.uniform(120, 520), rnd.uniform(14, 24)
        s += path("M%s %s q%s %s %s 0 q%s %s %s 0" % (f(x - r), f(y), f(r * 0.5), f(-r * 0.7), f(r), f(r * 0.5), f(-r * 0.7), f(r)), stroke="#ffffff", sw=5, extra=' opacity="0.85"')
    # far sea line with glints
    s += rect(0, 820, 1920, 260, "#4aa3dd", extra=' opacity="0.55"')
    s += path("".join("M%d %dh%d" % (rnd.uniform(0, 1880), rnd.uniform(840, 1060), rnd.uniform(30, 90)) for _ in range(30)), stroke="#e6f7ff", sw=4, extra=' opacity="0.7"')
    return sky([(0, "#1f7fd0"), (0.6, "#7cc6f0"), (1, "#d2f1ff")], s, glow_def("g", "#ffffff", 0.85))

def sky_spooky():
    s = circ(1440, 300, 420, "url(#g)") + circ(1440, 300, 150, "#f2f5d8")
    for (x, y, r) in ((1390, 250, 30), (1500, 360, 22), (1480, 220, 14), (1380, 380, 12)):
        s += circ(x, y, r, "#d8dcb8")
    rnd = random.Random(13)
    for i in range(7):   # bats, small and faint so they stay in the background
        x, y, r = rnd.uniform(100, 1800), rnd.uniform(80, 560), rnd.uniform(11, 20)
        bat = [(0, -0.2), (0.25, -0.45), (0.55, -0.5), (1, -0.2), (0.8, 0.05), (0.62, -0.02), (0.45, 0.15), (0.22, 0.02), (0, 0.25),
               (-0.22, 0.02), (-0.45, 0.15), (-0.62, -0.02), (-0.8, 0.05), (-1, -0.2), (-0.55, -0.5), (-0.25, -0.45)]
        s += poly([(x + px * r, y + py * r) for px, py in bat], "#1a1228", extra=' opacity="0.7"')
    s += sparkles(21, 26, "#e8e0ff", size=(4, 10))
    for y in (700, 820, 930):   # fog bands
        s += path("M0 %d Q480 %d 960 %d Q1440 %d 1920 %d V%d Q1440 %d 960 %d Q480 %d 0 %dZ" % (y, y - 40, y, y + 40, y, y + 60, y + 100, y + 60, y + 20, y + 60), "#b9a6d8", extra=' opacity="0.18"')
    return sky([(0, "#1e1636"), (0.6, "#4a3468"), (1, "#7a5c86")], s, glow_def("g", "#d8f5b0", 0.55))

def sky_desert():
    s = circ(960, 900, 560, "url(#g)")
    s += path("M640 900 A320 320 0 0 1 1280 900Z", "#ffb45a")
    for y, h in ((760, 10), (800, 14), (846, 18)):   # bands across the setting sun
        s += rect(600, y, 720, h, "#f08a5d", extra=' opacity="0.7"')
    # mesas
    s += path("M0 900 L120 900 L150 800 L360 800 L390 900 L1500 900 L1530 760 L1700 760 L1740 840 L1820 840 L1850 900 L1920 900 V1080 H0Z", "#6b3f5e", extra=' opacity="0.8"')
    s += sparkles(31, 20, "#fff3d6", area=(20, 20, 1900, 380), size=(4, 10))
    return sky([(0, "#33266a"), (0.45, "#a2507a"), (0.75, "#f0885a"), (1, "#ffd58e")], s, glow_def("g", "#ffe2a0", 0.8))

def sky_neon():
    s = sparkles(41, 40, "#ffffff", size=(4, 12))
    # laser grid floor near the horizon
    for i in range(-12, 13):
        s += path("M%d 760 L%d 1080" % (960 + i * 40, 960 + i * 160), stroke="#ff5ad9", sw=3, extra=' opacity="0.45"')
    for k, y in enumerate((770, 800, 845, 905, 985, 1080)):
        s += path("M0 %d H1920" % y, stroke="#3df2ff", sw=3, extra=' opacity="0.5"')
    s += circ(960, 520, 420, "url(#g)")
    s += circ(960, 560, 210, "none", "#ff5ad9", 16, extra=' opacity="0.35"') + circ(960, 560, 210, "none", "#ffc0f2", 5)
    for (x, c) in ((240, "#3df2ff"), (1680, "#ffe14a")):   # crossing beams
        s += path("M%d 1080 L%d 0 L%d 0Z" % (x, x - 160 if x > 960 else x + 40, x - 40 if x > 960 else x + 160), c, extra=' opacity="0.12"')
    return sky([(0, "#0c0624"), (0.55, "#2d0f5c"), (0.85, "#7a1a7a"), (1, "#ff4f9a")], s, glow_def("g", "#ff5ad9", 0.45))

# ------------------------------------------------------------------ filters (64x64 tints, stretched, drawn translucent)
def filters():
    write("styles/filter_0_cool.svg", svg(64, 64, rect(0, 0, 64, 64, "url(#a)"), linear("a", [(0, "#6fa8ff", 1), (1, "#b8e0ff", 1)])))
    d = radial("v", [(0, "#e0ac66", 1), (0.55, "#b9823f", 1), (1, "#4a2c12", 1)], r="72%")
    write("styles/filter_1_sepia.svg", svg(64, 64, rect(0, 0, 64, 64, "url(#v)"), d))
    write("styles/filter_2_autumn.svg", svg(64, 64, rect(0, 0, 64, 64, "url(#a)"), linear("a", [(0, "#ff7a2a", 1), (0.6, "#ffab4a", 1), (1, "#ffd27a", 1)])))
    write("styles/filter_3_dusk.svg", svg(64, 64, rect(0, 0, 64, 64, "url(#a)"), linear("a", [(0, "#4a2f8a", 1), (0.55, "#c0507a", 1), (1, "#ff9a4a", 1)])))
    # old film grain: specks, hairs and two scratches on transparent (meant to be jittered)
    rnd = random.Random(77); s = ""; dk = ""; lt = ""
    for i in range(90):
        x, y, r = rnd.uniform(0, 256), rnd.uniform(0, 256), rnd.uniform(0.6, 2.2)
        if i % 3: dk += C(x, y, r)
        else: lt += C(x, y, r)
    s += path(dk, "#2a1a0c", extra=' opacity="0.6"') + path(lt, "#fff2d8", extra=' opacity="0.5"')
    hairs = ""
    for i in range(5):
        x, y = rnd.uniform(10, 240), rnd.uniform(10, 240)
        hairs += "M%s %s q%s %s %s %s" % (f(x), f(y), f(rnd.uniform(-10, 10)), f(rnd.uniform(-10, 10)), f(rnd.uniform(-20, 20)), f(rnd.uniform(-20, 20)))
    s += path(hairs, stroke="#2a1a0c", sw=1.2, extra=' opacity="0.55"')
    s += path("M70 0 L72 256 M181 0 L179 256", stroke="#fff2d8", sw=1.5, extra=' opacity="0.35"')
    write("styles/film_grain.svg", svg(256, 256, s))

# ------------------------------------------------------------------ particles
def snowflake(r=16, col="#ffffff", sw=3.5):
    d = ""
    for k in range(6):
        a = math.radians(k * 60); ca, sa = math.cos(a), math.sin(a)
        d += "M0 0L%s %s" % (f(r * ca), f(r * sa))
        bx, by = r * 0.55 * ca, r * 0.55 * sa
        for s_ in (1, -1):
            b = a + s_ * math.radians(45)
            d += "M%s %sL%s %s" % (f(bx), f(by), f(bx + r * 0.35 * math.cos(b)), f(by + r * 0.35 * math.sin(b)))
    return path(d, stroke=O, sw=sw + 3) + path(d, stroke=col, sw=sw) + circ(0, 0, r * 0.18, col)

def leaf(col, vein):
    s = path("M0 -17 Q13 -10 12 3 Q8 13 0 17 Q-8 13 -12 3 Q-13 -10 0 -17Z", col, O, 3)
    s += path("M0 -12 L0 20 M0 -2 L7 -8 M0 5 L-7 -1 M0 10 L6 5", stroke=vein, sw=2)
    return s

def sparkle4(r, col):
    return poly(star_pts(0, 0, r, r * 0.28, 4, 0), col, O, 2.5) + poly(star_pts(0, 0, r * 0.45, r * 0.14, 4, 0), "#ffffff")

def star5(r, col):
    return poly(star_pts(0, 0, r, r * 0.45, 5), col, O, 3) + path("M%s %s L%s %s" % (f(-r * 0.25), f(-r * 0.3), f(-r * 0.05), f(-r * 0.55)), stroke="#ffffff", sw=2.5)

LEAVES = (("#ff8a2a", "#c95f1a"), ("#e8413a", "#a82a2a"), ("#ffc83d", "#d99a2a"))

def particles():
    write("styles/particle_snowflake.svg", svg(40, 40, g(snowflake(), "translate(20 20)")))
    write("styles/particle_snow_dot.svg", svg(16, 16, circ(8, 8, 8, "url(#r)"), radial("r", [(0, "#ffffff", 1), (0.6, "#ffffff", 0.8), (1, "#ffffff", 0)])))
    for i, (c, v) in enumerate(LEAVES):
        write("styles/particle_leaf_%d.svg" % i, svg(40, 40, g(leaf(c, v), "translate(20 20) rotate(%d)" % (20 - i * 25))))
    write("styles/particle_raindrop.svg", svg(14, 34, path("M7 2 Q12 20 12 25 A5 5 0 0 1 2 25 Q2 20 7 2Z", "#bfe6ff", O, 2) + path("M5 22 Q5 18 6 15", stroke="#ffffff", sw=1.5)))
    write("styles/particle_sparkle.svg", svg(40, 40, g(sparkle4(18, "#fff1a0"), "translate(20 20)")))
    write("styles/particle_star.svg", svg(40, 40, g(star5(17, "#ffd43b"), "translate(20 21)")))
    # layer textures (512x512, tileable both ways: items that cross an edge are repeated)
    def layer(name, items, n, seed):
        rnd = random.Random(seed); s = ""
        for i in range(n):
            x, y = rnd.uniform(0, 512), rnd.uniform(0, 512)
            sc, a = rnd.uniform(0.5, 1.1), rnd.uniform(0, 360)
            it = items[i % len(items)]
            for dx in (-512, 0, 512):
                for dy in (-512, 0, 512):
                    X, Y = x + dx, y + dy
                    if -30 < X < 542 and -30 < Y < 542:
                        s += g(it, "translate(%s %s) rotate(%d) scale(%s)" % (f(X), f(Y), a, "%.2f" % sc))
        write("styles/%s.svg" % name, svg(512, 512, s))
    layer("particles_0_snow_layer", [snowflake(12, "#ffffff", 3), circ(0, 0, 5, "#ffffff", O, 2), circ(0, 0, 3.5, "#ffffff")], 26, 1)
    layer("particles_1_leaf_layer", [leaf(c, v) for c, v in LEAVES], 14, 2)
    layer("particles_2_sparkle_layer", [sparkle4(14, "#fff1a0"), star5(12, "#ffd43b"), sparkle4(10, "#bff6ff"), circ(0, 0, 3, "#ffffff")], 22, 3)

# ------------------------------------------------------------------ cloud shapes (white; tinted by the cloud colour)
def cloud_shape(w, h, bumps, flat=True, shade="#e2ecf6"):
    s = ""
    B = h - 4
    for (x, r) in bumps: s += circ(x, B - r, r, shade)
    if flat: s += rect(bumps[0][0], B - 40, bumps[-1][0] - bumps[0][0], 40, shade)
    for (x, r) in bumps: s += circ(x, B - r - 6, r - 3, "#ffffff")
    if flat: s += rect(bumps[0][0], B - 46, bumps[-1][0] - bumps[0][0], 34, "#ffffff")
    return svg(w, h, s)

def clouds():
    write("styles/cloud_puff_0.svg", cloud_shape(320, 200, [(70, 56), (150, 90), (240, 66), (280, 36)]))
    write("styles/cloud_puff_1.svg", cloud_shape(260, 190, [(60, 50), (130, 86), (205, 58)]))
    write("styles/cloud_long_0.svg", cloud_shape(560, 110, [(40, 28), (120, 44), (220, 50), (330, 42), (430, 46), (520, 30)]))
    write("styles/cloud_long_1.svg", cloud_shape(420, 90, [(36, 24), (110, 38), (200, 40), (300, 34), (390, 24)]))
    # storm: lumpy top, a darker flat belly (reads as dark when tinted)
    s = ""
    for (x, y, r) in ((80, 110, 60), (170, 80, 80), (270, 90, 72), (350, 120, 50)): s += circ(x, y, r, "#ffffff")
    s += rect(40, 110, 340, 60, "#ffffff", rx=30)
    s += rect(40, 140, 340, 34, "#c9d2e0", rx=17)
    s += path("M90 60 Q120 30 160 34", stroke="#ffffff", sw=8)
    write("styles/cloud_storm_0.svg", svg(420, 180, s))
    s = ""
    for (x, y, r) in ((70, 80, 50), (150, 60, 64), (240, 76, 52)): s += circ(x, y, r, "#ffffff")
    s += rect(30, 80, 250, 44, "#ffffff", rx=22) + rect(30, 104, 250, 24, "#c9d2e0", rx=12)
    write("styles/cloud_storm_1.svg", svg(310, 132, s))
    # mist band for the low clouds: soft edges
    d = radial("m", [(0, "#ffffff", 0.95), (0.7, "#ffffff", 0.6), (1, "#ffffff", 0)])
    write("styles/cloud_mist_0.svg", svg(700, 160, ell(350, 80, 350, 80, "url(#m)"), d))
    write("styles/cloud_mist_1.svg", svg(500, 140, ell(250, 70, 250, 70, "url(#m)") + ell(330, 84, 150, 46, "url(#m)"), d))

# ------------------------------------------------------------------ lights: they hang from the top edge of the view
def bulb(x, y, col, r=14):
    return circ(x, y + r + 6, r * 3, "url(#gl_%s)" % col[1:]) + rect(x - 5, y, 10, 8, "#5b5566", O, 2.5, rx=2) + circ(x, y + r + 6, r, col, O, 3) + circ(x - r * 0.35, y + r + 2, r * 0.3, "#ffffff")

def gl_defs(cols, a=0.75):
    return "".join(radial("gl_%s" % c[1:], [(0, c, a), (0.45, c, a * 0.35), (1, c, 0)]) for c in cols)

def lights():
    # 0: a garland of bulbs sagging across 6 units
    cols = ["#ffd86b", "#ff8a5a", "#8ff0ff", "#ffd86b", "#ff7ab8", "#b6ff8a", "#ffd86b"]
    s = path("M0 8 Q300 150 600 8", stroke=O, sw=4)
    for i, c in enumerate(cols):
        t = (i + 0.5) / len(cols); x = 600 * t; y = 8 + 2 * (1 - t) * t * 142 * 1.0
        s += bulb(x, y, c)
    write("styles/light_0_garland.svg", svg(600, 200, s, gl_defs(sorted(set(cols)))))
    # 1: paper lantern on a string (drawn at x 60, moved to the middle of a 200 wide canvas)
    s = circ(60, 150, 98, "url(#gl_ffb84a)")
    s += path("M60 0 L60 80", stroke=O, sw=4)
    s += rect(40, 78, 40, 14, "#5b5566", O, 3, rx=4) + rect(40, 208, 40, 14, "#5b5566", O, 3, rx=4)
    s += ell(60, 150, 52, 62, "#ff6a3d", O, 4)
    s += path("M60 90 Q20 150 60 210 M60 90 Q100 150 60 210 M60 90 L60 210", stroke="#c8402a", sw=3)
    s += ell(60, 150, 22, 44, "#ffcf6a", extra=' opacity="0.7"')
    s += path("M50 222 L46 252 M60 222 L60 256 M70 222 L74 252", stroke="#ffc83d", sw=4)
    write("styles/light_1_lantern.svg", svg(200, 260, g(s, "translate(40 0)"), gl_defs(["#ffb84a"], 0.8)))
    # 2: hanging pendant lamp with a cone of light
    d = linear("cone", [(0, "#fff1b0", 0.7), (1, "#fff1b0", 0)])
    s = path("M100 176 L10 400 L190 400Z", "url(#cone)")
    s += path("M100 0 L100 120", stroke=O, sw=4)
    s += path("M62 172 Q64 126 100 120 Q136 126 138 172Z", "#3f8a7a", O, 4) + path("M72 160 Q76 136 96 130", stroke=light("#3f8a7a", 0.4), sw=4)
    s += circ(100, 176, 12, "#fff6c8", O, 3)
    write("styles/light_2_pendant.svg", svg(200, 400, s, d))
    # 3: two strings of fairy lights
    s = ""; cs = ["#fff3b0", "#ffd86b"]
    for (y0, sag, ph) in ((6, 70, 0), (20, 110, 1)):
        s += path("M0 %d Q400 %d 800 %d" % (y0, y0 + 2 * sag, y0), stroke=O, sw=3)
        for i in range(18):
            t = (i + 0.5 + ph * 0.5) / 18.5; x = 800 * t; y = y0 + 2 * (1 - t) * t * 2 * sag
            s += circ(x, y + 5, 20, "url(#gl_%s)" % cs[i % 2][1:]) + circ(x, y + 5, 6.5, cs[i % 2], O, 2.5)
    write("styles/light_3_fairy.svg", svg(800, 160, s, gl_defs(cs, 0.9)))
    # 4: a star lantern on a chain
    s = circ(70, 140, 98, "url(#gl_fff1a0)")
    s += path("M70 0 L70 70", stroke=O, sw=4) + path("".join("M66 %dh8" % y for y in range(8, 70, 12)), stroke="#8a859a", sw=3)
    s += poly(star_pts(70, 140, 62, 28, 5), "#ffd43b", O, 5)
    s += poly(star_pts(70, 140, 36, 16, 5), "#fff6c8")
    write("styles/light_4_star.svg", svg(200, 240, g(s, "translate(30 0)"), gl_defs(["#fff1a0"], 0.9)))

def disco():
    # 0: disco ball
    rr = 70; cx, cy = 100, 170
    s = path("M100 0 L100 100", stroke=O, sw=4)
    s += circ(cx, cy, 100, "url(#gl_b8f0ff)")
    s += circ(cx, cy, rr, "#9aa6c8", O, 5)
    tiles = ""; hi = ""
    for j in range(-5, 6):
        y = cy + j * rr / 5.6
        half = math.sqrt(max(rr * rr - (y - cy) ** 2, 0))
        n = max(2, int(half / 9))
        for k in range(-n, n):
            x = cx + (k + 0.5) * half / n
            if (j + k) % 3 == 0: hi += R(x - 4, y - 4, 8, 8)
            elif (j * 7 + k) % 5 == 0: tiles += R(x - 4, y - 4, 8, 8)
    s += path(tiles, "#5e6a90") + path(hi, "#eaf6ff")
    for j in range(-4, 5):
        y = cy + j * rr / 5; hw = math.sqrt(max(rr * rr - (y - cy) ** 2, 0))
        s += path("M%s %s H%s" % (f(cx - hw + 2), f(y), f(cx + hw - 2)), stroke="#6e7aa0", sw=1.5)
    s += circ(cx, cy, rr, "none", O, 5)
    s += rect(90, 96, 20, 8, "#5b5566", O, 3, rx=2)
    for (x, y, r) in ((60, 130, 14), (140, 210, 10), (170, 110, 12)): s += poly(star_pts(x, y, r, r * 0.25, 4, 0), "#ffffff")
    write("styles/disco_0_ball.svg", svg(200, 340, s, gl_defs(["#b8f0ff"], 0.6)))
    # 1-3: spotlights: housing at the top, beam sweeping down
    def spot(name, cols, angles, W=420, H=760):
        defs = ""; s = ""
        for i, (c, a) in enumerate(zip(cols, angles)):
            defs += linear("b%d" % i, [(0, c, 0.75), (0.7, c, 0.25), (1, c, 0)])
            beam = path("M-14 0 L-120 %d L120 %d L14 0Z" % (H - 60, H - 60), "url(#b%d)" % i)
            beam += ell(0, H - 60, 120, 26, c, extra=' opacity="0.25"')
            s += g(beam, "translate(%d 40) rotate(%d)" % (W / 2, a))
        for i, (c, a) in enumerate(zip(cols, angles)):
            hs = rect(-22, -34, 44, 40, "#3f3a52", O, 4, rx=8) + rect(-16, 2, 32, 8, c, O, 3, rx=3)
            s += g(hs, "translate(%d 40) rotate(%d)" % (W / 2, a))
        s = rect(W / 2 - 60, 0, 120, 14, "#5b5566", O, 4, rx=5) + s
        write("styles/%s.svg" % name, svg(W, H, s, defs))
    spot("disco_1_spot_pink", ["#ff5ad9"], [12], 580)
    spot("disco_2_spot_cyan", ["#3df2ff"], [-12], 580)
    spot("disco_3_spot_twin", ["#ffe14a", "#7dff6a"], [14, -14], 620)

if __name__ == "__main__":
    houses()
    for n in FAR: write("styles/far_houses_%d.svg" % n, far(n))
    for n in (6, 7): write("styles/far_houses_%d_night.svg" % n, far(n, True))
    write("styles/sky_custom_0.svg", sky_candy())
    write("styles/sky_custom_1.svg", sky_jungle())
    write("styles/sky_custom_2.svg", sky_harbour())
    write("styles/sky_custom_3.svg", sky_spooky())
    write("styles/sky_custom_4.svg", sky_desert())
    write("styles/sky_custom2.svg", sky_neon())
    filters(); particles(); clouds(); lights(); disco()
