"""The world of the game scene: camera, sky and the town."""

import random


def camera_objects():
    """The game camera with the sky it carries, and the stage generator."""
    return [
        {"name": "FxManager", "tag": "FxManager", "components": [{"type": "FxManager"}]},
        {"name": "MapGenerator", "components": [{"type": "MapGenerator"}]},
        {"name": "Main Camera", "position": [4, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 5.2, "background": "#7cc8f5"},
                        {"type": "CameraFollow", "target": "/Player",
                         "cameraOffset": [-4, 0, 0]}],
         "children": [
             {"name": "Sky", "position": [0, 0, 110],
              "components": [{"type": "SpriteRenderer", "sprite": "sky/day",
                              "size": [21.3, 12]}]},
             {"name": "FarHouses", "position": [0, -2.6, 100],
              "components": [{"type": "SpriteRenderer", "sprite": "sky/far_houses_day",
                              "size": [24, 3.6]}]},
         ]},
    ]


def level_objects():
    """What the hero flies over."""
    return [town(random.Random(7))]


def town(rng):
    """A row of rooftops some 330 units long: a minute and more of flight."""
    children = []
    x = -8.0
    n = 0
    kinds = [("world/roof_a", 4), ("world/roof_b", 6), ("world/roof_c", 3)]
    while x < 330:
        sprite, w = kinds[0 if n < 2 else rng.randrange(3)]
        top = -2.5 + (0 if n < 3 else rng.choice([-0.4, -0.2, 0, 0.2, 0.4]))
        cx = x + w / 2
        children.append({"template": sprite, "name": "Roof%d" % n,
                         "position": [round(cx, 2), round(top - 1.5, 2), 1]})
        # Burgers in a gentle arc over every other roof, a big one now and then.
        if n >= 2 and n % 2 == 0:
            for i in range(4):
                bx = x + 0.8 + i * (w - 1.6) / 3
                by = top + 1.6 + 0.6 * (1 - ((i - 1.5) / 1.5) ** 2)
                children.append({"template": "items/burger", "name": "Burger%d_%d" % (n, i),
                                 "position": [round(bx, 2), round(by, 2), 0]})
        if n >= 4 and n % 7 == 3:
            children.append({"template": "items/burger_big", "name": "BigBurger%d" % n,
                             "position": [round(cx, 2), round(top + 3.2, 2), 0]})
        x += w
        gap = 0 if n < 3 else rng.choice([0, 0, 1.2, 1.6, 2.0])
        if gap:
            children.append({"template": "world/dead_zone", "name": "Gap%d" % n,
                             "position": [round(x + gap / 2, 2), -6.5, 0],
                             "scale": [round(gap / 4 + 0.5, 2), 1, 1]})
        x += gap
        n += 1
    # Whatever falls off the world ends here.
    children.append({"template": "world/dead_zone", "name": "Floor",
                     "position": [160, -9, 0], "scale": [100, 1, 1]})
    return {"name": "Town", "children": children}

