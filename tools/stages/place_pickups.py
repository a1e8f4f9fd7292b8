#!/usr/bin/env python3
"""Puts the shield and turbo pick-ups into a few ordinary stage chunks.

Each pick-up takes the place of one burger of a chunk written by make_stages.py: that
burger goes, the pick-up ("PowerUp") stands where it stood, in its place in the list of
children. The burgers are laid on the paths of taps and bounces, so a pick-up there lies
on a path a flight takes. Running this again changes nothing. Run by tools/regen.py after
make_stages.py.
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


def place(chunk, data):
    """Replaces the chunk's burger by its pick-up; False when it is already there."""
    burger, pickup = PLACES[chunk]
    kids = data["children"]
    if any(k.get("name") == "PowerUp" for k in kids):
        return False
    spot = next((k for k in kids if k.get("name") == burger), None)
    if spot is None or spot.get("template") != "items/burger":
        raise SystemExit("%s: no burger named %s for the %s" % (chunk, burger, pickup))
    spot["template"] = pickup
    spot["name"] = "PowerUp"
    return True


def main():
    for chunk in sorted(PLACES):
        path = os.path.join(STAGES, chunk + ".json")
        with open(path) as f:
            data = json.load(f)
        if place(chunk, data):
            with open(path, "w") as f:
                json.dump(data, f, indent=1)
                f.write("\n")


if __name__ == "__main__":
    main()
