#!/usr/bin/env python3
"""A throw-away copy of the content with the stage chunks placed in a row, and the taps that
fly the hero through them, to run the real game headless over the chunks.

    python3 tools/stages/row_scene.py OUT_DIR [CHUNK ...] [--scene GAME.json] [--shots N]

writes OUT_DIR/content (a copy of content/ whose game scene has the fixed town replaced by
the row: two empty chunks at blocks -10 and 10, then the named chunks, default all of them,
from block 30 on), OUT_DIR/input.txt (start the run, then the taps of the flight check's
best path through the row) and OUT_DIR/run.sh (the headless run with a report and N
screenshots while the hero crosses the row). The flight check uses the hero's values of that
game scene. Nothing under content/ is changed.
"""
import json
import math
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CHECKER = os.environ.get("FLIGHT_CHECK", "/tmp/roofhop_flight_check")
START_FRAME = 150   # the game frame (1-based) of the first physics step after "GameStart" at 2.3 s
START_PHASE = 1     # physics steps by the end of flight frame f: floor(((f + 1) * 5 + 1) / 6)


def hero_of(scene):
    h = {"gravityScale": 1.0, "mass": 1.0, "Velocity": 6.0, "DirectionVelocity": 3.2,
         "DirectionForce": 2.0, "radius": 0.4}
    start = [0.0, 1.0]
    for o in scene["objects"]:
        if o.get("name") != "Player":
            continue
        start = o.get("position", [0, 1, 0])[:2]
        for c in o.get("components", []):
            if c.get("type") == "RigidBody2D":
                h["gravityScale"] = c.get("gravityScale", 1.0)
                h["mass"] = c.get("mass", 1.0)
            if c.get("type") == "MyPlayer":
                for k in ("Velocity", "DirectionVelocity", "DirectionForce"):
                    h[k] = c.get(k, h[k])
    return h, start


def main():
    args = sys.argv[1:]
    scene_file = os.path.join(ROOT, "content", "scenes", "game.json")
    shots = 8
    if "--scene" in args:
        i = args.index("--scene")
        scene_file = args[i + 1]
        del args[i:i + 2]
    if "--shots" in args:
        i = args.index("--shots")
        shots = int(args[i + 1])
        del args[i:i + 2]
    out = os.path.abspath(args[0])
    names = args[1:]
    with open(os.path.join(HERE, "geometry.json")) as fh:
        geo = json.load(fh)
    chunks = {c["name"]: c for c in geo["chunks"]}
    if not names:
        names = [n for n in chunks if n != "StageEmpty"]
    content = os.path.join(out, "content")
    if os.path.exists(content):
        shutil.rmtree(content)
    shutil.copytree(os.path.join(ROOT, "content"), content)
    with open(scene_file) as fh:
        scene = json.load(fh)
    placed, row = [], []
    x = -10
    for name in ["StageEmpty", "StageEmpty"] + names:
        c = chunks[name]
        placed.append({"template": "stages/" + name, "name": "%s@%d" % (name, x),
                       "position": [x, -5, 2]})
        row.append({"chunk": c, "at": x})
        x += int(round(c["x1"] - c["x0"]))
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
    hero, start = hero_of(scene)
    row_end = x - 10 - 1.0
    plan = {"hero": hero, "phase": START_PHASE, "row": row, "row_end": row_end,
            "start": [start[0], start[1], 0.0, 0.0]}
    with open(os.path.join(out, "row.json"), "w") as fh:
        json.dump(plan, fh)
    res = json.loads(subprocess.check_output([CHECKER, os.path.join(out, "row.json"), "--row"]))
    if not res["ok"]:
        raise SystemExit("the flight check finds no way through this row")
    lines = ["# start the run, then the taps of the flight check's path",
             "2.3 send GameManager GameStart"]
    for f in res["taps"]:
        t = math.floor((START_FRAME + f) / 60 * 1e6) / 1e6
        lines.append("%.6f tap" % t)
    with open(os.path.join(out, "input.txt"), "w") as fh:
        fh.write("\n".join(lines) + "\n")
    # Seconds of flight: until the planned flight leaves the row, and a little more.
    end = (START_FRAME + res["trace"][-1][0]) / 60 + 2
    shot_args = []
    for i in range(shots):
        t = 3 + (end - 4) * i / max(1, shots - 1)
        shot_args += ["--screenshot", os.path.join(out, "shot%02d.png" % i), "--at", "%.2f" % t]
    with open(os.path.join(out, "run.sh"), "w") as fh:
        fh.write("#!/bin/sh\nexec \"${ROOFHOP:-roofhop}\" --headless --seconds %.2f --input %s "
                 "--report %s --content %s %s\n" %
                 (end, os.path.join(out, "input.txt"), os.path.join(out, "report.json"), content,
                  " ".join(shot_args)))
    print(json.dumps({"row": names, "row_end": row_end, "taps": len(res["taps"]),
                      "clearance": res["best_clearance"], "seconds": round(end, 2)}))


if __name__ == "__main__":
    main()
