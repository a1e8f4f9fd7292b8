from common import *
import random

def grad_sky(top, bot, extra=""):
    d = linear("s", [(0, top, 1), (1, bot, 1)])
    return svg(1920, 1080, rect(0, 0, 1920, 1080, "url(#s)") + extra, d)

def stars():
    rnd = random.Random(5); s = ""
    for i in range(34):
        x, y = rnd.uniform(20, 1900), rnd.uniform(20, 700)
        if i % 4 == 0:
            r = rnd.uniform(12, 18)
            s += poly(star_pts(x, y, r, r * 0.25, 4, 0), "#fff6d0", extra=' opacity="%.2f"' % rnd.uniform(0.7, 1))
        else:
            s += circ(x, y, rnd.uniform(2.5, 5), "#ffffff", extra=' opacity="%.2f"' % rnd.uniform(0.45, 0.95))
    # a moon, right of the middle and low enough to stay clear of the burger count in the
    # top right corner of the view (at the run's and at the menu's zoom)
    mx, my = 1500, 396
    s += circ(mx, my, 70, "#fff3cf")
    s += circ(mx - 30, my - 20, 14, "#efe1b8") + circ(mx + 25, my + 35, 10, "#efe1b8") + circ(mx + 30, my - 30, 7, "#efe1b8")
    return s

def skyline(seed, W, H, base, hmin, hmax, col, lit=None, wmin=70, wmax=170):
    rnd = random.Random(seed)
    s = rect(0, H - base, W, base, col)
    x = 10; win = ""
    while True:
        w = rnd.uniform(wmin, wmax)
        if x + w > W - 10: break
        h = rnd.uniform(hmin, hmax); top = H - h
        kind = rnd.choice(["gable", "gable", "flat", "tower", "gable", "flat", "dome"])
        if kind == "gable":
            ph = min(w * 0.45, 70)
            d = "M%s %d L%s %s L%s %s L%s %s L%s %dZ" % (f(x), H, f(x), f(top + ph), f(x + w / 2), f(top), f(x + w), f(top + ph), f(x + w), H)
            s += path(d, col)
            if rnd.random() < 0.5:
                cx = x + w * 0.72
                s += rect(cx, top + ph * 0.15, 16, ph * 0.6 + 10, col)
        elif kind == "flat":
            s += rect(x, top, w, h, col)
            s += rect(x - 4, top - 8, w + 8, 10, col)
        elif kind == "tower":
            tw = w * 0.5
            s += rect(x, top + 40, w, h - 40, col)
            s += rect(x + w / 2 - tw / 2, top, tw, 60, col)
            s += path("M%s %s L%s %s L%s %sZ" % (f(x + w / 2 - tw / 2 - 6), f(top + 2), f(x + w / 2), f(top - 50), f(x + w / 2 + tw / 2 + 6), f(top + 2)), col)
        else:
            s += rect(x, top + 30, w, h - 30, col)
            s += path("M%s %s A%s %s 0 0 1 %s %sZ" % (f(x + 8), f(top + 32), f(w / 2 - 8), f(w / 2 - 8), f(x + w - 8), f(top + 32)), col)
        if lit:
            for k in range(int(w // 40)):
                for j in range(int((h - 60) // 50)):
                    if rnd.random() < 0.28:
                        win += "M%d %dh12v16h-12z" % (x + 14 + k * 40, top + 60 + j * 50)
        x += w + rnd.uniform(-20, 30)
    return s + (path(win, lit, extra=' opacity="0.85"') if win else "")

def far(night):
    W, H = 2000, 300
    if night:
        b, fr, lit = "#2f3670", "#242a5a", "#ffd86b"
    else:
        b, fr, lit = "#bcdcef", "#9dc5df", None
    s = skyline(3, W, H, 40, 150, 280, b, None, 90, 190)
    s += skyline(8, W, H, 60, 90, 210, fr, lit)
    return svg(W, H, s)

def cloud(w, seed):
    rnd = random.Random(seed)
    h = int(w * 0.5)
    B = h - 4
    n = 4 + seed % 2
    bumps = []
    xs = [w * 0.16 + i * (w * 0.68) / (n - 1) for i in range(n)]
    for i, x in enumerate(xs):
        r = rnd.uniform(0.17, 0.24) * w if 0 < i < n - 1 else rnd.uniform(0.11, 0.14) * w
        r = min(r, (B - 4) / 2)
        bumps.append((x, r))
    sh, wh = "#e2ecf6", "#ffffff"
    s = ""
    for (x, r) in bumps: s += circ(x, B - r, r, sh)
    s += rect(xs[0], B - 50, xs[-1] - xs[0], 50, sh)
    for (x, r) in bumps: s += circ(x, B - r - 7, r - 3, wh)
    s += rect(xs[0], B - 57, xs[-1] - xs[0], 44, wh)
    return svg(w, h, s)

def sun():
    d = radial("sg", [(0, "#fffbe0", 1), (0.4, "#fff3b8", 0.6), (1, "#ffffff", 0)])
    s = circ(150, 150, 150, "url(#sg)") + circ(150, 150, 64, "#fff1a0") + circ(150, 150, 52, "#fffbe0")
    return svg(300, 300, s, d)

if __name__ == "__main__":
    write("sky/day.svg", grad_sky("#7cc8f5", "#d6f1ff"))
    write("sky/noon.svg", grad_sky("#ffcf8a", "#ffe9c2"))
    write("sky/night.svg", grad_sky("#1b2046", "#39407a", stars()))
    write("sky/flash.svg", svg(64, 64, rect(0, 0, 64, 64, "#ffffff")))
    write("sky/far_houses_day.svg", far(False))
    write("sky/far_houses_night.svg", far(True))
    for i, (w, sd) in enumerate(((300, 1), (380, 2), (440, 3), (500, 4))):
        write("sky/cloud_%d.svg" % (i + 1), cloud(w, sd))
    write("sky/sun.svg", sun())
