# Hazards: birds, dog, tractor, smoke, chimney, explosive crate, fence, boxes,
# concrete block and the hanging-burger rope. Every frame of one animation is a
# separate file of the same size. Warm warning accents (red/orange) on everything
# that can end a flight.
from common import *

RED, ORANGE, YELLOW = "#e8413a", "#ff8a2a", "#ffc83d"
SW = 4

def flipx(inner, w):
    return g(inner, "translate(%s 0) scale(-1 1)" % f(w))

# ---------------------------------------------------------------- birds
BODY, BELLY, WINGC, BEAK = "#6a6690", "#d8d2ea", "#4f4b75", ORANGE

def bird_head(open_=0, eye="round", body=BODY, crest=RED, beak=BEAK):
    """Head centred on (0,0), facing left, radius 15."""
    s = ""
    # crest: three red feathers
    s += path("M-2 -14 Q-6 -26 2 -27 Q3 -20 4 -15Z M3 -14 Q6 -25 13 -22 Q9 -17 8 -12Z", crest, O, 3)
    s += circ(0, 0, 15, body, O, SW)
    s += path("M-9 -9 Q-3 -14 5 -13", stroke=light(body, 0.3), sw=3)
    # beak (upper, lower), opens by rotating the lower jaw
    s += path("M-12 -4 L-29 1 L-12 5Z", beak, O, 3)
    low = path("M-12 3 L-25 4 L-11 9Z", dark(beak, 0.15), O, 3)
    s += g(low, "rotate(%s -12 4)" % f(-open_)) if open_ else low
    if open_:
        s += path("M-13 4 L-21 3.5 L-13 %sZ" % f(4 + open_ * 0.25), "#b8323f")
    if eye == "round":
        s += circ(-5, -3, 6.5, "#ffffff", O, 2.5) + circ(-7, -2, 3.2, O) + circ(-6, -3.5, 1.2, "#ffffff")
        s += path("M-13 -11 L-1 -7", stroke=O, sw=3.5)           # angry brow
    elif eye == "wide":
        s += circ(-5, -3, 7, "#ffffff", O, 2.5) + circ(-5, -3, 2.2, O)
    elif eye == "x":
        s += path("M-9 -7 L-2 0 M-2 -7 L-9 0", stroke=O, sw=3)
    elif eye == "front":
        for x in (-6, 6):
            s += circ(x, -3, 5.5, "#ffffff", O, 2.5) + circ(x, -2, 2.6, O)
        s += path("M-12 -11 L-2 -7 M12 -11 L2 -7", stroke=O, sw=3)
    return s

def bird_front_head(body=BODY):
    s = path("M-2 -14 Q-5 -26 1 -27 Q3 -20 3 -15Z M2 -14 Q5 -24 10 -22 Q7 -17 6 -12Z", RED, O, 3)
    s += circ(0, 0, 15, body, O, SW)
    s += path("M-5 3 L0 14 L5 3Z", BEAK, O, 3)
    for x in (-6, 6):
        s += circ(x, -3, 5.5, "#ffffff", O, 2.5) + circ(x, -2, 2.6, O)
    s += path("M-12 -11 L-2 -7 M12 -11 L2 -7", stroke=O, sw=3)
    return s

def feet(xs, y0=82, y1=92):
    s = ""
    for x in xs:
        s += path("M%s %s L%s %s" % (f(x), f(y0), f(x), f(y1)), stroke=O, sw=6)
        s += path("M%s %s L%s %s" % (f(x), f(y0), f(x), f(y1)), stroke=ORANGE, sw=3)
        s += path("M%s %s l-7 3 M%s %s l5 3" % (f(x), f(y1), f(x), f(y1)), stroke=O, sw=3)
    return s

def perched(head=(42, 42), hrot=0, open_=0, wing=0, eye="round", cry=False):
    """Perched bird, 120x100, facing left, feet on the bottom edge (y 95)."""
    s = ""
    s += path("M84 58 L108 48 L106 60 L110 66 L82 72Z", WINGC, O, SW)    # tail
    s += feet((56, 70))
    s += ell(66, 64, 27, 22, BODY, O, SW)
    s += ell(58, 70, 16, 13, BELLY)
    s += path("M52 60 Q58 54 68 52", stroke=light(BODY, 0.3), sw=3)
    # wing: raised by rotating about its root
    w = path("M62 56 Q84 50 94 70 Q78 74 62 68 Q56 62 62 56Z", WINGC, O, SW)
    s += g(w, "rotate(%s 66 58)" % f(-wing)) if wing else w
    s += g(bird_head(open_, eye), "translate(%s %s) rotate(%s)" % (f(head[0]), f(head[1]), f(hrot)))
    if cry:
        for i, r in enumerate((10, 17)):
            cx, cy = head[0] - 30, head[1] - 10
            s += path("M%s %s Q%s %s %s %s" % (f(cx - r * 0.4), f(cy - r), f(cx - r), f(cy - r * 0.2), f(cx - r * 0.5), f(cy + r * 0.6)), stroke=ORANGE, sw=3.5)
    return svg(120, 100, s)

def perched_front():
    s = feet((52, 68))
    s += path("M46 58 L36 74 M74 58 L84 74", stroke=O, sw=8)   # wing tips each side
    s += path("M46 58 L36 74 M74 58 L84 74", stroke=WINGC, sw=4)
    s += ell(60, 64, 22, 22, BODY, O, SW)
    s += ell(60, 70, 14, 13, BELLY)
    s += g(bird_front_head(), "translate(60 40)")
    return svg(120, 100, s)

def falling(rot, eye="wide"):
    inner = ""
    inner += path("M84 58 L108 48 L106 60 L110 66 L82 72Z", WINGC, O, SW)
    inner += ell(66, 64, 27, 22, BODY, O, SW)
    inner += ell(58, 70, 16, 13, BELLY)
    inner += g(path("M62 56 Q84 50 94 70 Q78 74 62 68 Q56 62 62 56Z", WINGC, O, SW), "rotate(-70 66 58)")
    inner += g(path("M62 56 Q84 50 94 70 Q78 74 62 68 Q56 62 62 56Z", dark(WINGC, 0.15), O, SW), "rotate(-110 62 62)")
    inner += feet((56, 70), 84, 92)
    inner += g(bird_head(12, eye), "translate(42 44) rotate(15)")
    # loose feathers
    fe = ""
    for (x, y, a) in ((14, 20, 30), (104, 18, -40), (18, 84, 70)):
        fe += g(path("M0 -8 Q5 0 0 8 Q-5 0 0 -8Z", BELLY, O, 2.5) + path("M0 -7 L0 9", stroke=O, sw=1.5), "translate(%d %d) rotate(%d)" % (x, y, a))
    return svg(120, 100, g(inner, "translate(60 52) scale(0.86) rotate(%s) translate(-62 -58)" % f(rot)) + fe)

def flyer(phase, body=BODY, wingc=WINGC, belly=BELLY, swift=False):
    """Flying bird, 120x90, facing left; phase 0 up, 1 mid, 2 down, 3 mid."""
    s = ""
    rot0 = (-10, 55, 120, 55)[phase]
    s += g(path("M-8 0 Q-12 -30 6 -46 Q14 -30 12 -14 Q10 -4 8 2Z", dark(wingc, 0.25), O, SW), "translate(70 40) rotate(%d)" % rot0)
    if swift:
        s += path("M84 44 L116 30 L100 48 L118 58 L84 54Z", wingc, O, SW)
    else:
        s += path("M84 42 L108 36 L106 48 L110 56 L82 54Z", wingc, O, SW)
    s += ell(64, 48, 28, 17, body, O, SW)
    s += ell(60, 54, 18, 9, belly)
    s += path("M48 40 Q58 34 72 34", stroke=light(body, 0.3), sw=3)
    # feet tucked
    s += path("M72 63 L82 66", stroke=O, sw=6) + path("M72 63 L82 66", stroke=ORANGE, sw=3)
    # front wing, hinged at the shoulder (62, 42), drawn pointing up and turned
    rot = (5, 70, 135, 70)[phase]
    wing = path("M-8 0 Q-12 -30 6 -46 Q14 -30 12 -14 Q10 -4 8 2Z", wingc, O, SW)
    wing += path("M-2 -8 Q-2 -26 6 -38", stroke=light(wingc, 0.25), sw=3)
    s += g(wing, "translate(62 44) rotate(%d)" % rot)
    s += g(bird_head(0, "round", body), "translate(36 38)")
    return svg(120, 90, g(s, "translate(0 9)"))

def birds():
    W = write
    W("hazards/bird_idle_0.svg", perched())
    W("hazards/bird_pelk_0.svg", perched((38, 50), -20))
    W("hazards/bird_pelk_1.svg", perched((34, 64), -45))
    W("hazards/bird_pelk_2.svg", perched((36, 68), -62))
    W("hazards/bird_ghar_0.svg", perched((44, 36), 25, 20, 25))
    W("hazards/bird_ghar_1.svg", perched((46, 32), 35, 34, 45, cry=True))
    W("hazards/bird_turn_0.svg", perched((44, 40), 0, 0, 0))
    W("hazards/bird_turn_1.svg", perched_front())
    W("hazards/bird_turn_2.svg", svg(120, 100, flipx(open_body(perched()), 120)))
    W("hazards/bird_fall_0.svg", falling(-20))
    W("hazards/bird_fall_1.svg", falling(-100))
    W("hazards/bird_fall_2.svg", falling(-190, "x"))
    for i in range(4):
        W("hazards/bird_fly_%d.svg" % i, flyer(i))
        W("hazards/bird_left_fly_%d.svg" % i, flyer(i, "#4a4d82", "#34366a", "#ff9a52", swift=True))

def open_body(svgtext):
    a = svgtext.index(">") + 1
    b = svgtext.rindex("</svg>")
    return svgtext[a:b]

# ---------------------------------------------------------------- dog
FUR, FUR2, MUZ = "#d99a5b", "#9c5f35", "#f4dcb8"

def dog(legs=(0, 0, 0, 0), body_dy=0, lean=0, head_rot=0, mouth=0, tail=0, ears=0, squash=1.0):
    """Dog facing right, 140x110, feet on y 104."""
    s = ""
    by = 62 + body_dy
    # tail
    s += g(path("M34 %s Q18 %s 16 %s" % (f(by - 6), f(by - 14), f(by - 32)), stroke=O, sw=11) +
           path("M34 %s Q18 %s 16 %s" % (f(by - 6), f(by - 14), f(by - 32)), stroke=FUR, sw=5), "rotate(%s 34 %s)" % (f(tail), f(by - 6)))
    # far legs (darker), near legs
    def leg(x, a, col):
        return g(rect(x - 6, by + 4, 12, 104 - by - 4 + 2 - body_dy * 0 , col, O, SW, rx=6) +
                 ell(x + 3, 103, 9, 5, col, O, SW), "rotate(%s %s %s)" % (f(a), f(x), f(by + 6)))
    s += leg(50, legs[1], dark(FUR, 0.2)) + leg(96, legs[3], dark(FUR, 0.2))
    inner = ell(72, by, 38, 20, FUR, O, SW)
    inner += path("M50 %s Q60 %s 72 %s" % (f(by - 12), f(by - 18), f(by - 17)), stroke=light(FUR, 0.35), sw=4)
    inner += ell(58, by - 4, 12, 9, FUR2)                 # patch
    s += g(inner, "rotate(%s 72 %s) translate(72 %s) scale(1 %s) translate(-72 %s)" % (f(lean), f(by), f(by), f(squash), f(-by)))
    s += leg(42, legs[0], FUR) + leg(88, legs[2], FUR)
    # head (centre 108, by-22), rotates about the neck
    hx, hy = 104, by - 24
    h = ""
    # (one ear is enough at this size)
    h += circ(hx, hy, 19, FUR, O, SW)
    h += path("M%s %s Q%s %s %s %s" % (f(hx - 8), f(hy - 12), f(hx), f(hy - 16), f(hx + 8), f(hy - 13)), stroke=light(FUR, 0.35), sw=3.5)
    # lower jaw (rotates open), mouth, upper muzzle
    jaw = path("M%s %s L%s %s Q%s %s %s %s L%s %sZ" % (f(hx + 4), f(hy + 8), f(hx + 26), f(hy + 9), f(hx + 27), f(hy + 16), f(hx + 20), f(hy + 17), f(hx + 4), f(hy + 16)), MUZ, O, SW)
    h += g(jaw, "rotate(%s %s %s)" % (f(mouth), f(hx + 4), f(hy + 9))) if mouth else jaw
    if mouth:
        h += path("M%s %s L%s %s L%s %sZ" % (f(hx + 4), f(hy + 9), f(hx + 26), f(hy + 9), f(hx + 6), f(hy + 10 + mouth * 0.5)), "#b8323f", O, 3)
    h += path("M%s %s Q%s %s %s %s Q%s %s %s %s L%s %sZ" % (f(hx + 2), f(hy - 2), f(hx + 20), f(hy - 4), f(hx + 31), f(hy + 1), f(hx + 32), f(hy + 10),
                                                        f(hx + 16), f(hy + 11), f(hx + 2), f(hy + 10)), MUZ, O, SW)
    if mouth:  # fangs
        h += path("M%s %s l2 5 l2 -5Z M%s %s l2 5 l2 -5Z" % (f(hx + 10), f(hy + 10), f(hx + 20), f(hy + 10)), "#ffffff", O, 2)
    h += ell(hx + 30, hy + 1, 5, 4, O)                       # nose
    h += circ(hx + 29, hy - 0.5, 1.4, "#ffffff")
    h += circ(hx + 7, hy - 6, 5.5, "#ffffff", O, 2.5) + circ(hx + 9, hy - 5.5, 2.8, O) + circ(hx + 9.8, hy - 6.8, 1, "#ffffff")
    h += path("M%s %s L%s %s" % (f(hx + 1), f(hy - 13.5), f(hx + 12), f(hy - 10)), stroke=O, sw=3.5)   # brow
    h += path("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %sZ" % (f(hx - 6), f(hy - 13), f(hx - 20), f(hy - 10), f(hx - 19), f(hy + 8 + ears),
              f(hx - 17), f(hy + 20 + ears), f(hx - 9), f(hy + 16 + ears), f(hx - 4), f(hy), f(hx + 1), f(hy - 11)), FUR2, O, 3.5)  # front ear
    # red spiked collar
    h += path("M%s %s Q%s %s %s %s" % (f(hx - 14), f(hy + 11), f(hx - 6), f(hy + 20), f(hx + 4), f(hy + 18)), stroke=O, sw=10)
    h += path("M%s %s Q%s %s %s %s" % (f(hx - 14), f(hy + 11), f(hx - 6), f(hy + 20), f(hx + 4), f(hy + 18)), stroke=RED, sw=5)
    h += circ(hx - 4, hy + 24, 4, YELLOW, O, 2.5)
    s += g(h, "rotate(%s %s %s)" % (f(head_rot), f(hx - 8), f(hy + 14)))
    return svg(140, 110, s)

def bubble(scale, rot=0, op=None):
    pts = star_pts(0, 0, 38, 27, 11, -90)
    s = poly(pts, "#ffffff", O, 4)
    s += poly(star_pts(0, 0, 30, 22, 11, -90), "none", RED, 3)
    # two warning strokes (no letters): a bolt and a dot
    s += path("M-8 -16 L6 -16 L-2 -2 L8 -2 L-10 18 L-4 4 L-12 4Z", RED, O, 2.5)
    s += circ(14, 10, 4, ORANGE, O, 2)
    return svg(90, 84, g(s, "translate(45 42) rotate(%s) scale(%s)" % (f(rot), f(scale)), op))

def dogs():
    W = write
    W("hazards/dog_idle_0.svg", dog(tail=0))
    W("hazards/dog_idle_1.svg", dog(body_dy=1, tail=18, ears=2, squash=0.97))
    for i, lg in enumerate(((-28, 20, 22, -24), (-8, 4, 6, -6), (24, -22, -26, 20), (6, -6, -4, 6))):
        W("hazards/dog_run_%d.svg" % i, dog(lg, (-4, 0, -4, 0)[i], (3, 0, -3, 0)[i], 0, 0, (-10, 10, 25, 10)[i], (4, 0, -3, 0)[i]))
    W("hazards/dog_bark_0.svg", dog(head_rot=-8, mouth=28, tail=20, ears=-3))
    W("hazards/dog_bark_1.svg", dog(head_rot=2, mouth=4, tail=6))
    W("hazards/dog_bark2_0.svg", dog(head_rot=-30, mouth=32, tail=25, ears=-4, lean=-4))
    W("hazards/dog_bark2_1.svg", dog(head_rot=-20, mouth=14, tail=15, lean=-2))
    W("hazards/dog_bark3_0.svg", dog((10, 0, 14, 0), body_dy=4, lean=8, head_rot=4, mouth=34, tail=30, ears=-4))
    W("hazards/dog_bark3_1.svg", dog((4, 0, 6, 0), body_dy=2, lean=4, head_rot=2, mouth=12, tail=18))
    W("hazards/dog_bark4_0.svg", dog(body_dy=8, head_rot=6, mouth=0, tail=-6, ears=3, squash=0.9))
    W("hazards/dog_bark4_1.svg", dog((-6, 4, 6, -4), body_dy=-4, head_rot=-14, mouth=30, tail=30, ears=-4))
    W("hazards/bark_bubble_0.svg", bubble(0.55, -10))
    W("hazards/bark_bubble_1.svg", bubble(1.0, 0))
    W("hazards/bark_bubble_2.svg", bubble(1.08, 6, 0.5))

# ---------------------------------------------------------------- tractor
TB, TB2 = RED, "#b82c2f"

def wheel(r, hub):
    n = 14 if r > 40 else 10
    s = ""
    # tread lugs
    for i in range(n):
        a = i * 360 / n
        s += g(rect(-5, -r - 2, 10, 10, "#3a3346", O, 3, rx=2), "rotate(%s)" % f(a))
    s += circ(0, 0, r - 4, "#3a3346", O, SW)
    s += circ(0, 0, r * 0.55, hub, O, SW)
    for i in range(4):   # spokes show the turning
        s += g(rect(-3, -r * 0.52, 6, r * 0.36, dark(hub, 0.25)), "rotate(%d)" % (i * 90 + 45))
    s += circ(0, 0, r * 0.18, light(hub, 0.3), O, 3)
    s += path("M%s %s A%s %s 0 0 1 %s %s" % (f(-r * 0.5), f(-r * 0.55), f(r * 0.75), f(r * 0.75), f(r * 0.25), f(-r * 0.7)), stroke="#5a5266", sw=3)
    size = int(2 * r + 8)
    return svg(size, size, g(s, "translate(%s %s)" % (f(size / 2), f(size / 2))))

def tractor(bob=0, puff=0):
    """Body without wheels, 280x200, facing right. Rear wheel centre (78,146) r 52,
    front wheel centre (218,166) r 32 (see the wheel sprites); exhausts at (168,16) and (196,26)."""
    s = ""
    y = bob
    # exhaust stacks (behind the hood)
    for (x, top, w) in ((162, 20, 12), (190, 30, 10)):
        s += rect(x, top + y, w, 64, "#6e6a7e", O, SW, rx=3)
        s += rect(x + 2, top + 6 + y, 3, 50, "#a9a5b8")
        cap = path("M%s %s L%s %s" % (f(x - 2), f(top + y), f(x + w + 2), f(top + y - 1 - puff * 7)), stroke=O, sw=5)
        s += cap
    # cab (rear) and hood (front)
    s += path("M36 %s L40 %s Q42 %s 54 %s L118 %s Q126 %s 128 %s L132 %s L36 %sZ" % (
        f(122 + y), f(34 + y), f(22 + y), f(22 + y), f(22 + y), f(22 + y), f(34 + y), f(122 + y), f(122 + y)), TB, O, SW)
    s += path("M50 %s L54 %s L114 %s L118 %s Z" % (f(82 + y), f(36 + y), f(36 + y), f(82 + y)), "#bfe6f5", O, SW)   # cab window
    s += path("M60 %s L74 %s M86 %s L104 %s" % (f(72 + y), f(46 + y), f(74 + y), f(42 + y)), stroke="#ffffff", sw=4)
    s += rect(30, 16 + y, 108, 12, dark(TB, 0.3), O, SW, rx=5)     # roof
    s += rect(124, 78 + y, 128, 60, TB, O, SW, rx=10)           # hood
    s += path("M132 %s L244 %s" % (f(90 + y), f(90 + y)), stroke=light(TB, 0.35), sw=4)
    for k in range(4):
        s += rect(226 - k * 13, 100 + y, 7, 26, TB2, rx=3)         # grille slots
    s += rect(246, 96 + y, 18, 34, "#5b5566", O, SW, rx=4)      # bumper / grille front
    s += circ(258, 88 + y, 8, "#fff1a0", O, 3)                  # headlight
    s += rect(36, 118 + y, 220, 18, TB2, O, SW, rx=6)            # chassis
    # hazard stripe on the chassis
    for k in range(8):
        s += path("M%d %s l10 0 l-8 12 l-10 0Z" % (150 + k * 14, f(121 + y)), YELLOW if k % 2 == 0 else O)
    # fenders (arcs just outside the wheels)
    s += path("M20 %s A60 60 0 0 1 136 %s" % (f(142 + y), f(142 + y)), stroke=O, sw=14, cap="butt")
    s += path("M20 %s A60 60 0 0 1 136 %s" % (f(142 + y), f(142 + y)), stroke=YELLOW, sw=7, cap="butt")
    s += path("M180 %s A40 40 0 0 1 256 %s" % (f(160 + y), f(160 + y)), stroke=O, sw=12, cap="butt")
    s += path("M180 %s A40 40 0 0 1 256 %s" % (f(160 + y), f(160 + y)), stroke=YELLOW, sw=6, cap="butt")
    return svg(280, 200, s)

def tractors():
    write("hazards/tractor_idle_0.svg", tractor(0, 0))
    write("hazards/tractor_move_0.svg", tractor(0, 1))
    write("hazards/tractor_move_1.svg", tractor(3, 0))
    write("hazards/tractor_wheel_big.svg", wheel(52, YELLOW))
    write("hazards/tractor_wheel_small.svg", wheel(32, YELLOW))

# ---------------------------------------------------------------- smoke, chimney
def puff(seed, col="#b6b1c4", hi="#dedae8", w=100):
    import random
    rnd = random.Random(seed)
    c = w / 2
    bl = []
    for i in range(6):
        a = math.radians(i * 60 + rnd.uniform(-15, 15))
        rr = rnd.uniform(0.2, 0.28) * w
        d = w * 0.22
        bl.append((c + d * math.cos(a), c + d * math.sin(a), rr))
    s = ""
    for (x, y, r) in bl: s += circ(x, y, r + 2, O)
    s += circ(c, c, w * 0.26, O)
    for (x, y, r) in bl: s += circ(x, y, r - 2, col)
    s += circ(c, c, w * 0.25, col)
    for (x, y, r) in bl[3:5]: s += circ(x - 3, y - 4, r * 0.55, hi)
    s += circ(c - 6, c - 8, w * 0.13, hi)
    return svg(w, w, s)

def chimney(stage=0):
    """Brick chimney 80x130, bottom edge sits on the roof; smoke point at (40, 6)."""
    sq = (0, 1, -1)[stage]           # 0 idle, 1 squash, 2 stretch
    top = 24 + sq * 5
    s = ""
    s += rect(14, top + 10, 52, 128 - top - 10, "#c8553d", O, SW)
    for r, yy in enumerate(range(int(top) + 22, 124, 14)):
        off = 0 if r % 2 == 0 else 13
        s += path("M18 %d L62 %d" % (yy, yy), stroke=dark("#c8553d", 0.25), sw=2.5)
        for x in range(22 + off, 62, 26):
            s += path("M%d %d l0 -14" % (x, yy), stroke=dark("#c8553d", 0.25), sw=2.5)
    s += rect(14, top + 10, 10, 128 - top - 10, light("#c8553d", 0.2))
    s += rect(14, top + 10, 52, 128 - top - 10, "none", O, SW)
    s += rect(6, top - 4, 68, 16, "#5b5566", O, SW, rx=4)       # cap
    s += rect(12, top - 1, 56, 4, "#8a859a")
    s += ell(40, top - 4, 20, 4 + stage * 1.5, "#2b2233")        # soot opening
    s += rect(14, top + 14, 52, 6, RED)                          # warning band under the cap
    return svg(80, 130, s)

def smoke():
    for i in range(3):
        write("hazards/smoke_%d.svg" % i, puff(11 + i * 7))
        write("hazards/smoke_tractor_%d.svg" % i, puff(31 + i * 5, "#8f8a9e", "#b9b4c6", 80))
    write("hazards/chimney_0.svg", chimney(0))
    write("hazards/chimney_shoot_0.svg", chimney(1))
    write("hazards/chimney_shoot_1.svg", chimney(2))

# ---------------------------------------------------------------- crate, fence, boxes, concrete
WOOD, WOOD2 = "#c98a4b", "#9b6232"

def tnt():
    s = rect(4, 6, 92, 90, WOOD, O, SW, rx=6)
    s += rect(12, 22, 76, 58, RED, O, SW, rx=4)
    for k in range(-1, 9):   # yellow and dark warning stripes, top and bottom bands
        for y0 in (8, 80):
            x = 4 + k * 12
            s += path("M%d %d l8 0 l-6 14 l-8 0Z" % (x + 6, y0, ), YELLOW if k % 2 else O)
    s += rect(4, 6, 92, 90, "none", O, SW, rx=6)
    s += path("M8 22 L92 22 M8 80 L92 80", stroke=O, sw=3)
    # bomb icon
    s += circ(48, 54, 16, O) + circ(43, 49, 4, "#6a6478")
    s += rect(52, 34, 10, 8, O, rx=2, extra=' transform="rotate(35 57 38)"')
    s += path("M60 36 Q66 28 72 32", stroke="#f4dcb8", sw=3)
    s += poly(star_pts(74, 30, 8, 3, 5, -90), YELLOW, O, 2)
    s += circ(22, 40, 2.5, "#ffffff") + circ(78, 68, 2.5, "#ffffff")
    return svg(100, 100, s)

def shard(w, h, col, seed):
    import random
    rnd = random.Random(seed)
    pts = [(2, 3), (w * 0.5, rnd.uniform(0, 4)), (w - 2, 2), (w - rnd.uniform(2, 6), h * 0.6), (w * 0.7, h - 2), (w * 0.3, h - rnd.uniform(2, 8)), (3, h * 0.5)]
    s = poly(pts, col, O, 3)
    s += path("M%s %s L%s %s" % (f(w * 0.2), f(h * 0.35), f(w * 0.8), f(h * 0.4)), stroke=dark(col, 0.25), sw=2)
    return svg(int(w), int(h), s)

def picket(x, col=WOOD, tilt=0, top_red=True, h=96, y=16):
    s = path("M%s %s L%s %s L%s %s L%s %s L%s %sZ" % (f(x), f(y + h), f(x), f(y + 12), f(x + 11), f(y), f(x + 22), f(y + 12), f(x + 22), f(y + h)), col, O, SW)
    if top_red:
        s += path("M%s %s L%s %s L%s %s L%s %s L%s %sZ" % (f(x + 2), f(y + 20), f(x + 2), f(y + 13), f(x + 11), f(y + 3), f(x + 20), f(y + 13), f(x + 20), f(y + 20)), ORANGE)
        s += path("M%s %s L%s %s" % (f(x + 2), f(y + 20), f(x + 20), f(y + 20)), stroke=RED, sw=4, cap="butt")
    s += path("M%s %s L%s %s" % (f(x + 6), f(y + 26), f(x + 6), f(y + h - 6)), stroke=light(col, 0.3), sw=3)
    return g(s, "rotate(%s %s %s)" % (f(tilt), f(x + 11), f(y + h))) if tilt else s

def fence(stage):
    """Wooden fence 160x120, bottom edge on the roof."""
    xs = (10, 48, 86, 124)
    s = ""
    if stage == 0:
        for x in xs: s += picket(x)
        for y in (44, 82):
            s += rect(4, y, 152, 14, WOOD2, O, SW, rx=4)
            s += path("M10 %d L150 %d" % (y + 4, y + 4), stroke=light(WOOD2, 0.3), sw=2.5)
    elif stage == 1:   # cracking: rails snapped in the middle, pickets lean
        for x, t in zip(xs, (-8, -14, 12, 6)): s += picket(x, tilt=t)
        for y, a in ((44, 10), (82, -8)):
            s += g(rect(4, y, 74, 14, WOOD2, O, SW, rx=4), "rotate(%d 6 %d)" % (a, y + 7))
            s += g(rect(82, y, 74, 14, WOOD2, O, SW, rx=4), "rotate(%d 154 %d)" % (-a, y + 7))
        s += poly(star_pts(80, 58, 16, 6, 6, 0), YELLOW, O, 3)
    elif stage == 2:   # flying apart
        for x, t, dy in zip(xs, (-40, -22, 28, 50), (-10, -24, -20, -6)):
            s += g(picket(x, tilt=t), "translate(%d %d)" % ((x - 80) * 0.3, dy))
        s += g(rect(0, 0, 60, 12, WOOD2, O, SW, rx=4), "translate(10 20) rotate(-25)")
        s += g(rect(0, 0, 60, 12, WOOD2, O, SW, rx=4), "translate(100 70) rotate(20)")
    else:              # stubs left standing
        for x in xs:
            s += path("M%s 112 L%s 92 L%s 86 L%s 95 L%s 88 L%s 112Z" % (f(x), f(x), f(x + 7), f(x + 12), f(x + 22), f(x + 22)), WOOD, O, SW)
    return svg(160, 120, s)

def fence_pieces():
    write("hazards/fence_piece_0.svg", svg(30, 110, picket(4, y=8, h=98)))
    write("hazards/fence_piece_1.svg", svg(84, 22, rect(4, 4, 76, 14, WOOD2, O, SW, rx=4) + path("M12 8 L70 8", stroke=light(WOOD2, 0.3), sw=2.5)))
    for i in range(3):
        write("hazards/tnt_piece_%d.svg" % i, shard((44, 36, 28)[i], (30, 40, 22)[i], (WOOD, RED, WOOD2)[i], 5 + i))

def box_small():
    c = "#d9a86a"
    s = rect(5, 8, 90, 86, c, O, 6, rx=5)
    s += rect(5, 8, 90, 22, dark(c, 0.12), O, 6, rx=5)             # lid flap
    s += rect(40, 8, 20, 86, "#f0d39a")                             # tape
    s += rect(40, 8, 20, 86, "none", O, 4)
    s += rect(5, 8, 90, 86, "none", O, 6, rx=5)
    s += path("M18 50 L18 80 M12 58 L18 50 L24 58", stroke=RED, sw=5)  # this-way-up arrows
    s += path("M80 50 L80 80 M74 58 L80 50 L86 58", stroke=RED, sw=5)
    return svg(100, 100, s)

def box_large():
    s = rect(4, 4, 92, 92, WOOD, O, SW, rx=4)
    for y in (28, 52, 76): s += path("M8 %d L92 %d" % (y, y), stroke=WOOD2, sw=3)
    s += path("M14 86 L86 14", stroke=O, sw=14) + path("M14 86 L86 14", stroke=light(WOOD, 0.2), sw=8)
    s += rect(4, 4, 92, 92, "none", O, SW, rx=4)
    s += rect(10, 10, 80, 80, "none", WOOD2, 4, rx=2)
    for (x, y) in ((12, 12), (88, 12), (12, 88), (88, 88)): s += circ(x, y, 3.5, "#5b5566")
    s += path("M12 10 L40 10", stroke=light(WOOD, 0.45), sw=4)
    return svg(100, 100, s)

def beton():
    c = "#a7a5b3"
    s = rect(3, 3, 94, 94, c, O, SW, rx=6)
    s += rect(7, 70, 86, 22, dark(c, 0.14), rx=4)
    s += rect(7, 7, 86, 10, light(c, 0.3), rx=4)
    s += path("M30 20 L38 36 L32 46 M70 58 L62 66 L66 76", stroke=dark(c, 0.35), sw=3)
    for (x, y) in ((20, 30), (76, 26), (50, 60), (24, 78)): s += circ(x, y, 3, dark(c, 0.22))
    for k in range(7):   # yellow and dark stripe along the top edge
        s += path("M%d 3 l10 0 l-8 11 l-10 0Z" % (10 + k * 13), YELLOW if k % 2 == 0 else O)
    s += rect(3, 3, 94, 94, "none", O, SW, rx=6)
    return svg(100, 100, s)

# ---------------------------------------------------------------- hanging burger rope
ROPE, ROPE2 = "#d8b07a", "#a57a45"

def rope_d(x, y0, y1):
    s = rect(x - 5, y0, 10, y1 - y0, ROPE, O, 3.5)
    d = ""
    for y in range(int(y0) + 4, int(y1) - 2, 10): d += "M%s %d l8 6" % (f(x - 4), y)
    return s + path(d, stroke=ROPE2, sw=2.5)

def frayed(x, y, down=True):
    k = 1 if down else -1
    return path("M%s %s l-1 %s M%s %s l0 %s M%s %s l1 %s" % (f(x - 4), f(y), f(9 * k), f(x), f(y), f(12 * k), f(x + 4), f(y), f(9 * k)), stroke=ROPE2, sw=3)

def hook():
    s = rect(4, 2, 52, 14, "#5b5566", O, SW, rx=5)          # bracket
    s += circ(30, 26, 9, "none", O, 7) + circ(30, 26, 9, "none", "#8a859a", 3)
    return s

def rope_frames():
    """60x300: anchor at the top centre (30, 0); the burger hangs at the bottom (30, 300)."""
    s0 = hook() + rope_d(30, 34, 292) + rect(20, 284, 20, 12, ROPE2, O, 3, rx=4)
    s1 = hook() + rope_d(30, 34, 140) + frayed(30, 140) + g(rope_d(30, 168, 292) + frayed(30, 168, False), "rotate(6 30 292)")
    s1 += poly(star_pts(30, 154, 12, 5, 5, -90), YELLOW, O, 2.5)
    s2 = hook() + g(rope_d(30, 34, 110) + frayed(30, 110), "rotate(-12 30 34)")
    write("hazards/rope_fallrop_0.svg", svg(60, 300, s0))
    write("hazards/rope_fallrop_1.svg", svg(60, 300, s1))
    write("hazards/rope_fallrop_2.svg", svg(60, 300, s2))
    write("hazards/rope_segment.svg", svg(20, 100, rope_d(10, 0, 100)))
    write("hazards/rope_hook.svg", svg(60, 40, hook()))
    write("hazards/rope_knot.svg", svg(40, 24, rect(4, 4, 32, 16, ROPE2, O, 3.5, rx=6) + path("M14 6 L14 18 M26 6 L26 18", stroke=ROPE, sw=3)))

if __name__ == "__main__":
    birds(); dogs(); tractors(); smoke()
    write("hazards/tnt.svg", tnt())
    for i in range(4): write(("hazards/fence.svg" if i == 0 else "hazards/fence_break_%d.svg" % (i - 1)), fence(i))
    fence_pieces()
    write("hazards/box_small.svg", box_small())
    write("hazards/box_large.svg", box_large())
    write("hazards/beton.svg", beton())
    rope_frames()
