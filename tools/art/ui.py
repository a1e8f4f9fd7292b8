from common import *
import sky, world

LET_Y0, LET_Y1 = 46, 154
def letters():
    out = []  # (kind, x0)
    x = 32
    for ch in "ROOFHOP":
        w = {"R": 64, "O": 80, "F": 56, "H": 64, "P": 62}[ch]
        out.append((ch, x, w)); x += w + 40
    return out

def letter_path(ch, x0):
    t, b = LET_Y0, LET_Y1
    if ch == "R": return "M%d %d L%d %d L%d %d Q%d %d %d %d Q%d %d %d %d L%d %d M%d %d L%d %d" % (
        x0, b, x0, t, x0 + 28, t, x0 + 62, t, x0 + 62, 74, x0 + 62, 102, x0 + 28, 102, x0, 102, x0 + 30, 102, x0 + 64, b)
    if ch == "P": return "M%d %d L%d %d L%d %d Q%d %d %d %d Q%d %d %d %d L%d %d" % (
        x0, b, x0, t, x0 + 28, t, x0 + 62, t, x0 + 62, 76, x0 + 62, 106, x0 + 28, 106, x0, 106)
    if ch == "F": return "M%d %d L%d %d L%d %d M%d %d L%d %d" % (x0 + 56, t, x0, t, x0, b, x0, 98, x0 + 42, 98)
    if ch == "H": return "M%d %d L%d %d M%d %d L%d %d M%d %d L%d %d" % (x0, t, x0, b, x0 + 64, t, x0 + 64, b, x0, 100, x0 + 64, 100)
    return None

def logo():
    SWF, OWL = 28, 12
    fills = ["#ffc93c", "#ff8a3c", "#ff8a3c", "#ffc93c", "#5cc94a", "#4aa8ff", "#e8465a"]
    fills = ["#ffc93c"] * 7
    L = letters()
    def shape(ch, x0, w, col, sw, dy=0, extra=""):
        if ch == "O":
            return ell(x0 + w / 2, 100 + dy, w / 2, 54, "none", col, sw, extra)
        return path(letter_path(ch, x0), stroke=col, sw=sw, extra=(' transform="translate(0 %d)"' % dy if dy else "") + extra)
    s = ""
    for ch, x0, w in L: s += shape(ch, x0, w, O, SWF + 2 * OWL, 10)
    for ch, x0, w in L: s += shape(ch, x0, w, O, SWF + 2 * OWL)
    for i, (ch, x0, w) in enumerate(L): s += shape(ch, x0, w, dark(fills[i], 0.18), SWF, 4)
    for i, (ch, x0, w) in enumerate(L): s += shape(ch, x0, w, fills[i], SWF, -2)
    for i, (ch, x0, w) in enumerate(L):
        hl = light(fills[i], 0.6)
        if ch == "O":
            s += path("M%s 96 Q%s 60 %s 56" % (f(x0 - 4), f(x0), f(x0 + w / 2 - 8)), stroke=hl, sw=6)
        else:
            s += path("M%d 84 L%d 50" % (x0 - 5, x0 - 5), stroke=hl, sw=6)
            if ch in "RPF": s += path("M%d 41 L%d 41" % (x0 + 6, x0 + 30), stroke=hl, sw=6)
    # the two O's of ROOF look to the right like the hero
    for ch, x0, w in L[1:3]:
        cx = x0 + w / 2
        s += ell(cx, 100, w / 2 - SWF / 2 + 1, 54 - SWF / 2 + 1, "#ffffff", O, 5)
        s += ell(cx + 6, 104, 11, 14, O) + circ(cx + 9, 98, 4, "#ffffff")
    # a little roof over the last O
    ch, x0, w = L[5]
    cx = x0 + w / 2
    s += path("M%s 30 L%s 6 L%s 30" % (f(cx - 32), f(cx), f(cx + 32)), stroke=O, sw=22)
    s += path("M%s 30 L%s 6 L%s 30" % (f(cx - 32), f(cx), f(cx + 32)), stroke="#e8465a", sw=10)
    return svg(800, 200, s)

def button_round(W, col, r=None):
    c = W / 2; r = r or W / 2 - 8
    s = circ(c, c + 6, r, dark(col, 0.35), O, 5)
    s += circ(c, c - 2, r, col, O, 5)
    s += path("M%s %s A%s %s 0 0 1 %s %s" % (f(c - r * 0.62), f(c - 2 - r * 0.28), f(r * 0.7), f(r * 0.7), f(c + r * 0.1), f(c - 2 - r * 0.68)), stroke=light(col, 0.45), sw=W * 0.06)
    return s

def buttons():
    W = 220; c = 110; r = 96
    col = "#5cc94a"
    s = circ(c, c + 12, r, dark(col, 0.35), O, 6)
    s += circ(c, c - 4, r, col, O, 6)
    s += circ(c, c - 4, r - 14, light(col, 0.12))
    s += path("M%s %s A%s %s 0 0 1 %s %s" % (f(c - 66), f(c - 34), 74, 74, f(c + 6), f(c - 80)), stroke=light(col, 0.5), sw=12)
    s += path("M88 64 L150 104 L88 144Z", "#ffffff", O, 7)
    s += path("M93 74 L93 132", stroke="#e6f5e2", sw=0)
    write("ui/button_play.svg", svg(W, W, s))
    write("ui/button_round.svg", svg(120, 120, button_round(120, "#ffb13b", 52)))
    col = "#ffb13b"
    s = rect(5, 17, 350, 96, dark(col, 0.35), O, 5, rx=44)
    s += rect(5, 5, 350, 96, col, O, 5, rx=44)
    s += path("M44 26 L316 26", stroke=light(col, 0.45), sw=8)
    write("ui/button_wide.svg", svg(360, 120, s))
    s = rect(8, 22, 584, 370, O, extra=' opacity="0.35"', rx=40)
    s += rect(6, 6, 588, 376, "#fff3df", O, 8, rx=40)
    s += rect(18, 300, 564, 70, "#f3ddbd", rx=30)
    s += rect(18, 290, 564, 40, "#f3ddbd")
    s += rect(6, 6, 588, 376, "none", O, 8, rx=40)
    s += path("M48 24 L552 24", stroke="#ffffff", sw=8)
    write("ui/panel.svg", svg(600, 400, s))
    write("ui/white.svg", svg(16, 16, rect(0, 0, 16, 16, "#ffffff")))
    write("ui/ring.svg", svg(200, 200, circ(100, 100, 84, "none", "#ffffff", 28)))

# ---------- icons: white shapes with the dark outline, colour where it helps ----------
def P(d):
    return lambda fill, sw, st: path(d, fill, st, sw) if st else path(d, fill)

def S(d, w):  # a stroked centre-line shape
    return lambda fill, sw, st: path(d, stroke=(st or fill), sw=w + sw)

def icons():
    I = {}
    W = "#ffffff"
    I["pause"] = rect(22, 16, 19, 64, W, O, 5, rx=6) + rect(55, 16, 19, 64, W, O, 5, rx=6)
    I["play"] = path("M28 14 L80 48 L28 82Z", W, O, 6)
    I["restart"] = (path("M74 50 A26 26 0 1 1 60 26", stroke=O, sw=22) + path("M52 8 L78 26 L52 42Z", O, O, 9)
                    + path("M74 50 A26 26 0 1 1 60 26", stroke=W, sw=12) + path("M52 8 L78 26 L52 42Z", W))
    gear = ""
    teeth = ""
    for k in range(8):
        teeth += '<rect x="40" y="6" width="16" height="20" rx="3" transform="rotate(%d 48 48)" fill="{F}"/>' % (k * 45)
    gear = (teeth.replace("{F}", O).replace('rx="3"', 'rx="3" stroke="%s" stroke-width="8"' % O) + circ(48, 48, 29, O, O, 8)
            + teeth.replace("{F}", W) + circ(48, 48, 29, W) + circ(48, 48, 11, "#9aa4b8", O, 5))
    I["settings"] = gear
    I["store"] = (path("M8 18 L20 18 L30 62 L76 62", stroke=O, sw=13) + path("M8 18 L20 18 L30 62 L76 62", stroke=W, sw=5)
                  + path("M24 28 L86 28 L78 52 L30 52Z", "#ffc93c", O, 5) + path("M44 32 L46 48 M62 32 L60 48", stroke=dark("#ffc93c"), sw=3)
                  + circ(36, 78, 8, W, O, 5) + circ(70, 78, 8, W, O, 5))
    I["gift"] = (rect(14, 40, 68, 44, "#e8465a", O, 5, rx=5) + rect(10, 28, 76, 18, "#ff6d7f", O, 5, rx=5)
                 + rect(41, 28, 14, 56, "#ffd43b", O, 4) + path("M48 28 Q30 4 22 16 Q18 26 48 28 Q78 26 74 16 Q66 4 48 28Z", "#ffd43b", O, 5))
    gold, gd = "#ffc93c", "#e09a1a"
    I["trophy"] = (path("M28 26 Q10 26 12 40 Q14 54 34 56 M68 26 Q86 26 84 40 Q82 54 62 56", stroke=O, sw=13) + path("M28 26 Q10 26 12 40 Q14 54 34 56 M68 26 Q86 26 84 40 Q82 54 62 56", stroke=gold, sw=5)
                   + path("M24 12 L72 12 L72 32 Q72 62 48 64 Q24 62 24 32Z", gold, O, 5) + rect(40, 62, 16, 12, gd, O, 4)
                   + rect(26, 72, 44, 14, gold, O, 5, rx=4) + path("M33 20 L33 38", stroke="#ffe89a", sw=5))
    I["medal"] = (path("M26 6 L44 6 L56 44 L40 48Z", "#4aa8ff", O, 4) + path("M70 6 L52 6 L40 44 L56 48Z", "#e8465a", O, 4)
                  + circ(48, 62, 24, gold, O, 5) + circ(48, 62, 16, gd) + poly(star_pts(48, 62, 12, 5), "#ffe89a"))
    sh = "M48 8 L82 20 Q82 62 48 88 Q14 62 14 20Z"
    I["shield"] = (path(sh, "#5ad1ff", O, 5) + path("M48 16 L74 25 Q73 58 48 79Z", "#34b4e8")
                   + path("M26 28 Q26 44 32 56", stroke="#c8f2ff", sw=6) + poly(star_pts(48, 46, 15, 6.5), W, O, 3))
    ch = "M14 20 L40 48 L14 76 M44 20 L70 48 L44 76"
    I["turbo"] = (path(ch, stroke=O, sw=24) + path(ch, stroke="#ff7a3c", sw=13) + path("M16 24 L33 42 M46 24 L63 42", stroke="#ffc08a", sw=4)
                  + path("M80 30 L90 30 M82 48 L92 48 M80 66 L90 66", stroke=O, sw=5))
    I["burger"] = g(world.burger_shapes(3), "translate(6 10) scale(1.68)")
    note = "M34 70 L34 20 L74 12 L74 62"
    notei = (path(note, stroke=O, sw=15) + ell(26, 72, 13, 10, O, O, 8) + ell(66, 64, 13, 10, O, O, 8)
             + path("M34 22 L74 14 L74 28 L34 36Z", O, O, 8)
             + path(note, stroke=W, sw=6) + ell(26, 72, 13, 10, W) + ell(66, 64, 13, 10, W) + path("M34 22 L74 14 L74 28 L34 36Z", W))
    I["music"] = notei
    slash = path("M14 14 L82 82", stroke=O, sw=16) + path("M14 14 L82 82", stroke="#e8465a", sw=8)
    I["music_off"] = notei + slash
    spk = path("M12 36 L28 36 L50 16 L50 80 L28 60 L12 60Z", W, O, 5)
    I["sound"] = spk + path("M62 34 Q70 48 62 62 M72 24 Q86 48 72 72", stroke=O, sw=11) + path("M62 34 Q70 48 62 62 M72 24 Q86 48 72 72", stroke=W, sw=4)
    x = "M62 34 L86 60 M86 34 L62 60"
    I["sound_off"] = spk + path(x, stroke=O, sw=15) + path(x, stroke="#e8465a", sw=7)
    I["video"] = (rect(8, 24, 60, 48, W, O, 5, rx=10) + path("M66 42 L88 28 L88 68 L66 54Z", W, O, 5)
                  + path("M28 36 L48 48 L28 60Z", "#e8465a", O, 3.5) + circ(18, 32, 0.1, O))
    for k, v in I.items():
        write("ui/icon_%s.svg" % k, svg(96, 96, v))

def loading_bg():
    d = linear("s", [(0, "#7cc8f5", 1), (0.72, "#d6f1ff", 1), (1, "#ffe9c2", 1)])
    d += radial("sg", [(0, "#fffbe0", 1), (0.35, "#fff3b8", 0.55), (1, "#ffffff", 0)])
    s = rect(0, 0, 1920, 1080, "url(#s)")
    s += circ(1500, 300, 260, "url(#sg)") + circ(1500, 300, 90, "#fff6c4")
    for (x, y, sc) in ((180, 160, 1.2), (760, 90, 0.9), (1180, 420, 0.7)):
        s += g(sky.cloud(400, 2).split(">", 1)[1].rsplit("</svg>", 1)[0], "translate(%d %d) scale(%s)" % (x, y, sc))
    s += g(sky.skyline(3, 1920, 1080, 120, 260, 420, "#a9cde6", None, 100, 220), None)
    s += g(sky.skyline(9, 1920, 1080, 160, 180, 330, "#574a78", "#ffd86b", 160, 320), None)
    return svg(1920, 1080, s, d)

if __name__ == "__main__":
    write("ui/logo.svg", logo())
    buttons(); icons()
    write("ui/loading_bg.svg", loading_bg())
