#!/usr/bin/env python3
"""A throw-away copy of the content with stage chunks placed in a row, to fly the real game
headless over them under its autopilot (the game's own flight search).

    python3 tools/stages/row_scene.py OUT_DIR [CHUNK ...] [--shots N]

writes OUT_DIR/content (a copy of content/ whose game scene has the fixed town replaced by
the row: two empty chunks at blocks -10 and 10, then the named chunks, default every chunk
of tools/stages/index.json, from block 30 on) and OUT_DIR/run.sh (the headless run under
--autoplay with a report and N screenshots while the hero crosses the row), and prints the
row's plan as JSON. Nothing under content/ is changed.
"""
import json
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
START = 2.3            # the autopilot presses play once the menu is up, about this late
SPEED = 2.0            # units a second, a cautious guess of the autopilot's pace


def chunk_blocks():
    """Chunk name -> its width in blocks, for every chunk of the index."""
    with open(os.path.join(HERE, "index.json")) as fh:
        idx = json.load(fh)
    blocks = {}
    for n in idx["StageEmpty"] + [idx["PreTurboStage"], idx["SkyChangeStage"]]:
        blocks[n] = 1
    for s in idx["FirstStage"] + idx["Stages"]:
        for n in s["StagePrefabs"]:
            blocks[n] = 1
    for n in [idx["TractorStage"]] + idx["TurboStage"]:
        blocks[n] = 2
    return {n.split("/", 1)[1]: b for n, b in blocks.items()}


def main():
    args = sys.argv[1:]
    shots = 8
    if "--shots" in args:
        i = args.index("--shots")
        shots = int(args[i + 1])
        del args[i:i + 2]
    if not args:
        raise SystemExit(__doc__)
    out = os.path.abspath(args[0])
    blocks = chunk_blocks()
    names = args[1:] or sorted(n for n in blocks if n != "StageEmpty")
    unknown = [n for n in names if n not in blocks]
    if unknown:
        raise SystemExit("no such chunks: " + ", ".join(unknown))
    content = os.path.join(out, "content")
    if os.path.exists(content):
        shutil.rmtree(content)
    shutil.copytree(os.path.join(ROOT, "content"), content)
    with open(os.path.join(content, "scenes", "game.json")) as fh:
        scene = json.load(fh)
    placed = []
    x = -10
    for name in ["StageEmpty", "StageEmpty"] + names:
        placed.append({"template": "stages/" + name, "name": "%s@%d" % (name, x),
                       "position": [x, -5, 2]})
        x += 20 * blocks[name]
    # The stage generator of the scene would build its own chunks over the row: give it a
    # chunk with nothing in it for every list.
    with open(os.path.join(content, "templates", "stages", "RowCheckNothing.json"), "w") as fh:
        json.dump({"name": "Nothing"}, fh)
    nothing = "stages/RowCheckNothing"
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c.get("type") == "MapGenerator":
                c["StageEmpty"] = [nothing]
                c["FirstStage"] = [{"StageName": "-", "StagePrefabs": [nothing]}] * 60
                c["Stages"] = [{"StageName": "-", "StagePrefabs": [nothing]}] * 6
                c["TractorStage"] = c["PreTurboStage"] = c["SkyChangeStage"] = nothing
                c["TurboStage"] = [nothing]
    objects = [o for o in scene["objects"] if o.get("name") != "Town"]
    objects.append({"name": "Row", "children": placed})
    scene["objects"] = objects
    with open(os.path.join(content, "scenes", "game.json"), "w") as fh:
        json.dump(scene, fh, indent=1)
    row_end = x - 10 - 1.0
    end = START + (row_end + 10) / SPEED + 2
    shot_args = []
    for i in range(shots):
        t = 3 + (end - 4) * i / max(1, shots - 1)
        shot_args += ["--screenshot", os.path.join(out, "shot%02d.png" % i), "--at", "%.2f" % t]
    with open(os.path.join(out, "run.sh"), "w") as fh:
        fh.write("#!/bin/sh\nexec \"${ROOFHOP:-roofhop}\" --headless --autoplay --seconds %.2f "
                 "--report %s --content %s %s\n" %
                 (end, os.path.join(out, "report.json"), content, " ".join(shot_args)))
    print(json.dumps({"row": names, "row_end": row_end, "seconds": round(end, 2)}))


if __name__ == "__main__":
    main()
