"""Helpers shared by the scene parts."""
import json
import os

ANIM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "anim")


def write_animations(controllers):
    """Writes each animation controller (name -> document) to content/anim/NAME.json."""
    for name, doc in controllers.items():
        with open(os.path.join(ANIM, name + ".json"), "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")


def ui(name, anchor_min, anchor_max, pos, size, components=(), children=(), active=True,
       pivot=(0.5, 0.5)):
    return {
        "name": name,
        "active": active,
        "position": [pos[0], pos[1], 0],
        "components": [{"type": "UIRect", "anchorMin": list(anchor_min),
                        "anchorMax": list(anchor_max), "pivot": list(pivot),
                        "size": list(size)}] + list(components),
        "children": list(children),
    }


def pulse_holder(name, anchor, pos, inner, rest=95):
    """Wraps a button in a holder whose size the store's attention pulse breathes (95 to 103
    units at rest size 95); the button fills the holder and a little more, so it keeps its own
    size at rest."""
    extra = inner["components"][0]["size"][0] - rest
    inner["components"][0].update(anchorMin=[0, 0], anchorMax=[1, 1], size=[extra, extra])
    inner["position"] = [0, 0, 0]
    return ui(name, anchor, anchor, pos, (rest, rest), [], [inner])


def store_alarm_badge():
    """The gift-available badge on the main menu's gift button (the store shows and hides it)."""
    return ui("ButtonAlarm", (1, 1), (1, 1), (-10, -10), (46, 46),
              [{"type": "Image", "color": "#e8465a", "radius": 23}],
              [ui("Mark", (0.5, 0.5), (0.5, 0.5), (0, 1), (40, 44),
                  [{"type": "Text", "text": "!", "font": "display", "size": 34,
                    "color": "#ffffff", "outline": 2, "align": "center", "valign": "middle"}])],
              active=False)
