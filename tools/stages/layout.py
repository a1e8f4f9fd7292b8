"""Building blocks of the stage chunks: roofs, gaps, obstacles, burgers, gates.

A chunk is authored in chunk coordinates: x around the chunk root (-10 ... +10 for one
block, -10 ... +30 for two), y in world units (the generator places every chunk root at
y = -5, so a child's local y is its world y + 5). A chunk knows how to write itself as a
template (content/templates/stages/NAME.json).
"""
import math

ROOF_W = {"a": 4.0, "b": 6.0, "c": 3.0}   # width of each roof template at scale 1
ROOF_H = 3.0                               # the roof sprite; the wall hangs 4 more below
ROOT_Y = -5.0                              # world y of every chunk root
HERO_R = 0.4

# Obstacle templates: width, height (sprite), and their solid boxes (w, h, offset x, offset y
# from the sprite centre).
OBSTACLES = {
    "chimney_short": (1.0, 1.4, [(0.86, 1.34, 0.0, -0.01)]),
    "chimney_tall": (1.0, 2.1, [(0.86, 2.04, 0.0, -0.01)]),
    "antenna": (1.4, 2.8, [(1.16, 0.96, 0.0, 0.13), (0.24, 2.7, 0.0, 0.03)]),
    "antenna_tall": (1.4, 3.6, [(1.17, 1.17, 0.0, 0.185), (0.24, 3.46, 0.0, 0.03)]),
    "tank": (2.0, 2.7, [(1.8, 2.62, 0.0, 0.0)]),
}

SPACING = 0.8   # burgers along a line or an arc
G = 9.81 * 2.2   # gravity of the burger paths: make_stages.py sets it from the hero


def r2(v):
    return round(v + 0.0, 2)


class Chunk:
    def __init__(self, name, blocks=1, label=""):
        self.name = name
        self.blocks = blocks
        self.x0 = -10.0
        self.x1 = 10.0 + 20.0 * (blocks - 1)
        self.label = label
        self.roofs = []       # (kind, x0, width, top)
        self.obstacles = []   # (kind, x, base)
        self.burgers = []     # (x, y, big)
        self.jets = []        # (x, y)
        self.gate = None      # (x, x_left_of_trigger, width)
        self.gate_w = 0.6
        self.sky = None
        self.cursor = self.x0
        self.notes = []

    # ------------------------------------------------------------------ terrain
    def roof(self, kind, top, width=None):
        w = ROOF_W[kind] if width is None else width
        s = w / ROOF_W[kind]
        assert 0.79 <= s <= 1.26, (self.name, kind, w)
        self.roofs.append((kind, self.cursor, w, top))
        self.cursor += w
        return self

    def gap(self, w):
        self.cursor += w
        return self

    def gaps(self):
        out = []
        rs = sorted(self.roofs, key=lambda r: r[1])
        for a, b in zip(rs, rs[1:]):
            ax1 = a[1] + a[2]
            if b[1] - ax1 > 1e-6:
                out.append((ax1, b[1], a[3], b[3]))
        return out

    def roof_at(self, x):
        for r in self.roofs:
            if r[1] - 1e-6 <= x <= r[1] + r[2] + 1e-6:
                return r
        return None

    def top_at(self, x):
        r = self.roof_at(x)
        return r[3] if r else None

    # ------------------------------------------------------------------ pieces
    def obstacle(self, kind, x, base=None):
        if base is None:
            base = self.top_at(x)
        assert base is not None, (self.name, "obstacle off the roofs", x)
        self.obstacles.append((kind, x, base))
        return self

    def obstacle_boxes(self):
        out = []
        for kind, x, base in self.obstacles:
            w, h, boxes = OBSTACLES[kind]
            cy = base + h / 2
            for bw, bh, ox, oy in boxes:
                out.append((x + ox - bw / 2, x + ox + bw / 2, cy + oy - bh / 2, cy + oy + bh / 2))
        return out

    def burger(self, x, y, big=False):
        self.burgers.append((r2(x), r2(y), bool(big)))
        return self

    def line(self, xa, ya, xb, yb, n, big_last=False):
        """n burgers on a straight line, at least SPACING apart (fewer if it is short)."""
        length = math.hypot(xb - xa, yb - ya)
        n = max(1, min(n, int(length / SPACING) + 1))
        for i in range(n):
            t = i / (n - 1) if n > 1 else 0
            self.burger(xa + (xb - xa) * t, ya + (yb - ya) * t, big_last and i == n - 1)
        return self

    def tap_arc(self, x, y, n, dt=None, t0=0.1, big_at=None, vx=3.2, vy=6.0):
        """n burgers along the path of one tap made at (x, y), SPACING apart along the path,
        the first t0 seconds after the tap."""
        t, px, py = 0.0, x, y
        placed, since = 0, SPACING
        while placed < n and t < 3:
            t += 0.005
            nx = x + vx * t - 0.6 * t * t
            ny = y + vy * t - G / 2 * t * t
            since += math.hypot(nx - px, ny - py)
            px, py = nx, ny
            if t >= t0 and since >= SPACING:
                self.burger(nx, ny, big_at == placed)
                placed += 1
                since = 0.0
        return self

    def bounce_arc(self, x, n, t0=0.12, big_at=None):
        """Burgers along the bounce off the roof at x."""
        top = self.top_at(x)
        return self.tap_arc(x, top + HERO_R, n, t0=t0, big_at=big_at, vx=3.4, vy=6.5)

    def jet(self, x, y):
        self.jets.append((x, y))
        return self

    def set_gate(self, x):
        self.gate = x
        return self

    def sky_changer(self, x):
        self.sky = x
        return self

    # ------------------------------------------------------------------ checks
    def problems(self):
        p = []
        rs = sorted(self.roofs, key=lambda r: r[1])
        if not rs or abs(rs[0][1] - self.x0) > 1e-6:
            p.append("the first roof does not start at the chunk's left edge")
        if not rs or abs(rs[-1][1] + rs[-1][2] - self.x1) > 1e-6:
            p.append("the last roof does not end at the chunk's right edge (%.2f)" %
                     (rs[-1][1] + rs[-1][2] if rs else 0))
        for a, b in zip(rs, rs[1:]):
            if b[1] < a[1] + a[2] - 1e-6:
                p.append("roofs overlap at x %.2f" % b[1])
        if rs and not (-3.0 - 1e-6 <= rs[0][3] <= -2.6 + 1e-6):
            p.append("the entry roof top %.2f is outside -3.0 ... -2.6" % rs[0][3])
        if rs and not (-2.6 - 1e-6 <= rs[-1][3] <= -2.2 + 1e-6):
            p.append("the exit roof top %.2f is outside -2.6 ... -2.2" % rs[-1][3])
        for r in rs:
            if r[3] > 1.0:
                p.append("a roof top above y 1 would show the wall's bottom")
        if self.gate is None:
            p.append("no gate")
        else:
            # The next block must be placed before the view (12.35 units ahead of the hero)
            # reaches the end of this one.
            limit = self.x1 - 12.4
            if self.gate - self.gate_w / 2 > limit:
                p.append("gate at %.2f is too late (limit %.2f)" % (self.gate, limit))
        return p

    # ------------------------------------------------------------------ output
    def free_roofs(self):
        """Stretches of roof with nothing on them (room for the hazards placed later)."""
        out = []
        for kind, x0, w, top in sorted(self.roofs, key=lambda r: r[1]):
            blocked = sorted((x - OBSTACLES[k][0] / 2 - 0.4, x + OBSTACLES[k][0] / 2 + 0.4)
                             for k, x, b in self.obstacles if x0 <= x <= x0 + w)
            a = x0 + 0.3
            for b0, b1 in blocked + [(x0 + w - 0.3, x0 + w - 0.3)]:
                if b0 - a >= 2.0:
                    out.append((a, b0, top))
                a = max(a, b1)
        return out

    def template(self):
        kids = []
        for i, (kind, x0, w, top) in enumerate(sorted(self.roofs, key=lambda r: r[1])):
            e = {"template": "world/roof_" + kind, "name": "Roof%d" % i,
                 "position": [round(x0 + w / 2, 4), r2(top - ROOF_H / 2 - ROOT_Y), 0]}
            s = w / ROOF_W[kind]
            if abs(s - 1) > 1e-6:
                e["scale"] = [round(s, 5), 1, 1]
            kids.append(e)
        for i, (ga, gb, ta, tb) in enumerate(self.gaps()):
            # The fall ends a little below the lower roof's edge; the roofs are solid down to
            # the street, so nothing slips under them.
            top = min(ta, tb) - 2.4
            w = gb - ga + 0.2
            kids.append({"template": "world/dead_zone", "name": "Gap%d" % i,
                         "position": [r2((ga + gb) / 2), r2(top - 1 - ROOT_Y), 0],
                         "scale": [round(w / 4, 4), 2, 1]})
        kids.append({"template": "world/dead_zone", "name": "Street",
                     "position": [r2((self.x0 + self.x1) / 2), r2(-9.5 - ROOT_Y), 0],
                     "scale": [round((self.x1 - self.x0 + 1) / 4, 4), 1, 1]})
        for i, (kind, x, base) in enumerate(self.obstacles):
            h = OBSTACLES[kind][1]
            kids.append({"template": "world/obstacle_" + kind, "name": "Obstacle%d" % i,
                         "position": [r2(x), r2(base + h / 2 - ROOT_Y), -0.1]})
        for i, (x, y, big) in enumerate(self.burgers):
            kids.append({"template": "items/burger_big" if big else "items/burger",
                         "name": ("BurgerBig%d" if big else "Burger%d") % i,
                         "position": [r2(x), r2(y - ROOT_Y), -0.3]})
        for i, (x, y) in enumerate(self.jets):
            kids.append({"template": "items/jet_pickup", "name": "Jet%d" % i,
                         "position": [r2(x), r2(y - ROOT_Y), -0.3]})
        if self.sky is not None:
            kids.append({"template": "world/sky_changer", "name": "SkyChanger",
                         "position": [r2(self.sky), r2(1.0 - ROOT_Y), 0]})
        gate = {"template": "world/pass_gate", "name": "Pass",
                "position": [r2(self.gate), r2(1.0 - ROOT_Y), 0]}
        if abs(self.gate_w - 0.6) > 1e-6:
            gate["scale"] = [round(self.gate_w / 0.6, 4), 1, 1]
        kids.append(gate)
        free = "; ".join("x %.1f..%.1f at y %.1f" % (a, b, top - ROOT_Y)
                         for a, b, top in self.free_roofs())
        comment = ("Stage chunk%s, %d block%s wide (x %g .. %g around the root). Needs an "
                   "ObjectDestroyer on this root (added by the code engineer). Free roof tops "
                   "for hazards (local): %s." %
                   (" (" + self.label + ")" if self.label else "", self.blocks,
                    "s" if self.blocks > 1 else "", self.x0, self.x1, free or "none"))
        if self.notes:
            comment += " " + " ".join(self.notes)
        return {"name": self.name, "comment": comment, "children": kids}
