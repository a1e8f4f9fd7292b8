#!/usr/bin/env python3
"""Puts the shield and turbo pick-ups into a few ordinary stage chunks.

Each pick-up takes the place of a burger that a checked flight collects, so it is known to
be reachable. Run after make_stages.py (which keeps children it did not write, so a pick-up
placed here survives a re-run); running this again changes nothing.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
STAGES = os.path.join(HERE, "..", "..", "content", "templates", "stages")

# chunk -> (burger to replace, pick-up template)
PLACES = {
    "Stage1B": ("Burger5", "powerups/shield"),
    "Stage2A": ("Burger7", "powerups/turbo"),
    "Stage3C": ("Burger5", "powerups/shield"),
    "Stage4A": ("Burger5", "powerups/turbo"),
    "Stage5B": ("Burger5", "powerups/shield"),
    "Stage6D": ("Burger5", "powerups/turbo"),
}


def main():
    for chunk, (burger, pickup) in PLACES.items():
        path = os.path.join(STAGES, chunk + ".json")
        with open(path) as f:
            data = json.load(f)
        kids = data["children"]
        if any(k.get("template") == pickup for k in kids):
            continue
        spot = next((k for k in kids if k.get("name") == burger), None)
        if spot is None:
            spot = next(k for k in kids if k.get("template") == "items/burger")
        spot["template"] = pickup
        spot["name"] = "PowerUp"
        with open(path, "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
