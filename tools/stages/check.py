#!/usr/bin/env python3
"""Checks the stage chunks as committed (content/templates/stages/*.json, tools/stages/index.json).

Reads the chunk templates themselves (not the generator's memory): the roofs, gaps,
obstacles, burgers, pick-ups and gates come from the placed templates and the colliders of
content/templates/world and items. Asserts:
  - the index has the lists the stage generator needs, long enough, naming existing chunks;
  - the pieces carry the tags, layers and trigger flags the hero's rules read;
  - every chunk: exactly one "Pass" gate, early enough for the next block to be built before
    the view reaches the end of this one; no ObjectDestroyer (the code engineer adds it) and
    a root comment that says it needs one; roofs from edge to edge with a "DeadZone" under
    every gap; the special chunks have their special part (sky changer, jet before the gate,
    the tractor's flat stretch, no obstacles in a turbo chunk).
  - nothing to take (burger, pick-up, jet) stands on another one.
With --game ROOFHOP it also runs `ROOFHOP --validate-content`, whose flight search flies
every chunk with the game's own physics and hazards.

Run: python3 tools/stages/check.py [--game build/roofhop]
Exit status 0 when everything holds; the failures are printed otherwise.
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TEMPLATES = os.path.join(ROOT, "content", "templates")
ROOT_Y = -5.0
VIEW_AHEAD = 12.4   # the camera shows about 12.35 units ahead of the hero

failures = []


def fail(msg):
    failures.append(msg)


def load(name):
    with open(os.path.join(TEMPLATES, name + ".json")) as fh:
        return json.load(fh)


def collider(entry):
    for c in entry.get("components", []):
        if c.get("type") == "Collider2D":
            return c
    return None


def expect_piece(name, tag, layer, trigger):
    t = load(name)
    if t.get("tag") != tag or t.get("layer") != layer:
        fail("%s: tag %r layer %r, expected %r on layer %d" % (name, t.get("tag"), t.get("layer"),
                                                              tag, layer))
    c = collider(t)
    if c is None or bool(c.get("trigger", False)) != trigger:
        fail("%s: expected a %s collider" % (name, "trigger" if trigger else "solid"))
    for k in t.get("children", []):
        if collider(k) and (k.get("tag") != tag or k.get("layer") != layer):
            fail("%s/%s: a child collider must carry tag %r, layer %d" % (name, k.get("name"),
                                                                      tag, layer))
    return t


def boxes_of(t, px, py, sx, sy):
    """World boxes (x0, x1, y0, y1) of a template's colliders placed at (px, py) local."""
    out = []
    for e, ox, oy in [(t, 0.0, 0.0)] + [(k, *k.get("position", [0, 0])[:2])
                                          for k in t.get("children", [])]:
        c = collider(e)
        if not c or c.get("shape", "box") != "box":
            continue
        w, h = c["size"]
        off = c.get("offset", [0, 0])
        cx = px + (ox + off[0]) * sx
        cy = py + ROOT_Y + (oy + off[1]) * sy
        out.append((cx - w * sx / 2, cx + w * sx / 2, cy - h * sy / 2, cy + h * sy / 2))
    return out


def has_component(entry, type_name):
    if any(c.get("type") == type_name for c in entry.get("components", [])):
        return True
    return any(has_component(k, type_name) for k in entry.get("children", []))


def chunk_geometry(name, blocks):
    t = load(name)
    x0, x1 = -10.0, 10.0 + 20.0 * (blocks - 1)
    g = {"name": name, "x0": x0, "x1": x1, "ground": [], "kill": [], "jets": [], "gates": []}
    pickables = []  # (x, y, trigger radius, child name): burgers, pick-ups, the jet
    sky, gate_edges, obstacles = [], [], 0
    if has_component(t, "ObjectDestroyer"):
        fail("%s: holds an ObjectDestroyer (the code engineer adds it)" % name)
    if "ObjectDestroyer" not in str(t.get("comment", "")):
        fail("%s: the root comment should say it needs an ObjectDestroyer" % name)
    for k in t.get("children", []):
        tname = k.get("template", "")
        pos = k.get("position", [0, 0, 0])
        sc = k.get("scale", [1, 1, 1])
        sc = [sc, sc] if isinstance(sc, (int, float)) else sc
        if not tname:
            fail("%s/%s: every piece is a placed template" % (name, k.get("name")))
            continue
        piece = load(tname)
        if tname.startswith("world/roof_"):
            (bx0, bx1, by0, by1), = boxes_of(piece, pos[0], pos[1], sc[0], sc[1])
            if abs((by1 - by0) - 7) > 1e-6:
                fail("%s: roof collider is not 7 units tall" % tname)
            g["ground"].append([bx0, bx1, by1])
        elif tname in ("world/dead_zone",) or tname.startswith("world/obstacle_"):
            g["kill"] += [list(b) for b in boxes_of(piece, pos[0], pos[1], sc[0], sc[1])]
            obstacles += tname.startswith("world/obstacle_")
        elif tname.startswith("items/burger"):
            c = collider(piece)
            pickables.append((pos[0], pos[1], c["radius"], k.get("name")))
        elif tname == "items/jet_pickup":
            g["jets"].append([pos[0], pos[1] + ROOT_Y, collider(piece)["radius"]])
            pickables.append((pos[0], pos[1], collider(piece)["radius"], k.get("name")))
        elif tname == "world/pass_gate":
            w = collider(piece)["size"][0] * sc[0]
            gate_edges.append(pos[0] - w / 2)
            g["gates"].append(pos[0])
        elif tname == "world/sky_changer":
            sky.append(pos[0])
        elif tname == "scenery/back_houses":
            pass  # scenery behind the roofs, no collider
        elif tname.startswith("powerups/"):
            pickables.append((pos[0], pos[1], collider(piece)["radius"], k.get("name")))
        elif tname.startswith("hazards/"):
            pass  # placed by place_hazards.py
        else:
            fail("%s: unexpected piece %s" % (name, tname))
    # nothing to take stands on another one (its centre inside the other's trigger)
    for i, (xa, ya, ra, na) in enumerate(pickables):
        for xb, yb, rb, nb in pickables[i + 1:]:
            if (xa - xb) ** 2 + (ya - yb) ** 2 < min(ra, rb) ** 2:
                fail("%s: %s and %s stand on the same spot (x %.2f, y %.2f)" % (name, na, nb,
                                                                               xb, yb))
    # one gate, early enough
    if len(gate_edges) != 1:
        fail("%s: %d Pass gates, expected exactly one" % (name, len(gate_edges)))
    elif gate_edges[0] > x1 - VIEW_AHEAD:
        fail("%s: the gate's left edge %.2f is later than %.2f" % (name, gate_edges[0],
                                                                  x1 - VIEW_AHEAD))
    # roofs edge to edge, every gap over a dead zone
    rs = sorted(g["ground"])
    if not rs or abs(rs[0][0] - x0) > 0.005 or abs(rs[-1][1] - x1) > 0.005:
        fail("%s: the roofs do not reach both edges of the chunk" % name)
    for a, b in zip(rs, rs[1:]):
        if b[0] < a[1] - 0.005:
            fail("%s: roofs overlap at x %.2f" % (name, b[0]))
        elif b[0] - a[1] > 0.005:
            lo = min(a[2], b[2])
            # the fall ends within a few units below the lower roof's edge (not only in the
            # street far below)
            if not any(k[0] <= a[1] + 1e-3 and k[1] >= b[0] - 1e-3 and lo - 4 <= k[3] < lo - 1
                       for k in g["kill"]):
                fail("%s: no DeadZone under the gap at x %.2f .. %.2f" % (name, a[1], b[0]))
    return g, sky, obstacles


def check_pieces():
    for kind in ("a", "b", "c"):
        expect_piece("world/roof_" + kind, "Ground", 8, False)
    for f in sorted(os.listdir(os.path.join(TEMPLATES, "world"))):
        if f.startswith("obstacle_"):
            expect_piece("world/" + f[:-5], "Obstacle", 9, False)
    expect_piece("world/dead_zone", "DeadZone", 9, True)
    expect_piece("world/pass_gate", "Pass", 13, True)
    expect_piece("world/sky_changer", "SkyChanger", 13, True)
    expect_piece("items/burger", "Burgar", 13, True)
    expect_piece("items/burger_big", "BurgarBig", 13, True)
    expect_piece("items/jet_pickup", "Jet", 13, True)


def check_index():
    with open(os.path.join(HERE, "index.json")) as fh:
        idx = json.load(fh)
    blocks = {}

    def named(n, b=1):
        if not os.path.exists(os.path.join(TEMPLATES, n + ".json")):
            fail("index: no template %s" % n)
        else:
            blocks[n] = b

    if len(idx.get("StageEmpty", [])) < 1:
        fail("index: StageEmpty needs at least one chunk")
    for n in idx.get("StageEmpty", []):
        named(n)
    first = idx.get("FirstStage", [])
    if len(first) < 9:
        fail("index: FirstStage has %d entries, the opening needs 9" % len(first))
    stages = idx.get("Stages", [])
    if len(stages) != 6:
        fail("index: Stages has %d entries, expected 6" % len(stages))
    for s in first + stages:
        if set(s) != {"StageName", "StagePrefabs"} or not s["StagePrefabs"]:
            fail("index: a stage set is {StageName, StagePrefabs (at least one)}")
        for n in s.get("StagePrefabs", []):
            named(n)
    for s in stages:
        if len(s.get("StagePrefabs", [])) < 3:
            fail("index: %s has fewer than three chunks" % s.get("StageName"))
    named(idx.get("TractorStage", "?"), 2)
    named(idx.get("PreTurboStage", "?"))
    named(idx.get("SkyChangeStage", "?"))
    if len(idx.get("TurboStage", [])) < 1:
        fail("index: TurboStage needs at least one chunk")
    for n in idx.get("TurboStage", []):
        named(n, 2)
    if os.path.exists(os.path.join(TEMPLATES, "stages", "index.json")):
        fail("content/templates/stages/index.json: not a template (the index is tools/stages/index.json)")
    on_disk = {"stages/" + f[:-5] for f in os.listdir(os.path.join(TEMPLATES, "stages"))
               if f.endswith(".json")}
    for n in sorted(on_disk - set(blocks)):
        fail("index: %s is not listed" % n)
    return idx, blocks


def validate(roofhop):
    """The game's own check of the content, the flight through every chunk included."""
    r = subprocess.run([roofhop, "--validate-content", "--content", os.path.join(ROOT, "content")],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = r.stdout.splitlines()
    print(lines[-1] if lines else "roofhop --validate-content printed nothing", flush=True)
    if r.returncode:
        fail("roofhop --validate-content failed:\n" + r.stdout)


def main():
    args = sys.argv[1:]
    roofhop = None
    if "--game" in args:
        roofhop = os.path.abspath(args[args.index("--game") + 1])
    check_pieces()
    idx, blocks = check_index()
    chunks = []
    for n, b in sorted(blocks.items()):
        g, sky, obstacles = chunk_geometry(n, b)
        chunks.append(g)
        if n == idx.get("SkyChangeStage") and len(sky) != 1:
            fail("%s: expected one SkyChanger" % n)
        if n != idx.get("SkyChangeStage") and sky:
            fail("%s: a SkyChanger outside the sky-change chunk" % n)
        if n == idx.get("PreTurboStage"):
            if not g["jets"] or not g["gates"] or g["jets"][0][0] >= g["gates"][0]:
                fail("%s: expected a Jet pick-up before the gate" % n)
        if n in idx.get("TurboStage", []) and obstacles:
            fail("%s: a turbo chunk should be open (no obstacles)" % n)
        if n == idx.get("TractorStage"):
            longest, run, prev = 0.0, 0.0, None
            for x0, x1, top in sorted(g["ground"]):
                run = run + (x1 - x0) if prev and abs(prev[1] - x0) < 1e-3 and abs(prev[2] - top) < 1e-3 else x1 - x0
                longest = max(longest, run)
                prev = (x0, x1, top)
            if longest < 16:
                fail("%s: the longest flat stretch is %.1f units (a tractor needs 16)" % (n, longest))
    if roofhop:
        validate(roofhop)
    else:
        print("flights not checked: give --game build/roofhop")
    if failures:
        print("\n".join(failures))
        print("%d failures" % len(failures))
        return 1
    print("stages OK: %d chunks" % len(chunks))
    return 0


if __name__ == "__main__":
    sys.exit(main())
