from common import *
import json, random, re
CX, CY, R = 50, 58, 36
SW = 4

def P(a, r=R, cx=CX, cy=CY):
    t = math.radians(a); return (cx + r * math.cos(t), cy + r * math.sin(t))

def band(y1, y2, fill):
    # horizontal band of the body circle between y1 < y2
    def hw(y): return math.sqrt(max(R * R - (y - CY) ** 2, 0))
    a, b = hw(y1), hw(y2)
    d = "M%s %s L%s %s A%d %d 0 0 1 %s %s L%s %s A%d %d 0 0 1 %s %sZ" % (
        f(CX - a), f(y1), f(CX + a), f(y1), R, R, f(CX + b), f(y2), f(CX - b), f(y2), R, R, f(CX - a), f(y1))
    return path(d, fill)

def crescent(a1, a2, bulge, fill):
    # region between the body rim from angle a1 to a2 (through the bottom, a1 > a2) and a flatter arc
    x1, y1 = P(a1); x2, y2 = P(a2)
    d = "M%s %s A%d %d 0 0 0 %s %s A%s %s 0 0 1 %s %sZ" % (f(x1), f(y1), R, R, f(x2), f(y2), f(R * bulge), f(R * bulge), f(x1), f(y1))
    return path(d, fill)

# ---------------- eyes ----------------
E1 = (57, 50, 11.5)
E2 = (78, 51, 9.5)

def eye_round(e, pupil=0.5, dx=3, dy=1, white="#ffffff", pc=O, tall=1.0):
    x, y, r = e
    s = ell(x, y, r, r * tall, white, O, 3)
    pr = r * pupil
    s += ell(x + dx, y + dy, pr, pr * tall, pc)
    s += circ(x + dx + pr * 0.35, y + dy - pr * 0.45 * tall, max(pr * 0.38, 1.4), "#ffffff")
    return s

def eyes(kind, body, acc="#ffffff"):
    s = ""
    if kind == "round":
        s = eye_round(E1) + eye_round(E2)
    elif kind == "big":
        s = eye_round(E1, 0.68) + eye_round(E2, 0.68)
    elif kind == "tall":
        s = eye_round(E1, 0.5, 3, 0, tall=1.3) + eye_round(E2, 0.5, 3, 0, tall=1.3)
    elif kind == "dot":
        for (x, y, r) in (E1, E2):
            s += ell(x + 2, y + 1, r * 0.42, r * 0.55, O) + circ(x + 3, y - 2, 1.6, "#ffffff")
    elif kind == "happy":
        for (x, y, r) in (E1, E2):
            s += path("M%s %s Q%s %s %s %s" % (f(x - r * .8), f(y + 3), f(x), f(y - r * 1.1), f(x + r * .8), f(y + 3)), stroke=O, sw=4)
    elif kind == "wink":
        s = eye_round(E1, 0.55)
        x, y, r = E2
        s += path("M%s %s Q%s %s %s %s" % (f(x - r * .8), f(y + 3), f(x), f(y - r * 1.1), f(x + r * .8), f(y + 3)), stroke=O, sw=4)
    elif kind == "sleepy":
        for (x, y, r) in (E1, E2):
            s += circ(x, y, r, "#ffffff", O, 3)
            s += circ(x + 2, y + 3, r * 0.45, O)
            # lid: upper half of the eye in body shadow colour
            s += path("M%s %s A%s %s 0 0 1 %s %sZ" % (f(x - r), f(y), f(r), f(r), f(x + r), f(y)), dark(body, 0.15), O, 3)
    elif kind == "angry":
        s = eye_round(E1) + eye_round(E2)
        s += path("M45 36 L66 42", stroke=O, sw=4.5) + path("M72 42 L86 37", stroke=O, sw=4.5)
    elif kind == "star":
        for (x, y, r) in (E1, E2):
            s += circ(x, y, r, "#ffffff", O, 3)
            s += poly(star_pts(x + 2, y + 1, r * 0.75, r * 0.32), acc)
    elif kind == "glow":
        for (x, y, r) in (E1, E2):
            s += circ(x, y, r, acc, O, 3) + circ(x + 2, y, r * 0.45, "#ffffff")
    elif kind == "shades":
        s = path("M44 44 L90 44 L88 52 Q86 60 78 60 Q71 60 69 52 L67 48 L65 52 Q63 61 55 61 Q46 61 45 52Z", O, O, 2)
        s += path("M49 48 L56 48", stroke="#ffffff", sw=2.5) + path("M73 48 L79 48", stroke="#ffffff", sw=2.5)
        s += path("M44 45 L22 40", stroke=O, sw=3.5)
    elif kind == "goggles":
        for (x, y, r) in (E1, E2):
            s += circ(x, y, r + 2.5, acc, O, 3) + eye_round((x, y, r - 2.5), 0.5)
        s += path("M45 48 L18 44", stroke=O, sw=5)
    elif kind == "visor":
        s = rect(42, 40, 48, 22, O, O, 3, rx=10)
        s += ell(58, 51, 5, 6, acc) + ell(78, 51, 4.5, 6, acc)
        s += path("M47 44 L52 44", stroke="#ffffff", sw=2)
    elif kind == "patch":
        s = eye_round(E1, 0.55)
        x, y, r = E2
        s += path("M40 36 L92 60", stroke=O, sw=3.5)
        s += ell(x, y + 1, r + 1, r, O)
    elif kind == "mask":  # ninja slit band across eyes
        s = band(40, 62, O)
        s += eye_round((57, 51, 8.5), 0.5) + eye_round((77, 51, 7.5), 0.5)
    elif kind == "sparkle":
        s = eye_round(E1, 0.62) + eye_round(E2, 0.62)
        s += circ(E1[0] - 3, E1[1] + 4, 1.8, "#ffffff") + circ(E2[0] - 2, E2[1] + 3, 1.5, "#ffffff")
    elif kind == "cyclops":
        s = eye_round((66, 49, 15), 0.55)
    return s

def mouth(kind, body):
    if kind == "smile": return path("M66 67 Q72 73 79 66", stroke=O, sw=3.5)
    if kind == "grin":  return path("M64 66 Q72 66 81 64 Q78 76 70 75 Q65 73 64 66Z", "#ffffff", O, 3)
    if kind == "open":  return path("M66 66 Q73 65 80 64 Q79 76 72 76 Q67 75 66 66Z", "#c23b4e", O, 3) + ell(73, 72, 4, 2.2, "#ff8a8a")
    if kind == "o":     return ell(74, 69, 3.5, 4, "#7a2b3b", O, 3)
    if kind == "beak":  return path("M76 61 L92 66 L77 71Z", "#ffb13b", O, 3.5) + path("M77 66 L90 66", stroke=dark("#ffb13b"), sw=2)
    if kind == "fang":  return path("M65 66 Q72 72 80 65", stroke=O, sw=3.5) + path("M70 69 L72 74 L74 69.5Z", "#ffffff", O, 2)
    if kind == "flat":  return path("M67 68 L79 67", stroke=O, sw=3.5)
    if kind == "cat":   return path("M65 67 Q68.5 71 72 67 Q75.5 71 79 67", stroke=O, sw=3)
    return ""

# ---------------- patterns (drawn on the body before the belly) ----------------
def pattern(kind, body, pc):
    s = ""
    if kind == "stripes":
        for y in (30, 46, 62, 78): s += band(y, y + 8, pc)
    elif kind == "spots":
        for (x, y, r) in ((30, 44, 5), (24, 62, 4), (36, 30, 3.5), (40, 82, 4), (70, 30, 4), (30, 78, 3)):
            s += circ(x, y, r, pc)
    elif kind == "tiger":
        for (x, w) in ((30, 6), (44, 7), (58, 6)):
            s += path("M%s 23 L%s 23 L%s 40Z" % (f(x - w / 2), f(x + w / 2), f(x + 1)), pc)
        for y in (48, 62, 76):
            s += path("M14.5 %s L14 %s L30 %sZ" % (f(y - 4), f(y + 4), f(y + 1)), pc)
    elif kind == "sprinkles":
        rnd = random.Random(7)
        cols = ["#ff5d8f", "#ffd43b", "#5ad1ff", "#7ee081", "#ffffff"]
        for i in range(14):
            while True:
                x, y = rnd.uniform(20, 80), rnd.uniform(28, 88)
                if (x - CX) ** 2 + (y - CY) ** 2 < (R - 6) ** 2: break
            a = rnd.uniform(0, 180)
            dx, dy = 3 * math.cos(math.radians(a)), 3 * math.sin(math.radians(a))
            s += path("M%s %s L%s %s" % (f(x - dx), f(y - dy), f(x + dx), f(y + dy)), stroke=cols[i % 5], sw=2.6)
    elif kind == "zigzag":
        hw = math.sqrt(R * R - (34 - CY) ** 2)
        pts = []
        x0, x1 = CX - hw - 2, CX + hw + 2
        n = 8
        top = [(x0 + (x1 - x0) * i / n, 30 if i % 2 == 0 else 38) for i in range(n + 1)]
        # keep the zigzag inside the circle by drawing it as a thick stroke clipped visually by outline
        s += path("M" + " L".join("%s %s" % (f(x), f(y)) for x, y in top), stroke=pc, sw=5, cap="butt")
    elif kind == "patches":
        s += rect(20, 36, 16, 16, pc, O, 2, rx=2, extra=' transform="rotate(-12 28 44)"')
        s += path("M22 42 L34 40 M23 47 L35 45", stroke=O, sw=1.5)
    elif kind == "hearts":
        for (x, y, k) in ((27, 46, 1), (35, 30, .8), (24, 68, .8), (70, 30, .7)):
            s += path("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %sZ" % (
                f(x), f(y + 5 * k), f(x - 8 * k), f(y - 1 * k), f(x - 3 * k), f(y - 7 * k), f(x), f(y - 3 * k),
                f(x + 3 * k), f(y - 7 * k), f(x + 8 * k), f(y - 1 * k), f(x), f(y + 5 * k)), pc)
    elif kind == "stars":
        for (x, y, r) in ((28, 42, 5), (36, 30, 3.5), (24, 64, 4), (70, 29, 3.5), (38, 84, 3)):
            s += poly(star_pts(x, y, r, r * 0.45), pc)
    elif kind == "scales":
        for (x, y) in ((26, 44), (36, 38), (22, 58), (32, 54), (26, 70), (36, 66), (46, 30)):
            s += path("M%s %s Q%s %s %s %s" % (f(x - 5), f(y), f(x), f(y + 6), f(x + 5), f(y)), stroke=pc, sw=2.5)
    elif kind == "bolt":
        s += path("M30 30 L22 52 L31 51 L24 74 L40 46 L31 47 L38 30Z", pc, O, 2)
    elif kind == "dots":
        for y in (34, 48, 62, 76):
            for x in range(22, 80, 12):
                xx = x + (6 if (y // 14) % 2 else 0)
                if (xx - CX) ** 2 + (y - CY) ** 2 < (R - 5) ** 2: s += circ(xx, y, 2.4, pc)
    elif kind == "swirl":
        s += path("M30 44 A8 8 0 1 1 38 52 A12 12 0 1 1 24 38", stroke=pc, sw=3.5)
    elif kind == "facets":
        cx, cy = 46, 52
        angs = [200, 235, 270, 305, 340, 20, 60, 100, 140, 170]
        for i in range(len(angs)):
            a, b = angs[i], angs[(i + 1) % len(angs)]
            col = light(body, 0.35) if i % 3 == 0 else (dark(body, 0.18) if i % 3 == 1 else None)
            if col: s += poly([(cx, cy), P(a), P(b)], col)
        for a in angs: s += path("M%s %s L%s %s" % (f(cx), f(cy), f(P(a)[0]), f(P(a)[1])), stroke=light(body, 0.55), sw=1.2)
    elif kind == "rivets":
        s += band(60, 65, dark(body, 0.15))
        for x in (20, 32, 44, 56, 68, 80):
            if (x - CX) ** 2 < (R - 4) ** 2: s += circ(x, 62.5, 1.8, light(body, 0.5))
    return s

# ---------------- accessories ----------------
def acc(kind, body, ac, ac2):
    s = ""; back = ""   # back = drawn behind the body
    if kind == "tuft":
        s += path("M46 24 Q40 10 48 6 Q46 14 52 22 Q54 10 62 8 Q56 16 56 24Z", body, O, 3.5)
    elif kind == "cap":
        s += path("M24 36 Q24 12 50 11 Q74 12 75 32 Z", ac, O, 4)
        s += path("M70 31 Q86 26 96 33 Q86 38 72 37Z", dark(ac, 0.15), O, 4)
        s += path("M36 18 Q48 12 60 15", stroke=light(ac, 0.45), sw=3)
        s += circ(50, 11, 3, ac2, O, 2.5)
    elif kind == "party":
        s += path("M34 26 L56 0 L66 27Z", ac, O, 4)
        s += path("M39 20 L60 14 M44 14 L58 9", stroke=ac2, sw=4, cap="butt")
        s += circ(56, 3, 5, ac2, O, 3)
    elif kind == "beanie":
        s += path("M22 36 Q22 8 50 8 Q78 8 78 36Z", ac, O, 4)
        s += rect(19, 28, 62, 12, dark(ac, 0.18), O, 4, rx=6)
        s += path("M32 16 L32 28 M42 11 L42 28 M52 10 L52 28 M62 12 L62 28 M70 17 L70 28", stroke=dark(ac, 0.12), sw=2.5)
        s += circ(50, 7, 6.5, ac2, O, 3.5)
    elif kind == "headphones":
        s += path("M16 52 Q14 12 50 12 Q86 12 84 52", stroke=O, sw=10) + path("M16 52 Q14 12 50 12 Q86 12 84 52", stroke=ac, sw=5)
        s += rect(6, 42, 16, 26, ac, O, 4, rx=7) + rect(78, 42, 16, 26, ac, O, 4, rx=7)
        s += rect(10, 47, 6, 14, ac2, rx=3)
    elif kind == "tophat":
        s += rect(34, 2, 32, 26, ac, O, 4, rx=3)
        s += rect(34, 19, 32, 7, ac2)
        s += rect(34, 2, 32, 26, "none", O, 4, rx=3)
        s += rect(24, 25, 52, 8, ac, O, 4, rx=4)
        s += path("M39 7 L39 16", stroke=light(ac, 0.3), sw=3)
    elif kind == "earmuffs":
        s += path("M22 40 Q22 10 50 10 Q78 10 78 40", stroke=O, sw=9) + path("M22 40 Q22 10 50 10 Q78 10 78 40", stroke=ac2, sw=4)
        for x in (18, 82):
            s += circ(x, 46, 12, ac, O, 4) + circ(x - 3, 42, 3.5, light(ac, 0.5))
    elif kind == "chef":
        s += rect(30, 20, 40, 14, "#ffffff", O, 4, rx=3)
        s += path("M30 23 Q16 20 22 8 Q28 0 38 5 Q44 -3 54 3 Q64 -3 70 7 Q82 10 72 23Z", "#ffffff", O, 4)
        s += path("M40 24 L40 32 M50 24 L50 32 M60 24 L60 32", stroke="#d8d4e0", sw=2.5)
    elif kind == "deerstalker":
        s += path("M23 36 Q22 10 50 9 Q78 10 77 36Z", ac, O, 4)
        s += path("M74 30 Q88 29 92 35 Q84 38 74 37Z", ac, O, 4)
        s += path("M26 30 Q12 30 9 36 Q16 40 26 38Z", ac, O, 4)
        s += path("M30 22 L70 22 M36 14 L64 14", stroke=ac2, sw=2.5) + path("M50 9 L50 36", stroke=ac2, sw=2.5)
        s += circ(50, 8, 3, ac2, O, 2.5)
    elif kind == "bow":
        s += path("M40 20 L22 8 Q16 18 22 30Z", ac, O, 4) + path("M40 20 L58 8 Q64 18 58 30Z", ac, O, 4)
        s += circ(40, 20, 6, dark(ac, 0.15), O, 4)
        s += path("M25 14 L24 24", stroke=light(ac, 0.4), sw=2.5)
    elif kind == "safari":
        s += path("M26 34 Q26 8 50 8 Q74 8 74 34Z", ac, O, 4)
        s += path("M12 34 Q50 26 92 34 Q50 42 12 34Z", dark(ac, 0.12), O, 4)
        s += rect(26, 26, 48, 6, ac2)
        s += path("M40 14 Q50 10 60 14", stroke=light(ac, 0.45), sw=3)
    elif kind == "sailor":
        s += path("M24 30 Q24 12 50 12 Q76 12 76 30Z", "#ffffff", O, 4)
        s += rect(22, 26, 56, 10, ac, O, 4, rx=4)
        s += path("M36 18 Q50 14 64 18", stroke="#dde3ee", sw=3)
        s += path("M24 32 L12 40 M26 34 L16 44", stroke=ac, sw=3)
    elif kind == "hardhat":
        s += path("M22 34 Q22 8 50 8 Q78 8 78 34Z", ac, O, 4)
        s += rect(14, 30, 74, 8, dark(ac, 0.12), O, 4, rx=4)
        s += rect(45, 6, 10, 26, dark(ac, 0.1), O, 3, rx=3)
        s += path("M30 20 Q34 14 40 12", stroke=light(ac, 0.5), sw=3)
    elif kind == "racer":
        s += path("M14 54 Q12 16 50 14 Q88 16 88 44 L62 40 Q50 38 40 44 L40 56Z", ac, O, 4)
        s += path("M30 18 Q50 14 62 22 L48 42 Q38 40 30 42Z", ac2)
        s += path("M14 54 Q12 16 50 14 Q88 16 88 44 L62 40 Q50 38 40 44 L40 56Z", "none", O, 4)
        s += path("M24 26 Q30 20 38 18", stroke=light(ac, 0.5), sw=3)
    elif kind == "widehat":
        s += path("M32 28 Q34 6 52 6 Q68 6 68 28Z", ac, O, 4)
        s += path("M4 32 Q50 18 96 30 Q90 38 50 36 Q12 38 4 32Z", ac, O, 4)
        s += path("M33 24 Q50 20 67 24", stroke=ac2, sw=5, cap="butt")
    elif kind == "halo":
        s += ell(50, 10, 22, 6, "none", O, 9) + ell(50, 10, 22, 6, "none", ac, 4.5)
        s += path("M34 8 Q42 4 50 4", stroke="#ffffff", sw=2)
    elif kind == "leaf":
        s += path("M50 24 Q48 16 52 10", stroke=O, sw=5) + path("M50 24 Q48 16 52 10", stroke="#7a4b2a", sw=2.5)
        s += path("M52 12 Q60 -2 78 4 Q72 18 52 12Z", ac, O, 3.5) + path("M54 12 Q64 8 74 5", stroke=dark(ac, 0.2), sw=2)
    elif kind == "mohawk":
        pts = [(26, 34), (22, 14), (34, 26), (36, 4), (46, 22), (52, 0), (58, 22), (68, 6), (68, 26), (80, 16), (76, 34)]
        s += path("M" + " L".join("%s %s" % p for p in pts) + "Q50 20 26 34Z", ac, O, 4)
    elif kind == "icecrown":
        pts = [(30, 28), (32, 12), (38, 22), (44, 4), (50, 20), (56, 4), (62, 22), (68, 12), (70, 28)]
        s += path("M" + " L".join("%s %s" % p for p in pts) + "Q50 32 30 28Z", ac, O, 3.5)
        s += path("M44 10 L46 20 M56 10 L54 20", stroke="#ffffff", sw=2)
    elif kind == "flowers":
        for (x, y, c) in ((30, 26, ac), (44, 18, ac2), (58, 18, ac), (70, 26, ac2)):
            for k in range(5):
                a = math.radians(k * 72 - 90)
                s += circ(x + 5 * math.cos(a), y + 5 * math.sin(a), 4.2, c, O, 2.5)
            for k in range(5):
                a = math.radians(k * 72 - 90)
                s += circ(x + 5 * math.cos(a), y + 5 * math.sin(a), 3.4, c)
            s += circ(x, y, 3, "#ffd43b", O, 2)
    elif kind == "bandana":
        s += path("M19 40 Q20 12 50 11 Q80 12 82 40 Q50 30 19 40Z", ac, O, 4)
        s += path("M20 32 L6 24 L8 38Z", ac, O, 3.5) + path("M20 34 L4 42 L14 46Z", ac, O, 3.5)
        for (x, y) in ((36, 22), (52, 18), (66, 24), (46, 30)): s += circ(x, y, 2.6, "#ffffff")
    elif kind == "headband":
        back += path("M22 32 Q10 22 3 26 Q8 30 20 36Z", ac, O, 3) + path("M22 36 Q10 40 5 48 Q14 48 22 40Z", ac, O, 3)
        s += band(26, 36, ac) + path("M22 26.5 L78 26.5 M17.5 35.5 L82.5 35.5", stroke=O, sw=2.5)
        s += rect(44, 28, 12, 10, ac2, O, 2.5, rx=2)
    elif kind == "cherry":
        s += path("M24 32 Q24 18 36 18 Q40 8 50 10 Q60 8 64 18 Q76 18 76 32 Q50 38 24 32Z", "#fff5f8", O, 4)
        s += path("M52 8 Q54 0 62 -2", stroke=O, sw=3)
        s += circ(50, 7, 7, ac, O, 3.5) + circ(48, 4.5, 2, "#ffffff")
    elif kind == "viking":
        s += path("M20 30 Q18 0 2 4 Q4 18 14 32Z", "#f5ecd4", O, 4) + path("M80 30 Q82 0 98 4 Q96 18 86 32Z", "#f5ecd4", O, 4)
        s += path("M20 38 Q20 10 50 10 Q80 10 80 38Z", ac, O, 4)
        s += rect(18, 32, 64, 9, dark(ac, 0.15), O, 4, rx=4)
        for x in (30, 42, 58, 70): s += circ(x, 36.5, 1.8, light(ac, 0.5))
        s += path("M30 20 Q36 14 44 13", stroke=light(ac, 0.5), sw=3)
    elif kind == "bunny":
        back += path("M36 30 Q22 -4 34 0 Q44 4 46 26Z", body, O, 4) + path("M54 26 Q60 -6 72 -1 Q80 6 64 30Z", body, O, 4)
        back += path("M38 24 Q31 8 35 5 Q41 8 42 22Z", ac) + path("M58 22 Q63 5 69 5 Q71 10 63 24Z", ac)
    elif kind == "horns":
        s += path("M30 28 Q18 18 22 4 Q28 16 40 22Z", ac, O, 3.5) + path("M70 28 Q82 18 78 4 Q72 16 60 22Z", ac, O, 3.5)
    elif kind == "stem":
        s += path("M46 24 L44 8 L54 8 L54 24Z", ac, O, 3.5)
        s += path("M54 14 Q66 4 72 16 Q62 14 58 20", "none", ac2, 3.5)
        s += path("M30 26 Q40 20 50 22", stroke=dark(body, 0.2), sw=3)
    elif kind == "snorkel":
        s += path("M28 44 L24 10 Q24 4 30 4 L34 4", stroke=O, sw=9) + path("M28 44 L24 10 Q24 4 30 4 L34 4", stroke=ac, sw=4.5)
        s += rect(30, 1, 8, 7, ac2, O, 2.5, rx=2)
    elif kind == "ears":
        s += circ(28, 28, 10, body, O, 4) + circ(72, 28, 10, body, O, 4)
        s += circ(28, 28, 5, ac) + circ(72, 28, 5, ac)
    elif kind == "straw":
        s += path("M30 28 Q32 8 50 8 Q68 8 70 28Z", ac, O, 4)
        s += path("M6 32 Q50 18 94 32 Q50 42 6 32Z", ac, O, 4)
        s += rect(30, 22, 40, 6, ac2)
        s += path("M38 12 L42 22 M50 10 L50 22 M60 12 L58 22", stroke=dark(ac, 0.15), sw=2)
        s += path("M12 34 L8 40 M20 36 L18 42 M84 34 L88 40", stroke=dark(ac, 0.2), sw=2.5)
    elif kind == "crown":
        pts = [(28, 30), (26, 8), (38, 18), (50, 2), (62, 18), (74, 8), (72, 30)]
        s += poly(pts, ac, O, 4)
        s += path("M30 12 L32 26", stroke=light(ac, 0.55), sw=2.5)
        s += circ(50, 22, 4, ac2, O, 2.5) + circ(37, 24, 3, "#5ad1ff", O, 2) + circ(63, 24, 3, "#7ee081", O, 2)
        for (x, y) in ((26, 8), (50, 2), (74, 8)): s += circ(x, y, 3, ac, O, 2.5)
    elif kind == "antenna":
        s += path("M50 22 L50 6", stroke=O, sw=6) + path("M50 22 L50 6", stroke=light(body, 0.3), sw=2.5)
        s += circ(50, 6, 5.5, ac, O, 3) + circ(48.5, 4.5, 1.6, "#ffffff")
        s += rect(41, 18, 18, 8, dark(body, 0.2), O, 3, rx=3)
        s += circ(16, 58, 5, dark(body, 0.2), O, 3)
    elif kind == "devil":
        s += path("M32 26 Q22 18 24 4 Q30 16 42 22Z", ac, O, 3.5) + path("M68 26 Q78 18 76 4 Q70 16 58 22Z", ac, O, 3.5)
        s += ell(50, 6, 16, 4.5, "none", O, 7) + ell(50, 6, 16, 4.5, "none", ac2, 3)
    elif kind == "leafcrown":
        for (x, y, a) in ((28, 28, -40), (38, 20, -20), (50, 16, 0), (62, 20, 20), (72, 28, 40)):
            s += path("M0 0 Q-6 -8 0 -18 Q6 -8 0 0Z", ac if a % 40 == 0 else ac2, O, 2.5, extra=' transform="translate(%d %d) rotate(%d)"' % (x, y + 4, a))
    elif kind == "tiara":
        s += path("M28 28 Q50 16 72 28 L66 30 Q50 22 34 30Z", ac, O, 3)
        s += poly([(50, 4), (56, 14), (50, 24), (44, 14)], ac2, O, 3)
        s += poly([(50, 8), (53, 14), (50, 14)], "#ffffff")
        s += circ(36, 22, 3, ac2, O, 2) + circ(64, 22, 3, ac2, O, 2)
    elif kind == "dragon":
        # spines along the back, horns, a tail
        spines = [(40, 22, 34, 4), (28, 28, 16, 14), (19, 40, 4, 30), (15, 54, 0, 50)]
        for (x, y, tx, ty) in spines:
            ang = math.atan2(ty - y, tx - x) + math.pi / 2
            ox, oy = 6 * math.cos(ang), 6 * math.sin(ang)
            back += poly([(x - ox, y - oy), (tx, ty), (x + ox, y + oy)], ac, O, 3.5)
        back += path("M22 82 Q8 88 6 76 L2 66 L14 70 Q14 78 24 74Z", ac2, O, 3.5)
        s += path("M58 26 Q62 8 74 2 Q70 14 66 28Z", "#f5ecd4", O, 3.5) + path("M70 30 Q80 16 94 14 Q86 24 76 34Z", "#f5ecd4", O, 3.5)
    elif kind == "crest":
        for (a, L, c) in ((-172, 40, ac2), (-150, 40, ac), (-126, 28, ac2), (-102, 24, ac)):
            t = math.radians(a); ox, oy = 44, 26
            tx, ty = ox + L * math.cos(t), oy + L * math.sin(t)
            nx, ny = -math.sin(t) * 7, math.cos(t) * 7
            back += path("M%s %s Q%s %s %s %s Q%s %s %s %sZ" % (f(ox - nx), f(oy - ny), f((ox + tx) / 2 - nx * 1.2), f((oy + ty) / 2 - ny * 1.2), f(tx), f(ty), f((ox + tx) / 2 + nx * 1.2), f((oy + ty) / 2 + ny * 1.2), f(ox + nx), f(oy + ny)), c, O, 3.5)
        back += path("M20 74 Q6 76 2 90 Q14 88 24 80Z", ac, O, 3.5) + path("M22 80 Q12 88 12 98 Q22 92 28 84Z", ac2, O, 3.5)
    elif kind == "wizard":
        s += path("M30 30 Q36 18 40 6 Q44 2 58 3 L94 2 Q70 8 64 14 Q66 22 70 30Z", ac, O, 4)
        s += path("M10 34 Q50 22 92 32 Q86 40 50 38 Q16 40 10 34Z", ac, O, 4)
        s += path("M32 28 Q50 24 70 28", stroke=ac2, sw=5, cap="butt")
        s += poly(star_pts(50, 14, 5, 2.2), ac2) + poly(star_pts(84, 4, 3, 1.4), ac2)
    return back, s

# ---------------- finishes for the premium set ----------------
def finish_front(kind, body, fc):
    s = ""
    if kind in ("metal", "gems"):
        s += path("M28 34 Q40 24 56 24", stroke="#ffffff", sw=5, extra=' opacity="0.85"')
        s += circ(25, 44, 2.6, "#ffffff", extra=' opacity="0.85"')
    if kind in ("metal", "gems", "glow"):
        for (x, y, r) in ((88, 24, 6), (10, 26, 4.5), (90, 82, 4)):
            s += poly(star_pts(x, y, r, r * 0.3, 4, 0), fc, O, 1.5)
    return s

def glow_back(fc):
    return circ(50, 56, 44, "url(#gl)"), radial("gl", [(0, fc, 0.85), (0.7, fc, 0.5), (1, fc, 0)])

# ---------------- the cast ----------------
# name, body, belly, pattern, pattern colour, eyes, eye accent, mouth, accessory, acc colour, acc colour 2, finish, blush
C = [
 ("Sunny",    "#ffc93c", "#fff1c4", None, None,        "round", None, "beak",  "tuft", None, None, None, False),
 ("Sparkle",  "#b46cf0", "#f0dcff", "stars", "#ffe066", "star", "#ffc93c", "grin", "party", "#ff5d8f", "#ffe066", None, True),
 ("Frosty",   "#8fd3ff", "#eefaff", "dots", "#ffffff",  "round", None, "smile", "beanie", "#e8465a", "#ffffff", None, True),
 ("Bass",     "#ff4fb8", "#ffd3ee", "zigzag", "#7a2cff", "shades", None, "grin", "headphones", "#37e0ff", "#7a2cff", None, False),
 ("Dapper",   "#c99a6b", "#f3e2c9", None, None,        "sleepy", None, "flat", "tophat", "#3b2f3f", "#a8423c", None, False),
 ("Mitten",   "#ffffff", "#f2f5fb", None, None,        "big", None, "smile",  "earmuffs", "#e8465a", "#8f98b0", None, True),
 ("Cappy",    "#ff7a3c", "#ffe0c7", None, None,        "round", None, "grin", "cap", "#2f7be8", "#ffffff", None, False),
 ("Chef",     "#ffb8a0", "#fff0e8", None, None,        "happy", None, "open", "chef", None, None, None, True),
 ("Sleuth",   "#9a7b5a", "#e9dcc7", "dots", "#846648",  "angry", None, "flat", "deerstalker", "#a47d4c", "#6e5232", None, False),
 ("Bonbon",   "#ff9ec7", "#ffe4f0", "stripes", "#ffffff", "sparkle", None, "cat", "bow", "#ff3d7f", None, None, True),
 ("Ranger",   "#7cc85a", "#e4f5c8", "spots", "#5ea843", "round", None, "smile", "safari", "#e2c98a", "#8a6a3a", None, False),
 ("Sailor",   "#ffffff", "#dfe8f5", "stripes", "#2f5fb3", "round", None, "grin", "sailor", "#2f5fb3", None, None, True),
 ("Builder",  "#ffa34d", "#ffe4c4", None, None,        "angry", None, "grin", "hardhat", "#ffd43b", None, None, False),
 ("Racer",    "#e8465a", "#ffd6da", None, None,        "goggles", "#ffd43b", "grin", "racer", "#ffffff", "#e8465a", None, False),
 ("Nomad",    "#e8b26a", "#fbe6c4", None, None,        "sleepy", None, "smile", "widehat", "#b5552f", "#ffd43b", None, False),
 ("Halo",     "#fff4d6", "#ffffff", "stars", "#ffd86b", "happy", None, "smile", "halo", "#ffd43b", None, None, True),
 ("Acorn",    "#d9743a", "#f7d9b5", None, None,        "big", None, "cat", "leaf", "#e8a23a", None, None, True),
 ("Punky",    "#5a4f7a", "#c9c0e6", "bolt", "#ffd43b", "angry", None, "fang", "mohawk", "#37e07a", None, None, False),
 ("Icicle",   "#bfe6ff", "#ffffff", "dots", "#ffffff",  "tall", None, "o", "icecrown", "#8fe0ff", None, None, True),
 ("Bloom",    "#4fc98a", "#d8f5e0", None, None,        "wink", None, "smile", "flowers", "#ff7aa8", "#ffffff", None, True),
 ("Pirate",   "#3d9ccf", "#d9f0fb", None, None,        "patch", None, "grin", "bandana", "#e8465a", None, None, False),
 ("Ninja",    "#4a6fa5", "#b9cbe6", None, None,        "mask", None, None, "headband", "#e8465a", "#c8c3dc", None, False),
 ("Cupcake",  "#f7b3d2", "#fff4d0", "sprinkles", None,  "big", None, "cat", "cherry", "#e8304a", None, None, True),
 ("Viking",   "#e07b4a", "#ffe0c4", None, None,        "angry", None, "grin", "viking", "#9aa4b8", None, None, False),
 ("Bunny",    "#ffe0ef", "#ffffff", None, None,        "big", None, "cat", "bunny", "#ff9ec7", None, None, True),
 ("Yeti",     "#eef4ff", "#cfe0ff", "scales", "#c4d4ee", "dot", None, "fang", "horns", "#a5b5d6", None, None, False),
 ("Pumpkin",  "#ff8c1a", "#ffc27a", "stripes", "#f07a0a", "angry", None, "fang", "stem", "#5a8a3a", "#5a8a3a", None, False),
 ("Diver",    "#ffd43b", "#fff3bf", None, None,        "goggles", "#37c7e0", "o", "snorkel", "#ff7a3c", "#37c7e0", None, False),
 ("Tiger",    "#ff9a2e", "#fff1de", "tiger", "#2b2233", "round", None, "cat", "ears", "#ffb8a0", None, None, False),
 ("Straw",    "#d4a35a", "#f6e3b8", "patches", "#8fb4d8", "dot", None, "smile", "straw", "#f2cf6b", "#c2473a", None, True),
 ("Goldie",   "#f2b51d", "#ffe27a", "rivets", None,    "round", None, "grin", "crown", "#ffd43b", "#e8304a", "metal", False),
 ("Chrome",   "#b8c4d6", "#e6ecf5", "rivets", None,    "visor", "#37e0ff", None, "antenna", "#ff4f6a", None, "metal", False),
 ("Wisp",     "#9b6cff", "#e2d4ff", None, None,        "glow", "#7df9ff", "fang", "devil", "#ff4fb8", "#7df9ff", "glow", False),
 ("Amber",    "#f08a1c", "#ffd08a", "facets", None,    "round", None, "smile", "leafcrown", "#d94a2a", "#f2b51d", "gems", False),
 ("Emerald",  "#22b573", "#a6f0c8", "facets", None,    "sparkle", None, "smile", "tiara", "#f2d36b", "#e8304a", "gems", False),
 ("Drake",    "#e8463a", "#ffd08a", "scales", "#b8302a", "angry", None, "fang", "dragon", "#ffc93c", "#e8463a", "gems", False),
 ("Crest",    "#2fb8e8", "#fff2c4", None, None,        "round", None, "beak", "crest", "#ff5d3c", "#ffd43b", "gems", False),
 ("Wizard",   "#6a5ae0", "#d6d0ff", "stars", "#ffe066", "sparkle", None, "smile", "wizard", "#3b2f8f", "#ffd43b", "gems", False),
]
GLOWC = {"Wisp": "#b98cff", "Crest": "#7fe3ff", "Wizard": "#ffe680"}
FINC = {"metal": "#ffffff", "gems": "#ffffff", "glow": "#fff6b0"}

# Every hero wears a rim round its silhouette: its dark outline grown a little, and outside
# that a white rim. On a dark sky the rim stands out, on a light one the outline does, so the
# hero reads against every town (tests/game/hero_contrast_test.cpp measures it).
HALO = "#ffffff"
OUTLINE_GROWTH = 2  # the dark outline beyond the shapes' own edges, in the sprite's 100 units
HALO_WIDTH = 6      # the white rim beyond the shapes' own edges (the outline grown included)

ELEMENT = re.compile(r"<(circle|ellipse|path|rect)\b[^>]*/>")


def grown(shapes, colour, growth):
    """The silhouette of the shapes grown by `growth` in one colour: each shape again, filled
    and stroked with it (gradient-filled glows are left out)."""
    out = ""
    for m in ELEMENT.finditer(shapes):
        e = m.group(0)
        if 'url(#' in e:
            continue
        sw = re.search(r'stroke-width="([0-9.]+)"', e)
        has_stroke = 'stroke="' in e
        width = (float(sw.group(1)) if (sw and has_stroke) else 0) + 2 * growth
        e = re.sub(r' (opacity|stroke-opacity|fill-opacity|stroke-linecap|stroke-linejoin|'
                   r'stroke-width|stroke)="[^"]*"', "", e)
        e = re.sub(r'fill="(?!none)[^"]*"', 'fill="%s"' % colour, e)
        e = e.replace("/>", ' stroke="%s" stroke-width="%s" stroke-linejoin="round" '
                            'stroke-linecap="round"/>' % (colour, f(width)))
        out += e
    return out


def halo(shapes):
    return grown(shapes, HALO, HALO_WIDTH) + grown(shapes, O, OUTLINE_GROWTH)


def hero_svg(i):
    (name, body, belly, pat, pc, ek, eacc, mk, ak, ac, ac2, fin, blush) = C[i]
    ac = ac or dark(body, 0.2); ac2 = ac2 or light(ac, 0.4); eacc = eacc or "#ffd43b"
    defs = ""; s = ""
    if fin == "glow":
        gb, defs = glow_back(GLOWC.get(name, "#fff6b0")); s += gb
    back, front = acc(ak, body, ac, ac2)
    s += back
    s += circ(CX, CY, R, body)
    if pat != "facets": s += crescent(165, 15, 1.35, dark(body, 0.16))
    if pat: s += pattern(pat, body, pc or dark(body, 0.15))
    s += ell(CX - 14, CY - 20, 9, 5, light(body, 0.45), extra=' transform="rotate(-35 %d %d)"' % (CX - 14, CY - 20))
    s += ell(56, 78, 21, 13, belly)
    s += path("M40 86 Q56 92 71 84", stroke=dark(belly, 0.12), sw=3)
    s += circ(CX, CY, R, "none", O, SW)
    if blush: s += ell(84, 64, 4.5, 3, "#ff8aa0", extra=' opacity="0.8"') + ell(48, 64, 4.5, 3, "#ff8aa0", extra=' opacity="0.8"')
    s += eyes(ek, body, eacc)
    s += mouth(mk, body)
    s += front
    if fin: s += finish_front(fin, body, FINC[fin])
    # The rim goes under everything, the glow of a glowing finish included.
    return svg(100, 100, halo(back + circ(CX, CY, R, body, O, SW) + front) + s, defs)

def parts():
    # wing: behind the body, root at the right, tips back to the left
    w = path("M38 12 Q30 2 16 4 Q4 6 2 14 Q8 14 10 16 Q2 20 4 25 Q12 26 16 23 Q16 28 24 28 Q34 26 38 18Z", "#ffffff", O, 3)
    w += path("M12 16 Q22 16 30 13 M17 23 Q26 22 32 18", stroke="#d2d6e6", sw=2.5)
    w += path("M20 8 Q28 6 34 10", stroke="#ffffff", sw=0)
    write("hero/wing.svg", svg(40, 30, w))
    # shield bubble
    d = radial("sh", [(0, "#bff6ff", 0.05), (0.75, "#8fe8ff", 0.22), (0.97, "#6fd8ff", 0.55), (1, "#6fd8ff", 0)])
    s = circ(80, 80, 74, "url(#sh)")
    s += circ(80, 80, 72, "none", "#9ff0ff", 4, extra=' opacity="0.9"')
    s += path("M32 56 Q44 30 72 24", stroke="#ffffff", sw=9, extra=' opacity="0.8"')
    s += circ(30, 72, 4.5, "#ffffff", extra=' opacity="0.8"')
    s += path("M116 128 Q128 116 134 100", stroke="#ffffff", sw=5, extra=' opacity="0.45"')
    write("hero/shield.svg", svg(160, 160, s, d))
    # jet flame: base at the right, tip to the left
    d = radial("jf", [(0, "#ffe08a", 0.9), (1, "#ff7a1a", 0)], cx="75%", cy="50%", r="60%")
    s = ell(48, 20, 32, 20, "url(#jf)")
    s += path("M72 8 Q52 6 30 12 Q18 14 4 20 Q18 26 30 28 Q52 34 72 32 Q80 20 72 8Z", "#ff7a2e")
    s += path("M72 12 Q58 11 40 15 Q30 17 20 20 Q30 23 40 25 Q58 29 72 28 Q78 20 72 12Z", "#ffc93c")
    s += path("M72 16 Q64 16 54 18 Q48 19 42 20 Q48 21 54 22 Q64 24 72 24 Q76 20 72 16Z", "#ffffff")
    write("hero/jetflame.svg", svg(80, 40, s, d))
    # trail: soft white streak (tinted by the game), fading out to the left
    d = linear("tr", [(0, "#ffffff", 0), (0.7, "#ffffff", 0.6), (1, "#ffffff", 0.95)], x2="100%", y2="0%")
    s = path("M0 15 Q40 8 108 4 Q120 4 120 15 Q120 26 108 26 Q40 22 0 15Z", "url(#tr)")
    write("hero/trail.svg", svg(120, 30, s, d))

if __name__ == "__main__":
    for i in range(len(C)):
        write("hero/char%02d.svg" % i, hero_svg(i))
    write("hero/names.json", json.dumps([c[0] for c in C], indent=1) + "\n")
    parts()
    print(len(C))
