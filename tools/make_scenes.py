#!/usr/bin/env python3
"""Writes the start-up and game scene files (content/scenes/*.json).

The scenes are authored here as code because the game scene holds long runs of repeated
pieces (rooftops, gaps, burgers); the output is plain JSON that the game loads.
Run from anywhere: python3 tools/make_scenes.py
"""
import json
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "content", "scenes")

# Physics layers: 0 default, 8 ground, 9 hazards, 10 turbo surfaces, 11 hero,
# 12 protected hero, 13 items (burgers, gates, pick-ups), 14 kill zones, 15 magnet zone.
ALLOWED = {
    0: {0, 8, 9, 10, 11, 12, 13, 14, 15},
    8: {0, 9, 11, 12},
    9: {0, 8, 11, 14},
    10: {0, 11, 12},
    11: {0, 8, 9, 10, 13},
    12: {0, 8, 10, 13},
    13: {0, 11, 12, 15},
    14: {0, 9},
    15: {0, 13},
}


def ignore_pairs():
    layers = sorted(ALLOWED)
    pairs = []
    for i, a in enumerate(layers):
        for b in layers[i:]:
            if b not in ALLOWED[a] or a not in ALLOWED[b]:
                pairs.append([a, b])
    return pairs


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


def button(name, sprite, pos, size, target, op, anchor=(0.5, 0.5), icon=None, label=None):
    children = []
    if icon:
        children.append(ui("Icon", (0.5, 0.5), (0.5, 0.5), (0, 6), (size[0] * 0.55, size[1] * 0.55),
                           [{"type": "Image", "sprite": icon}]))
    if label:
        children.append(ui("Label", (0, 0), (1, 1), (0, 6), (0, 0),
                           [{"type": "Text", "text": label, "font": "display", "size": 40,
                             "color": "#ffffff", "outline": 2, "align": "center"}]))
    return ui(name, anchor, anchor, pos, size,
              [{"type": "Image", "sprite": sprite},
               {"type": "Button", "target": target, "operation": op}], children)


def startup_scene():
    canvas = {
        "name": "StartupCanvas",
        "components": [{"type": "Canvas", "sortOrder": 100},
                       {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                       {"type": "StartupCanvas"}],
        "children": [
            ui("WhitePage", (0, 0), (1, 1), (0, 0), (0, 0),
               [{"type": "Image", "sprite": "ui/loading_bg"},
                {"type": "Animator", "controller": "white_page"}],
               [ui("Logo", (0.5, 0.5), (0.5, 0.5), (0, 90), (800, 200),
                   [{"type": "Image", "sprite": "ui/logo"}])]),
            ui("LoadingText", (0.5, 0), (0.5, 0), (0, 110), (600, 80),
               [{"type": "Text", "text": "LOADING", "font": "display", "size": 48,
                 "color": "#ffffff", "outline": 3, "align": "center"},
                {"type": "LoadingText"}]),
        ],
    }
    return {
        "objects": [
            {"name": "Startup", "components": [{"type": "Startup"}]},
            {"name": "CBSocial", "components": [{"type": "CBSocial"}]},
            {"name": "StartupCamera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 4.8,
                             "background": "#7cc8f5"}]},
            canvas,
        ]
    }


def hero():
    kill = lambda name, r: {
        "name": name, "tag": "KillTrigger", "layer": 14,
        "components": [{"type": "Collider2D", "shape": "circle", "radius": r, "trigger": True,
                        "enabled": False}]}
    return {
        "name": "Player", "tag": "Player", "layer": 11, "position": [0, 1, 0],
        "components": [
            {"type": "RigidBody2D", "mass": 1.668, "gravityScale": 2.2, "angularDamping": 1.5},
            {"type": "Collider2D", "shape": "circle", "radius": 0.4, "friction": 0},
            {"type": "Animator", "controller": "hero"},
            {"type": "AudioSource", "volume": 1},
            {"type": "MyPlayer",
             "Velocity": 6, "DirectionVelocity": 3.2, "DirectionForce": 2,
             "Map": "/MapGenerator", "CharacterSprite": "Player/Body",
             "CharactersTexture": ["hero/char%02d" % i for i in range(38)],
             "GameManager": "/GameManager", "FxManager": "/FxManager",
             "TapSnd": "tap", "BunceSnd": "bounce", "DieSnd": "die",
             "JetEffect": "Player/JetEffect", "ShieldEffect": "/Shield",
             "Magnet": "Player/Magnet",
             "KillTrigger": "Player/KillTrigger", "KillTriggerSmall": "Player/KillTriggerSmall",
             "KillTriggerRiveve": "Player/KillTriggerRiveve",
             "PowerTrail": "/PowerTrail"},
        ],
        "children": [
            {"name": "Wings", "position": [0.25, 0.1, 0.01],
             "components": [{"type": "SpriteRenderer", "sprite": "hero/wing", "order": 9,
                             "flipX": True}]},
            {"name": "Body", "components": [{"type": "SpriteRenderer", "sprite": "hero/char00",
                                              "order": 10, "flipX": True}]},
            {"name": "JetEffect", "position": [0.7, -0.05, 0.02],
             "components": [{"type": "SpriteRenderer", "sprite": "hero/jetflame", "order": 8,
                             "flipX": True, "enabled": False}]},
            kill("KillTrigger", 1.6), kill("KillTriggerSmall", 0.9),
            kill("KillTriggerRiveve", 1.3),
            {"name": "Magnet", "layer": 15, "active": False,
             "components": [{"type": "Collider2D", "shape": "circle", "radius": 1.5,
                             "trigger": True}]},
        ],
    }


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


def game_scene():
    rng = random.Random(7)
    canvas = {
        "name": "Canvas",
        "components": [{"type": "Canvas", "sortOrder": 0},
                       {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}],
        "children": [
            ui("MainMenu", (0, 0), (1, 1), (0, 0), (0, 0), [], [
                ui("Logo", (0.5, 1), (0.5, 1), (0, -150), (640, 160),
                   [{"type": "Image", "sprite": "ui/logo"}]),
                button("PlayButton", "ui/button_play", (0, -40), (220, 220), "/GameManager",
                       "GameStart"),
            ]),
            ui("PlayMenu", (0, 0), (1, 1), (0, 0), (0, 0), [], [
                button("PauseButton", "ui/button_round", (-80, -80), (120, 120), "/GameManager",
                       "Pause", anchor=(1, 1), icon="ui/icon_pause"),
            ], active=False),
            ui("PauseMenu", (0, 0), (1, 1), (0, 0), (0, 0),
               [{"type": "Image", "color": [0.1, 0.08, 0.15, 0.55]}], [
                button("ResumeButton", "ui/button_wide", (0, 70), (360, 120), "/GameManager",
                       "Resume", label="RESUME"),
                button("RestartButton", "ui/button_wide", (0, -80), (360, 120), "/GameManager",
                       "Restart", label="RESTART"),
            ], active=False),
            ui("GameOverMenu", (0, 0), (1, 1), (0, 0), (0, 0),
               [{"type": "Image", "color": [0.1, 0.08, 0.15, 0.45]}], [
                button("RestartButton", "ui/button_wide", (0, -40), (360, 120), "/GameManager",
                       "Restart", label="AGAIN"),
            ], active=False),
        ],
    }
    return {
        "physics": {"ignore": ignore_pairs()},
        "objects": [
            {"name": "GameManager",
             "components": [{"type": "GameManager", "Player": "/Player",
                             "MenuManager": "/MenuManager",
                             "AndroidRateURL": "https://play.example.com/store/apps/roofhop",
                             "iOSRateURL": "https://apps.example.com/app/roofhop",
                             "EarnGameURL": "https://play.example.com/store/apps/skyrunner"}]},
            {"name": "MenuManager",
             "components": [{"type": "MenuManager", "MainMenuHolder": "/Canvas/MainMenu",
                             "PlayMenu": "/Canvas/PlayMenu", "PauseMenu": "/Canvas/PauseMenu",
                             "GameOverMenu": "/Canvas/GameOverMenu"}]},
            {"name": "AudioManager", "tag": "Audio", "components": [{"type": "AudioManager"}]},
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
            hero(),
            {"name": "Shield",
             "components": [{"type": "SpriteRenderer", "sprite": "hero/shield", "order": 20,
                             "enabled": False}]},
            {"name": "PowerTrail", "active": False,
             "components": [{"type": "SpriteRenderer", "sprite": "hero/trail", "order": 7}]},
            town(rng),
            canvas,
        ],
    }


def write(name, data):
    path = os.path.join(SCENES, name)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    os.makedirs(SCENES, exist_ok=True)
    write("index.json", {"scenes": ["startup.json", "game.json"]})
    write("startup.json", startup_scene())
    write("game.json", game_scene())


if __name__ == "__main__":
    main()
