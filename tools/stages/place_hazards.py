#!/usr/bin/env python3
"""Puts the hazards (content/templates/hazards) into the stage chunks.

Every hazard is an extra child of a chunk whose name starts with "Hazard". Each run first
removes the chunk's own "Hazard*" children and then adds the ones in PLACES, so an edit of
the table takes effect and a second run changes nothing. Nothing else in a chunk is touched.

Roof hazards stand on the roof top under them: the y is read from the "Free roof tops"
list in the chunk root's comment, and the hazard's footprint (plus a little room) must fit
inside one of those free stretches. Flying birds are placed at their centre, hanging
burgers at their hook, at the y given in the table.

Run by tools/regen.py after make_stages.py, place_back_houses.py and place_pickups.py;
`roofhop --validate-content` then flies every chunk with its hazards.
"""
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
STAGES = os.path.join(HERE, "..", "..", "content", "templates", "stages")

# template -> half of the footprint on the roof (units)
ROOF_HALF = {
    "bird": 0.5, "fence": 0.8, "fence_bird": 0.8, "dog": 0.7, "dog_patrol": 0.7,
    "chimney": 0.4, "tractor": 1.4, "tnt": 0.5, "box_small": 0.25, "box_large": 0.45,
    "beton": 0.5,
}
FLYING = ("bird_fly", "bird_left", "burger_rope", "burger_rope_anim")
KILLING = ("bird", "bird_fly", "bird_left", "fence", "fence_bird", "dog", "dog_patrol",
           "chimney", "tractor", "tnt")
NO_KILLERS = ("StageEmpty", "Turbo1", "Turbo2", "PreTurbo")

# A chimney's puffs kill all the way up the view: a puff every 3 s (not 2) leaves 3.6 units
# between them to fly through, and the first one after 0.5 s sets the column's phase so that
# the hero, arriving about when the autopilot does, meets a gap rather than a puff.
CHIMNEY = {"Chimney": {"SmokeTimeRange": 3, "FirstWait": 0.5}}

# chunk -> [(template, x, y or None for "on the roof", per-placement values or None)]
PLACES = {
    # ---- the opening: a bird or a box now and then
    "First3": [("box_small", 5.0, None, None)],
    "First4": [("bird", 7.5, None, None)],
    "First5": [("box_large", 7.0, None, None)],
    "First5b": [("bird", 6.5, None, None)],
    "First6b": [("box_small", -3.0, None, None)],
    "First7": [("bird", 6.5, None, None)],
    "First7b": [("box_large", 6.5, None, None)],
    "First8": [("bird", 2.5, None, None)],
    "First8b": [("box_small", -1.5, None, None)],
    # ---- stage 1: perched birds, boxes, a dog, a first flying bird
    "Stage1A": [("bird", -3.0, None, None), ("box_small", 3.8, None, None)],
    "Stage1B": [("bird", -8.0, None, None), ("dog", 0.0, None, None),
                ("box_large", 7.8, None, None)],
    "Stage1C": [("dog", -8.3, None, None), ("box_small", -5.5, None, None),
                ("bird", 2.5, None, None), ("bird_fly", 12.0, 6.0, None)],
    "Stage1D": [("bird", -7.0, None, None), ("box_large", -0.3, None, None),
                ("bird", 6.5, None, None)],
    # ---- stage 2: + fences, chimneys
    "Stage2A": [("bird", 0.8, None, None), ("fence", 8.9, None, None)],
    "Stage2B": [("box_small", -7.0, None, None), ("bird", 0.0, None, None),
                ("dog", 7.0, None, None)],
    "Stage2C": [("fence_bird", -7.3, None, None), ("box_large", 4.5, None, None)],
    "Stage2D": [("chimney", -6.5, None, CHIMNEY), ("fence", 7.0, None, None)],
    # ---- stage 3: + patrolling dogs, TNT, flying birds
    "Stage3A": [("beton", -8.0, None, None), ("tnt", 3.3, None, None),
                ("bird_fly", 12.0, 6.0, None),
                ("dog_patrol", 7.5, None, {"Dog": {"ChangePos": 1.5}})],
    "Stage3B": [("bird", -8.0, None, None), ("tnt", -1.5, None, None),
                ("bird_fly", 12.0, 6.0, None),
                ("dog_patrol", 6.5, None, {"Dog": {"ChangePos": 2}})],
    "Stage3C": [("box_small", -8.7, None, None), ("bird", 0.8, None, None),
                ("tnt", 5.0, None, None)],
    "Stage3D": [("dog_patrol", -6.6, None, {"Dog": {"ChangePos": 2}}),
                ("bird_fly", 12.0, 6.0, None)],
    # ---- stages 4-6: more of each, hanging burgers, swallows
    "Stage4A": [("fence", -7.6, None, None), ("tnt", 8.6, None, None),
                ("bird_fly", 13.0, 6.5, None), ("burger_rope", 0.0, 9.2, None)],
    "Stage4B": [("box_small", -8.3, None, None),
                ("dog_patrol", -0.5, None, {"Dog": {"ChangePos": 1.8}}),
                ("burger_rope_anim", 5.0, 9.2, None), ("bird_left", -20.0, 5.0, None)],
    "Stage4C": [("beton", -8.3, None, None),
                ("burger_rope", 2.0, 9.3, None)],
    "Stage4D": [("bird", -8.3, None, None), ("tnt", -2.3, None, None)],
    "Stage5A": [("beton", -8.7, None, None), ("fence", -6.0, None, None), ("bird_fly", 13.0, 6.0, None),
                ("burger_rope", 3.0, 9.3, None), ("bird_left", -22.0, 4.5, None)],
    "Stage5B": [("beton", -8.3, None, None), ("bird_fly", 11.0, 5.0, None),
                ("burger_rope_anim", 6.0, 9.3, None)],
    "Stage5C": [("fence_bird", -6.5, None, None), ("tnt", 4.2, None, None),
                ("dog", 8.6, None, None), ("burger_rope", 0.0, 9.3, None)],
    "Stage5D": [("bird", -8.5, None, None), ("dog", 5.5, None, None),
                ("bird_left", -20.0, 5.0, None)],
    "Stage6A": [("tnt", -8.1, None, None), ("bird_fly", 17.0, 7.0, None),
                ("bird_fly", 11.0, 5.0, None),
                ("burger_rope_anim", -1.0, 9.3, None),
                ("bird_left", -18.0, 5.0, None)],
    "Stage6B": [("beton", -8.0, None, None), ("bird_fly", 14.0, 6.0, None),
                ("burger_rope", 2.0, 9.3, None), ("bird_left", -22.0, 6.5, None)],
    "Stage6C": [("dog", -8.0, None, None), ("tnt", -2.2, None, None),
                ("bird_fly", 14.0, 6.0, None), ("burger_rope_anim", 4.0, 9.3, None),
                ("bird_left", -20.0, 5.5, None)],
    "Stage6D": [("fence", -8.6, None, None), ("dog", 8.7, None, None),
                ("burger_rope", 0.0, 9.3, None),
                ("bird_left", -20.0, 5.0, None)],
    # ---- the tractor on its flat stretch (x -1.4 .. 20.6): drives 6 units, then stands (the
    # full 10 had it in the hero's way for longer than was fair)
    "Tractor": [("tractor", 1.0, None, {"Tractor": {"Distance": 6}})],
}

NUM = r"(-?\d+(?:\.\d+)?)"
SPAN = re.compile(r"x %s\.\.%s at y %s" % (NUM, NUM, NUM))


def free_spans(comment):
    part = comment[comment.find("Free roof tops"):]
    return [(float(a), float(b), float(y)) for a, b, y in SPAN.findall(part)]


def merged(spans):
    """Free stretches with the seams between roofs of one height closed (a tractor drives
    across them)."""
    out = []
    for a, b, y in sorted(spans):
        if out and abs(out[-1][2] - y) < 1e-6 and a - out[-1][1] < 0.7:
            out[-1] = (out[-1][0], b, y)
        else:
            out.append((a, b, y))
    return out


def roof_y(chunk, spans, kind, x, values=None):
    half = ROOF_HALF[kind]
    if kind == "tractor":
        # it drives Distance units to the right and stands there: the whole way must be free
        drive = (values or {}).get("Tractor", {}).get("Distance", 10)
        for a, b, y in merged(spans):
            if a + half - 1e-6 <= x and x + drive + half <= b + 1e-6:
                return y
        raise SystemExit("%s: the tractor at x %.2f has no flat %g units to drive" %
                         (chunk, x, drive))
    for a, b, y in spans:
        if a + half - 1e-6 <= x <= b - half + 1e-6:
            return y
    raise SystemExit("%s: %s at x %.2f does not fit a free roof top %s" % (chunk, kind, x, spans))


def hazard_children(chunk, comment):
    spans = free_spans(comment)
    kids = []
    count = {}
    for kind, x, y, values in PLACES.get(chunk, []):
        if chunk in NO_KILLERS and kind in KILLING:
            raise SystemExit("%s must stay free of killing hazards (%s)" % (chunk, kind))
        if kind in FLYING:
            if y is None:
                raise SystemExit("%s: %s needs its height" % (chunk, kind))
        else:
            y = roof_y(chunk, spans, kind, x, values)
            if kind == "dog_patrol":
                reach = values["Dog"]["ChangePos"] + 0.7
                if not any(a - 1e-6 <= x - reach and x + reach <= b + 1e-6 for a, b, _ in spans):
                    raise SystemExit("%s: the patrol at x %.2f needs %.2f free on each side"
                                     % (chunk, x, reach))
        label = "".join(p.capitalize() for p in kind.split("_"))
        n = count.get(label, 0)
        count[label] = n + 1
        e = {"template": "hazards/" + kind, "name": "Hazard%s%d" % (label, n),
             "position": [x, y, 0]}
        if values:
            e["set"] = values
        kids.append(e)
    return kids


def main():
    unknown = [c for c in PLACES if not os.path.exists(os.path.join(STAGES, c + ".json"))]
    if unknown:
        raise SystemExit("no such chunks: " + ", ".join(unknown))
    changed = 0
    for f in sorted(os.listdir(STAGES)):
        if not f.endswith(".json"):
            continue
        path = os.path.join(STAGES, f)
        with open(path) as fh:
            text = fh.read()
        data = json.loads(text)
        chunk = f[:-5]
        kids = [k for k in data.get("children", [])
                if not str(k.get("name", "")).startswith("Hazard")]
        kids += hazard_children(chunk, data.get("comment", ""))
        data["children"] = kids
        out = json.dumps(data, indent=1) + "\n"
        if out != text:
            with open(path, "w") as fh:
                fh.write(out)
            changed += 1
    for chunk, places in PLACES.items():
        print("%-8s %s" % (chunk, ", ".join("%s@%g" % (k, x) for k, x, _, _ in places)))
    print("%d chunk files written" % changed, file=sys.stderr)


if __name__ == "__main__":
    main()
