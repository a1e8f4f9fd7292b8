#!/usr/bin/env python3
"""Puts a row of back houses behind the rooftops of every stage chunk.

The row is the template scenery/back_houses (written here too): one 20-unit strip of the
far-house art per block, on the shared "house_back" material (so every style and the time
of day recolour it), with the BackHome behaviour. A chunk placed while it is night holds
its back houses hidden (they are created out of view, ahead of the hero), so the town
behind the roofs goes dark house by house as the night's chunks come in; those already in
view when night falls stay until they scroll away.

Each run removes a chunk's "BackHouses*" children and adds them again, so a second run
changes nothing. Run by tools/regen.py after make_stages.py.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATES = os.path.join(HERE, "..", "..", "content", "templates")
STAGES = os.path.join(TEMPLATES, "stages")

TEMPLATE = "scenery/back_houses"
# World y -2.1 at the strip's middle (chunk roots sit at y -5): its foot hides behind the
# roofs and its skyline stands a little above the far houses. World z 19.6: behind the back
# clouds (19), in front of the far houses on the camera (90).
LOCAL_Y, LOCAL_Z = 2.9, 17.6
SIZE = (20, 3.0)
TWO_BLOCKS = ("Tractor", "Turbo1", "Turbo2")


def template():
    return {
        "name": "BackHouses",
        "comment": "A row of back houses behind one block of rooftops; hidden when it is "
                   "placed at night (BackHome).",
        "components": [
            {"type": "SpriteRenderer", "sprite": "sky/far_houses_day", "material": "house_back",
             "size": list(SIZE), "color": [0.8, 0.86, 0.96, 0.9], "order": -9},
            {"type": "BackHome"},
        ],
    }


def write_json(path, data):
    text = json.dumps(data, indent=1) + "\n"
    old = open(path).read() if os.path.exists(path) else None
    if old != text:
        with open(path, "w") as fh:
            fh.write(text)
        return True
    return False


def main():
    write_json(os.path.join(TEMPLATES, TEMPLATE + ".json"), template())
    written = 0
    for fn in sorted(os.listdir(STAGES)):
        if not fn.endswith(".json"):
            continue
        name = fn[:-5]
        path = os.path.join(STAGES, fn)
        with open(path) as fh:
            chunk = json.load(fh)
        others = [k for k in chunk.get("children", [])
                  if not k.get("name", "").startswith("BackHouses")]
        blocks = 2 if name in TWO_BLOCKS else 1
        # First in the list, so the hazards that place_hazards.py appends stay last.
        rows = [{"template": TEMPLATE, "name": "BackHouses%d" % b,
                 "position": [20 * b, LOCAL_Y, LOCAL_Z]} for b in range(blocks)]
        chunk["children"] = rows + others
        written += write_json(path, chunk)
    print("%d chunk files written" % written)


if __name__ == "__main__":
    main()
