#!/usr/bin/env python3
"""Writes the stage chunks (content/templates/stages/*.json), their pieces and their index.

Every chunk is one template whose root the stage generator places at (block x, -5, 2). The
chunks are authored here as code: the special chunks by hand, the ordinary ones from a
seeded skyline recipe per difficulty. The result depends on nothing but this script, its
layout module and the hero's values in tools/scenes/hero.py.

The chunks hold only what this script writes (roofs, dead zones, obstacles, burgers, the
jet, the gate, the sky changer); the back houses, hazards and power-ups are added by the
placers that tools/regen.py runs after it. tools/stages/index.json (the generator's
authored lists by field name, which tools/scenes/world.py puts into the game scene) is
written too. Whether every chunk can be flown through is proved by the game itself:
`roofhop --validate-content` searches a flight through each with the real physics and
hazards.

Run: python3 tools/regen.py     (this script alone leaves the chunks without their hazards)
"""
import json
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))

import layout  # noqa: E402
from layout import OBSTACLES, ROOF_W, Chunk, r2  # noqa: E402
from scenes import hero as scene_hero  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "content", "templates", "stages")
# The index lives beside the scripts, not under content/templates: every .json file there is
# loaded as a template (and --validate-content would reject an index as one).
INDEX = os.path.join(HERE, "index.json")


def hero_values():
    """The hero's values the burger paths follow: those of the game scene's hero."""
    h = {}
    for c in scene_hero.hero()["components"]:
        if c["type"] == "RigidBody2D":
            h["gravityScale"] = c.get("gravityScale", 1.0)
        if c["type"] == "MyPlayer":
            h["Velocity"] = c["Velocity"]
            h["DirectionVelocity"] = c["DirectionVelocity"]
    return h


HERO = hero_values()
layout.G = 9.81 * HERO["gravityScale"]

# The draw each recipe chunk uses (seed + draw x 1009; absent: draw 0). These are the first
# draws that a flight search of the chunks' geometry found flyable from all of 30 entry
# states (heights -1.6 to 3.6, forward speeds 1 and 3.2, vertical speeds -4 to 4) with
# the hero's gravity scale 2.8 and 2.2; an edited recipe may need another draw
# (`roofhop --validate-content` says which chunks it cannot fly through).
DRAWS = {"First7b": 1, "Stage1A": 1, "Stage2A": 1, "Stage3A": 1, "Stage5B": 1}

# Burgers left out of a chunk, by position (x, world y): that search found no flight that
# takes them (the ends of arcs that run into a roof). A chunk whose burgers no longer include
# one of these has changed: the generator stops, and the list wants a fresh look.
UNREACHED = {
    "StageEmpty": [(4.01, -3.14)],
    "First4b": [(4.22, -2.5)],
    "First6": [(4.04, -2.4)],
    "Stage1A": [(0.83, -3.09)],
    "Stage1D": [(2.2, -2.66)],
    "Stage3B": [(1.04, -3.01)],
    "Stage5A": [(0.06, -1.77)],
    "PreTurbo": [(0.63, -1.84), (0.81, -2.64), (5.4, -1.42), (6.1, -1.39), (6.51, -2.08),
                 (6.77, -2.85)],
    "SkyChange": [(-7.23, -3.25), (-1.19, -3.04)],
}


def leave_out_unreached(c):
    drop = UNREACHED.get(c.name, [])
    missing = [p for p in drop if p not in [(x, y) for x, y, big in c.burgers]]
    if missing:
        raise SystemExit("%s: no burger at %s to leave out; look at UNREACHED again" %
                         (c.name, missing))
    c.burgers = [b for b in c.burgers if (b[0], b[1]) not in drop]


# ---------------------------------------------------------------------------- recipe chunks
# Difficulty recipes. gaps: count range; gap_w: width range; step: largest change of roof
# height between neighbours; tops: roof height range; obst: obstacle count range; okinds:
# obstacle kinds; otop: highest obstacle top (world y); kinds: roof kind weights (c is the
# short 3-unit roof: more of them means fewer safe places to bounce).
FIRST = [
    dict(gaps=(0, 0), gap_w=(0, 0), step=0.2, tops=(-3.0, -2.2), obst=(0, 0)),
    dict(gaps=(0, 0), gap_w=(0, 0), step=0.3, tops=(-3.0, -2.0), obst=(0, 0)),
    dict(gaps=(0, 0), gap_w=(0, 0), step=0.45, tops=(-3.0, -1.9), obst=(0, 0)),
    dict(gaps=(1, 1), gap_w=(1.0, 1.3), step=0.3, tops=(-3.0, -2.0), obst=(0, 0)),
    dict(gaps=(1, 1), gap_w=(1.2, 1.6), step=0.35, tops=(-3.0, -2.0), obst=(0, 0)),
    dict(gaps=(1, 1), gap_w=(1.4, 1.8), step=0.4, tops=(-3.0, -1.9), obst=(0, 0)),
    dict(gaps=(1, 2), gap_w=(1.4, 1.9), step=0.4, tops=(-3.0, -1.9), obst=(0, 0)),
    dict(gaps=(2, 2), gap_w=(1.5, 2.0), step=0.5, tops=(-3.1, -1.8), obst=(0, 0)),
    dict(gaps=(1, 2), gap_w=(1.6, 2.1), step=0.5, tops=(-3.1, -1.8), obst=(1, 1),
         okinds=("chimney_short",), otop=-0.9),
]
for r in FIRST:
    r.setdefault("kinds", {"a": 3, "b": 3, "c": 1})
    r.setdefault("okinds", ())
    r.setdefault("otop", -1)
    r.setdefault("high_row", 0.0)

STAGES = {
    1: dict(gaps=(1, 2), gap_w=(1.7, 2.4), step=0.55, tops=(-3.2, -1.8), obst=(0, 1),
            okinds=("chimney_short",), otop=-0.6, kinds={"a": 3, "b": 3, "c": 1.5},
            high_row=0.2),
    2: dict(gaps=(2, 2), gap_w=(2.0, 2.8), step=0.75, tops=(-3.3, -1.5), obst=(1, 1),
            okinds=("chimney_short", "chimney_tall"), otop=0.0,
            kinds={"a": 3, "b": 2.5, "c": 2}, high_row=0.3),
    3: dict(gaps=(2, 3), gap_w=(2.3, 3.1), step=0.95, tops=(-3.4, -1.2), obst=(1, 2),
            okinds=("chimney_short", "chimney_tall", "antenna"), otop=0.6,
            kinds={"a": 3, "b": 2, "c": 2.5}, high_row=0.4),
    4: dict(gaps=(2, 3), gap_w=(2.6, 3.5), step=1.15, tops=(-3.5, -0.8), obst=(2, 2),
            okinds=("chimney_tall", "antenna", "tank"), otop=1.2,
            kinds={"a": 3, "b": 1.5, "c": 3}, high_row=0.5),
    5: dict(gaps=(2, 3), gap_w=(3.0, 3.9), step=1.4, tops=(-3.5, -0.4), obst=(2, 3),
            okinds=("chimney_tall", "antenna", "tank", "antenna_tall"), otop=1.8,
            kinds={"a": 3, "b": 1, "c": 3.5}, high_row=0.6),
    6: dict(gaps=(2, 3), gap_w=(3.3, 4.6), step=1.7, tops=(-3.6, 0.0), obst=(3, 3),
            okinds=("chimney_tall", "antenna", "tank", "antenna_tall"), otop=2.3,
            kinds={"a": 3, "b": 0.5, "c": 4}, high_row=0.7),
}

# Variants inside one stage set: the same difficulty leaning on different things.
THEMES = {
    "A": dict(),                                       # the recipe as it stands
    "B": dict(gap_shift=0.3, obst_shift=-1),           # wider gaps, fewer obstacles
    "C": dict(gap_count=-1, obst_shift=+1),            # fewer gaps, more obstacles
    "D": dict(step_scale=1.3, gap_shift=-0.2),         # bigger steps, narrower gaps
}


def pick_kind(rng, weights):
    kinds = sorted(weights)
    return rng.choices(kinds, [weights[k] for k in kinds])[0]


def fits(k, w):
    return ROOF_W[k] * 0.8 - 1e-6 <= w <= ROOF_W[k] * 1.25 + 1e-6


def finish_roofs(rng, P, total, n_gaps):
    """Roof kinds and widths filling `total` units, at least n_gaps + 1 roofs, no kind twice
    in a row (the three kinds have three colours)."""
    kinds, widths = [], []
    while True:
        rem = r2(total - sum(widths))
        prev = kinds[-1] if kinds else None
        if len(widths) >= n_gaps:
            one = [k for k in "abc" if k != prev and fits(k, rem)]
            if one:
                k = rng.choice(one)
                return widths + [rem], kinds + [k]
            for k1 in rng.sample("abc", 3):
                if k1 == prev:
                    continue
                for k2 in rng.sample("abc", 3):
                    if k2 == k1:
                        continue
                    lo = max(ROOF_W[k1] * 0.8, rem - ROOF_W[k2] * 1.25)
                    hi = min(ROOF_W[k1] * 1.25, rem - ROOF_W[k2] * 0.8)
                    if lo <= hi:
                        w1 = r2(rng.uniform(lo, hi))
                        return widths + [w1, r2(rem - w1)], kinds + [k1, k2]
        if rem < 5.0:
            return None, None
        choices = {k: v for k, v in P["kinds"].items() if k != prev}
        k = pick_kind(rng, choices)
        w = r2(ROOF_W[k] * rng.uniform(0.88, 1.15))
        if rem - w < 2.4:
            return None, None
        kinds.append(k)
        widths.append(w)


def skyline(rng, c, P):
    span = c.x1 - c.x0
    n_gaps = rng.randint(*P["gaps"])
    while True:
        gws = [r2(rng.uniform(*P["gap_w"])) for _ in range(n_gaps)]
        if sum(gws) <= span - (n_gaps + 1) * 3.2:
            break
        n_gaps -= 1
    total = span - sum(gws)
    widths, kinds = finish_roofs(rng, P, total, n_gaps)
    if widths is None:
        return False
    slots = rng.sample(range(1, len(widths)), n_gaps) if n_gaps else []
    gap_after = dict(zip(sorted(slots), gws))
    tmin, tmax = P["tops"]
    tops = []
    for i in range(len(widths)):
        if i == 0:
            t = rng.choice([-3.0, -2.9, -2.8, -2.7, -2.6])
        elif i == len(widths) - 1:
            t = rng.choice([-2.6, -2.5, -2.4, -2.3, -2.2])
        else:
            t = tops[-1] + rng.uniform(-P["step"], P["step"])
            t = min(max(t, tmin), tmax)
        if i > 0 and (i not in gap_after) and abs(t - tops[-1]) < 0.15:
            # neighbours that touch show a step, so they read as two houses
            t = tops[-1] + (0.2 if (t < tops[-1] or t - 0.2 < tmin) and tops[-1] + 0.2 <= tmax
                            else -0.2)
        tops.append(round(t, 1))
    for i, (k, w, t) in enumerate(zip(kinds, widths, tops)):
        if i in gap_after:
            c.gap(gap_after[i])
        c.roof(k, t, w)
    # the float sums may leave a hair: make the last roof end at the edge exactly
    kind, x0, w, top = c.roofs[-1]
    c.roofs[-1] = (kind, x0, c.x1 - x0, top)
    return True


def place_obstacles(rng, c, P):
    n = rng.randint(*P["obst"])
    rs = sorted(c.roofs, key=lambda r: r[1])[1:]
    xs = []
    tries = 0
    while len(xs) < n and tries < 200:
        tries += 1
        unused = [k for k in P["okinds"] if k not in [o[0] for o in c.obstacles]]
        kind = rng.choice(unused if unused and tries < 100 else P["okinds"])
        ow, oh, _ = OBSTACLES[kind]
        cand = [r for r in rs if r[2] >= ow + 1.4 and r[3] + oh <= P["otop"] + 1e-6]
        if not cand:
            continue
        k, x0, w, top = rng.choice(cand)
        x = r2(rng.uniform(x0 + 0.7 + ow / 2, x0 + w - 0.7 - ow / 2))
        if any(abs(x - other) < 3.2 for other in xs) or x > c.x1 - 1.5 or x < c.x0 + 4:
            continue
        xs.append(x)
        c.obstacle(kind, x)


def place_burgers(rng, c, P):
    rs = sorted(c.roofs, key=lambda r: r[1])
    for ga, gb, ta, tb in c.gaps():
        y0 = max(ta, tb) + 0.9 + rng.uniform(0.0, 0.7)
        wide = gb - ga
        c.tap_arc(ga - 0.9, y0, 4 + (wide > 2.6), dt=0.13,
                  big_at=2 if wide > 2.2 and rng.random() < 0.6 else None)
        if wide > 2.8 and rng.random() < 0.5:
            # a big one low in the gap: worth a dive, not free
            c.burger((ga + gb) / 2, min(ta, tb) + 0.5, big=True)
    for kind, x0, w, top in rs[1:]:
        blocked = any(x0 - 0.5 <= ox <= x0 + 4.0 for k, ox, b in c.obstacles)
        if w >= 3.9 and not blocked and rng.random() < 0.6:
            c.bounce_arc(x0 + 0.7, 4, t0=0.12)
        elif w >= 3.5 and rng.random() < 0.6:
            y = top + rng.uniform(1.4, 2.2)
            c.line(x0 + 0.6, y, x0 + min(w, 4.5) - 0.6, y, 4)
    for kind, x, base in c.obstacles:
        ow, oh, _ = OBSTACLES[kind]
        otop = base + oh
        if otop + 1.4 < 4.0:
            c.line(x - 2.6, otop - 0.1, x - 1.0, otop + 0.8, 3)
            if rng.random() < 0.6:
                c.burger(x, otop + 1.35, big=True)
    if rng.random() < P["high_row"]:
        x = rng.uniform(c.x0 + 3, c.x1 - 5)
        c.line(x, 3.3, x + 2.4, 3.3, 4)
    clean_burgers(c)
    tries = 0
    while len(c.burgers) < 9 and tries < 12:
        # not enough to chase: a wave where there is room
        tries += 1
        x = rng.uniform(c.x0 + 2, c.x1 - 4)
        top = c.top_at(x)
        y = (top if top is not None else -2.6) + rng.uniform(1.0, 2.4)
        c.tap_arc(x, y, 5, big_at=2 if rng.random() < 0.3 else None)
        clean_burgers(c)


def clean_burgers(c):
    boxes = c.obstacle_boxes()
    kept = []
    for x, y, big in c.burgers:
        r = 0.5 if big else 0.34
        if y > 4.3 or x < c.x0 + 0.2 or x > c.x1 - 0.2:
            continue
        top = c.top_at(x)
        if top is not None and y < top + 0.55:
            continue
        if any(x0 - 0.45 - r < x < x1 + 0.45 + r and y0 - 0.45 - r < y < y1 + 0.45 + r
               for x0, x1, y0, y1 in boxes):
            continue
        half = 0.575 if big else 0.35       # half the drawn width
        if any((x - a) ** 2 + (y - b) ** 2 < (0.9 * (half + (0.575 if bg else 0.35))) ** 2
               for a, b, bg in kept):
            continue
        kept.append((x, y, big))
    c.burgers = kept


def recipe(name, seed, P, theme, label):
    P = dict(P)
    T = THEMES[theme]
    if "gap_shift" in T and P["gap_w"][1] > 0:
        P["gap_w"] = (P["gap_w"][0] + T["gap_shift"], P["gap_w"][1] + T["gap_shift"])
    if "gap_count" in T:
        P["gaps"] = (max(0, P["gaps"][0] + T["gap_count"]), max(0, P["gaps"][1] + T["gap_count"]))
    if "obst_shift" in T:
        P["obst"] = (max(0, P["obst"][0] + T["obst_shift"]), max(0, P["obst"][1] + T["obst_shift"]))
    if "step_scale" in T:
        P["step"] = P["step"] * T["step_scale"]
    rng = random.Random(seed)
    c = Chunk(name, label=label)
    if not skyline(rng, c, P):
        c.roofs = []
        return c
    place_obstacles(rng, c, P)
    place_burgers(rng, c, P)
    c.set_gate(-5.0)
    return c


# ---------------------------------------------------------------------------- hand-made chunks
def stage_empty():
    c = Chunk("StageEmpty", label="empty: the menu and the start of a run")
    c.roof("b", -2.6).roof("a", -2.3).roof("c", -2.5).roof("b", -2.4, 7.0)
    c.tap_arc(2.2, -1.3, 5)
    # A wide gate from x -4 to +10.6: the first empty chunk (block -10) already touches the
    # hero where it hangs at x 0 (so the second empty chunk is placed while the menu is up);
    # the second one (block 10) is entered from its left edge at x 6 in the world.
    c.set_gate(3.3)
    c.gate_w = 14.6
    c.notes.append("The gate spans x -4 .. +10.6 on purpose (see tools/stages/make_stages.py).")
    return c


def tractor_stage():
    c = Chunk("Tractor", blocks=2, label="tractor: a long flat stretch for a tractor to drive")
    c.roof("c", -2.8).gap(1.6).roof("a", -2.2)
    # the stretch: x -1.4 .. 20.6 at one height
    c.roof("b", -2.5).roof("a", -2.5).roof("c", -2.5).roof("b", -2.5, 5.8).roof("a", -2.5, 3.2)
    c.gap(2.0).roof("b", -2.4, 7.4)
    c.tap_arc(-7.9, -1.6, 4)
    c.line(3.0, 1.4, 8.0, 1.4, 7)
    c.tap_arc(9.0, 1.2, 5, big_at=2)
    c.line(14.0, 1.6, 18.0, 1.6, 6)
    c.tap_arc(19.6, -1.2, 5, big_at=2)
    c.set_gate(14.0)
    c.notes.append("The flat stretch is x -1.4 .. 20.6 (roof top local y 2.5): the tractor "
                   "goes on it; the burgers above it stay clear of a tractor up to 2 tall.")
    return c


def pre_turbo_stage():
    c = Chunk("PreTurbo", label="pre-turbo: the jet pick-up")
    c.roof("b", -2.7).roof("a", -2.4).gap(1.4).roof("c", -2.2).roof("b", -2.4, 5.6)
    c.line(-9.6, 0.4, -8.0, 0.4, 3)
    c.jet(-6.6, 0.4)
    # The jet comes before the gate, so the gate right after it places the turbo stage.
    c.set_gate(-4.6)
    c.tap_arc(-1.0, -0.8, 5, big_at=2)
    c.bounce_arc(5.0, 4)
    c.notes.append("The Jet pick-up at x -6.6 comes before the gate at -4.6: taking it makes "
                   "this gate place a turbo stage.")
    return c


def zigzag(c, x, y, up, x_end, spacing=1.3, big_every=4):
    """Burgers along the turbo's bounce between y -1.7 and 3.5 (2.9 x the tap speed), one
    every `spacing` units of the path, a big one at every fourth top."""
    vel, dvel, g = HERO["Velocity"], HERO["DirectionVelocity"], layout.G
    vx, vy = dvel * 1.6, vel * 2.9 * (1 if up else -1)
    since, peaks = spacing, 0
    dt = 1 / 600
    frame_t = 0.0
    while x < x_end:
        px, py = x, y
        vy -= g * dt
        x += vx * dt
        y += vy * dt
        frame_t += dt
        if frame_t >= 1 / 60:       # the drift is per frame
            frame_t -= 1 / 60
            if vx > 0.5:
                vx -= 0.02
        since += ((x - px) ** 2 + (y - py) ** 2) ** 0.5
        if y < -1.7:
            vy, vx = vel * 2.9, dvel * 1.6
        elif y > 3.5:
            vy, vx = -vel * 2.9, dvel * 1.6
            peaks += 1
            if peaks % big_every == 0 and x < x_end - 0.5:
                c.burger(x + 0.2, y - 0.1, big=True)
                since = 0.0
                continue
        if since >= spacing and -1.5 <= y <= 3.4:
            c.burger(x, y)
            since = 0.0


def turbo_stage(name, variant):
    c = Chunk(name, blocks=2, label="turbo: wide open after a jet pick-up")
    if variant == 1:
        c.roof("b", -2.8).roof("b", -3.0).roof("a", -2.9).gap(2.4).roof("b", -3.1)
        c.roof("a", -3.2).gap(2.2).roof("b", -2.8).roof("a", -2.5, 3.4)
        zigzag(c, -9.5, -1.6, True, 29.0)
    else:
        c.roof("a", -2.7).roof("b", -3.0).gap(2.6).roof("b", -2.9).roof("b", -3.2)
        c.roof("a", -3.0, 4.4).gap(2.0).roof("b", -2.9, 5.4).roof("a", -2.4, 3.6)
        zigzag(c, -9.5, 3.4, False, 29.0)
    clean_burgers(c)
    c.set_gate(14.0)
    c.notes.append("No obstacles on purpose: a turbo or jet flight crosses it at speed.")
    return c


def sky_change_stage():
    c = Chunk("SkyChange", label="sky change")
    c.roof("b", -2.8).roof("a", -2.4).gap(1.5).roof("a", -2.0).roof("a", -2.4, 4.5)
    c.bounce_arc(-9.0, 4)
    c.tap_arc(-3.0, -1.2, 5, big_at=2)
    c.line(2.0, 1.6, 5.0, 2.6, 4)
    c.sky_changer(1.0)
    c.set_gate(-5.0)
    return c


# ---------------------------------------------------------------------------- the whole set
def draw(name, P, theme, label, seed):
    c = recipe(name, seed + DRAWS.get(name, 0) * 1009, P, theme, label)
    bad = c.problems()
    if bad:
        raise SystemExit("%s: %s" % (name, "; ".join(bad)))
    return c


def all_chunks():
    empty = [stage_empty()]
    plans = []
    for i, P in enumerate(FIRST):
        plans.append(("First%d" % i, P, "A", "opening %d of 9" % (i + 1), 100 + i))
        if i >= 3:
            plans.append(("First%db" % i, P, "A", "opening %d of 9" % (i + 1), 500 + i))
    for n in range(1, 7):
        for t in "ABCD":
            plans.append(("Stage%d%s" % (n, t), STAGES[n], t, "stage %d, variant %s" % (n, t),
                          1000 * n + ord(t)))
    drawn = {plan[0]: draw(*plan) for plan in plans}
    first = []
    for i in range(len(FIRST)):
        first.append([drawn[n] for n in ("First%d" % i, "First%db" % i) if n in drawn])
    stages = [[drawn["Stage%d%s" % (n, t)] for t in "ABCD"] for n in range(1, 7)]
    special = dict(tractor=tractor_stage(), pre=pre_turbo_stage(),
                   turbo=[turbo_stage("Turbo1", 1), turbo_stage("Turbo2", 2)],
                   sky=sky_change_stage())
    return empty, first, stages, special


def world_templates():
    """The pieces the chunks are made of (content/templates/world, items/jet_pickup)."""
    world = os.path.join(ROOT, "content", "templates", "world")
    items = os.path.join(ROOT, "content", "templates", "items")
    out = {}
    for kind, w in ROOF_W.items():
        # The collider covers the roof and the wall below it (7 units): a building is solid
        # down to the street, so a hero in a gap meets a wall, never the space under a roof.
        # Roof and wall draw through the shared house materials (content/art/materials.json),
        # so every style and the time of day recolour the whole town.
        out[os.path.join(world, "roof_%s.json" % kind)] = {
            "name": "Roof" + kind.upper(), "tag": "Ground", "layer": 8,
            "components": [
                {"type": "SpriteRenderer", "order": 0, "material": "house_roof_" + kind},
                {"type": "Collider2D", "shape": "box", "size": [w, 7], "offset": [0, -2],
                 "friction": 0}],
            "children": [
                {"name": "Wall", "position": [0, -3.5, 0.01],
                 "components": [{"type": "SpriteRenderer", "size": [w, 4],
                                 "material": "house_wall"}]}]}
    for kind, (w, h, boxes) in OBSTACLES.items():
        cols = [{"type": "Collider2D", "shape": "box", "size": [bw, bh], "offset": [ox, oy]}
                for bw, bh, ox, oy in boxes]
        e = {"name": "Obstacle", "tag": "Obstacle", "layer": 9,
             "comment": "A solid rooftop piece that ends a flight on touch; the sprite's "
                        "bottom edge stands on the roof (the root is its centre).",
             "components": [{"type": "SpriteRenderer", "sprite": "world/obstacle_" + kind,
                             "size": [w, h], "order": 2}, cols[0]]}
        if len(cols) > 1:
            e["children"] = [{"name": "Part%d" % i, "tag": "Obstacle", "layer": 9,
                              "components": [col]} for i, col in enumerate(cols[1:], 1)]
        out[os.path.join(world, "obstacle_%s.json" % kind)] = e
    for name, tag, height, comment in (
            ("pass_gate", "Pass", 60, "A tall trigger across the whole flight path and far "
             "above it, so a hero carried high by a jet still builds the next chunk."),
            ("sky_changer", "SkyChanger", 16,
             "A tall trigger across the whole flight path (16 units high).")):
        out[os.path.join(world, name + ".json")] = {
            "name": tag, "tag": tag, "layer": 13, "comment": comment,
            "components": [{"type": "Collider2D", "shape": "box", "size": [0.6, height],
                            "trigger": True}]}
    out[os.path.join(world, "dead_zone.json")] = {
        "name": "DeadZone", "tag": "DeadZone", "layer": 9,
        "components": [{"type": "Collider2D", "shape": "box", "size": [4, 1], "trigger": True}]}
    out[os.path.join(items, "burger.json")] = {
        "name": "Burger", "tag": "Burgar", "layer": 13,
        "components": [
            {"type": "SpriteRenderer", "sprite": "world/burger", "size": [0.7, 0.63], "order": 5},
            {"type": "Collider2D", "shape": "circle", "radius": 0.34, "trigger": True}]}
    out[os.path.join(items, "burger_big.json")] = {
        "name": "BurgerBig", "tag": "BurgarBig", "layer": 13,
        "components": [
            {"type": "SpriteRenderer", "sprite": "world/burger_big", "size": [1.15, 1.03],
             "order": 5},
            {"type": "Collider2D", "shape": "circle", "radius": 0.5, "trigger": True}]}
    out[os.path.join(items, "jet_pickup.json")] = {
        "name": "JetPickup", "tag": "Jet", "layer": 13,
        "components": [
            {"type": "SpriteRenderer", "sprite": "world/jet_pickup", "size": [1.1, 1.1],
             "order": 6},
            {"type": "Collider2D", "shape": "circle", "radius": 0.5, "trigger": True}]}
    for path, e in out.items():
        with open(path, "w") as fh:
            json.dump(e, fh, indent=1)
            fh.write("\n")


def main():
    world_templates()
    empty, first, stages, special = all_chunks()
    chunks = (empty + [c for alts in first for c in alts] + [c for s in stages for c in s] +
              [special["tractor"], special["pre"]] + special["turbo"] + [special["sky"]])
    bad = [(c.name, p) for c in chunks for p in c.problems()]
    if bad:
        raise SystemExit("\n".join("%s: %s" % b for b in bad))
    for c in chunks:
        leave_out_unreached(c)
    os.makedirs(OUT, exist_ok=True)
    for f in sorted(os.listdir(OUT)):
        if f.endswith(".json"):
            os.remove(os.path.join(OUT, f))
    for c in chunks:
        with open(os.path.join(OUT, c.name + ".json"), "w") as fh:
            json.dump(c.template(), fh, indent=1)
            fh.write("\n")
    t = lambda c: "stages/" + c.name
    index = {
        "StageEmpty": [t(c) for c in empty],
        "FirstStage": [{"StageName": "Opening %d" % (i + 1), "StagePrefabs": [t(c) for c in alts]}
                       for i, alts in enumerate(first)],
        "Stages": [{"StageName": "Stage %d" % (n + 1), "StagePrefabs": [t(c) for c in s]}
                   for n, s in enumerate(stages)],
        "TractorStage": t(special["tractor"]),
        "PreTurboStage": t(special["pre"]),
        "TurboStage": [t(c) for c in special["turbo"]],
        "SkyChangeStage": t(special["sky"]),
    }
    with open(INDEX, "w") as fh:
        json.dump(index, fh, indent=1)
        fh.write("\n")
    for c in chunks:
        print("%-12s %-44s roofs %2d gaps %d obstacles %d burgers %2d" %
              (c.name, c.label, len(c.roofs), len(c.gaps()), len(c.obstacles), len(c.burgers)))


if __name__ == "__main__":
    main()
