"""The world of the game scene: the camera with its sky layers, style layers and far houses,
the flash, the stage generator with its authored lists, the style manager and the effect
spawner."""

import json
import os
import random
import re

HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATES = os.path.join(HERE, "..", "..", "content", "templates")

CAMERA = "/Main Camera"


def sprite_obj(name, sprite, pos, size=None, order=0, color=None, material=None, active=True,
               components=(), children=()):
    r = {"type": "SpriteRenderer", "sprite": sprite, "order": order}
    if size:
        r["size"] = list(size)
    if color:
        r["color"] = list(color)
    if material:
        r["material"] = material
    return {"name": name, "active": active, "position": list(pos),
            "components": [r] + list(components), "children": list(children)}


# ---- style assets (see content/art/README.md) ---------------------------------------------

SKY_TEXTURES = ["styles/sky_custom_%d" % i for i in range(5)]
HOUSE_BACK_TEXTURES = ["sky/far_houses_day"] + ["styles/far_houses_%d" % i for i in range(1, 9)]
# The four house materials and their texture lists: entry 0 the home town, 1-5 the themes.
HOUSE_MATERIALS = ["house_roof_a", "house_roof_b", "house_roof_c", "house_wall"]
HOUSE_SPRITES = ["roof_a", "roof_b", "roof_c", "wall"]


def house_textures(kind):
    return ["world/" + kind] + ["styles/houses_%d_%s" % (n, kind) for n in range(1, 6)]


VIEW = (19.2, 10.8)  # a little more than the widest view (orthographic size 5.2)


def particles(name, sprites, count, velocity, jitter, sway, spin, scale, seed, color=None):
    emitter = {"type": "ParticleEmitter", "sprites": sprites, "count": count,
               "area": [VIEW[0] + 1, VIEW[1] + 1], "velocity": velocity,
               "velocityJitter": jitter, "sway": sway, "swaySpeed": 1.3, "spin": spin,
               "scaleMin": scale[0], "scaleMax": scale[1], "order": 40, "seed": seed}
    if color:
        emitter["color"] = color
    return {"name": name, "active": False, "position": [0, 0, -5], "components": [emitter]}


def filters():
    grain = sprite_obj("Grain", "styles/film_grain", (0, 0, -0.01), VIEW, order=61,
                       material="film_grain",
                       components=[{"type": "UVScroller_Random", "scrollSpeed": [0.4, 0.4]}])
    return {"name": "Filters", "position": [0, 0, -9], "children": [
        sprite_obj("Filter0", "styles/filter_0_cool", (0, 0, 0), VIEW, 60, (1, 1, 1, 0.3),
                   active=False),
        sprite_obj("Filter1", "styles/filter_1_sepia", (0, 0, 0), VIEW, 60, (1, 1, 1, 0.45),
                   active=False, children=[grain]),
        sprite_obj("Filter2", "styles/filter_2_autumn", (0, 0, 0), VIEW, 60, (1, 1, 1, 0.25),
                   active=False),
        sprite_obj("Filter3", "styles/filter_3_dusk", (0, 0, 0), VIEW, 60, (1, 1, 1, 0.3),
                   active=False),
    ]}


def particle_layers():
    return {"name": "Particles", "position": [0, 0, 0], "children": [
        particles("Particles0", ["styles/particle_snowflake", "styles/particle_snow_dot",
                                 "styles/particle_snow_dot"],
                  48, [-0.5, -1.3], [0.3, 0.4], 0.35, 45, (0.6, 1.1), 11),
        particles("Particles1", ["styles/particle_leaf_0", "styles/particle_leaf_1",
                                 "styles/particle_leaf_2"],
                  18, [-1.1, -0.8], [0.4, 0.3], 0.6, 140, (0.7, 1.1), 12),
        particles("Particles2", ["styles/particle_sparkle", "styles/particle_star"],
                  26, [0, 0.2], [0.25, 0.2], 0.2, 35, (0.4, 0.9), 13, [1, 1, 1, 0.85]),
    ]}


def camera():
    sky = (21.3, 12)
    return {"name": "Main Camera", "position": [4, 0, -10],
            "components": [{"type": "Camera", "orthographicSize": 5.2, "background": "#7cc8f5"},
                           {"type": "CameraFollow", "target": "/Player",
                            "cameraOffset": [-4, 0, 0]},
                           # The music plays on the camera's own source.
                           {"type": "AudioSource", "clip": "music", "loop": True,
                            "playOnStart": True, "volume": 0.3}],
            "children": [
                # Day in front of noon in front of night: the sky change fades them in turn.
                sprite_obj("SkyDay", "sky/day", (0, 0, 110), sky),
                sprite_obj("SkyNoon", "sky/noon", (0, 0, 111), sky),
                sprite_obj("SkyNight", "sky/night", (0, 0, 112), sky),
                sprite_obj("CastomSky", "styles/sky_custom_0", (0, 0, 108), sky, active=False),
                sprite_obj("CastomSky2", "styles/sky_custom2", (0, 0, 107), sky, active=False),
                sprite_obj("FarHouses", "sky/far_houses_day", (0, -2.6, 100), (24, 3.6),
                           material="house_back"),
                particle_layers(),
                filters(),
            ]}


def mode_manager():
    return {"name": "ModeManager", "components": [{
        "type": "ModeManager",
        "Filters": [CAMERA + "/Filters/Filter%d" % i for i in range(4)],
        "Particles": [CAMERA + "/Particles/Particles%d" % i for i in range(3)],
        "CastomSky": CAMERA + "/CastomSky", "CastomSky2": CAMERA + "/CastomSky2",
        "SkyTextures": SKY_TEXTURES,
        "HouseMaterial": HOUSE_MATERIALS,
        "HouseTextures1": house_textures(HOUSE_SPRITES[0]),
        "HouseTextures2": house_textures(HOUSE_SPRITES[1]),
        "HouseTextures3": house_textures(HOUSE_SPRITES[2]),
        "HouseTextures4": house_textures(HOUSE_SPRITES[3]),
        "HouseBackMaterial": "house_back",
        "HouseBackTextures": HOUSE_BACK_TEXTURES,
        "CluodMaterial": "cloud"}]}


def flash_canvas():
    # Under the menus' canvas, over the world.
    return {"name": "FlashCanvas",
            "components": [{"type": "Canvas", "sortOrder": -1},
                           {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
                            "size": [0, 0]}],
            "children": [{"name": "Flash", "components": [
                {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                {"type": "Image", "color": [1, 1, 1, 0], "enabled": False}]}]}


def fx_manager():
    return {"name": "FxManager", "tag": "FxManager", "components": [{
        "type": "FxManager", "BurgarFx": "fx/burger", "BirdFx": "fx/bird",
        "BlimboDieFx": "fx/die", "CircleEffect": "fx/circle", "TntFx": "fx/tnt",
        "BoxFx": "fx/box"}]}


# ---- stage lists ---------------------------------------------------------------------------

def stage_templates():
    """Names of the chunk templates under content/templates/stages (without ".json")."""
    root = os.path.join(TEMPLATES, "stages")
    names = []
    for dirpath, _, files in os.walk(root):
        for f in files:
            if f.endswith(".json") and f != "index.json":
                rel = os.path.relpath(os.path.join(dirpath, f), TEMPLATES)
                names.append(rel[:-5].replace(os.sep, "/"))
    return sorted(names)


def stage_lists(names):
    """The generator's stage fields from the chunk names, or None while there are none.

    Chunks are recognised by their file names under stages/: StageEmpty*, First<N>[b] (entry
    N of the opening sequence, variants by letter), Stage<N><variant> (stage number N = 1 to
    6), Tractor*, PreTurbo*, Turbo<N>, SkyChange*."""
    short = {n.split("/")[-1]: n for n in names}
    if not short:
        return None

    def starting(prefix, exclude=()):
        return [short[k] for k in sorted(short)
                if k.startswith(prefix) and not any(k.startswith(e) for e in exclude)]

    firsts = {}
    for k in sorted(short):
        m = re.fullmatch(r"First(\d+)[a-z]?", k)
        if m:
            firsts.setdefault(int(m.group(1)), []).append(short[k])
    stages = [{"StageName": "Stage %d" % s, "StagePrefabs": starting("Stage%d" % s)}
              for s in range(1, 7)]
    one = lambda prefix, exclude=(): (starting(prefix, exclude) or [None])[0]
    return {
        "StageEmpty": starting("StageEmpty"),
        "FirstStage": [{"StageName": "Opening %d" % i, "StagePrefabs": firsts[i]}
                       for i in sorted(firsts)],
        "Stages": stages,
        "TractorStage": one("Tractor"),
        "PreTurboStage": one("PreTurbo"),
        "TurboStage": [short[k] for k in sorted(short) if re.fullmatch(r"Turbo\d*", k)],
        "SkyChangeStage": one("SkyChange"),
    }


def map_generator(lists):
    gen = {
        "type": "MapGenerator", "BlockSpacing": 20,
        "CloudBackUp": ["scenery/cloud_up_%d" % i for i in range(4)],
        "CloudBackDown": ["scenery/cloud_down_%d" % i for i in range(5)],
        "Lights": ["scenery/light_%d" % i for i in range(5)],
        "LightsDisco": ["scenery/disco_%d" % i for i in range(4)],
        "Sky": [CAMERA + "/SkyDay", CAMERA + "/SkyNoon", CAMERA + "/SkyNight"],
        "FlashUI": "/FlashCanvas/Flash",
        "CluodMaterial": "cloud",
        "_ModeManager": "/ModeManager",
    }
    if lists:
        gen.update({k: v for k, v in lists.items() if v is not None})
    return {"name": "MapGenerator", "components": [gen]}


INDEX_FILES = [os.path.join(HERE, "..", "stages", "index.json"),
               os.path.join(TEMPLATES, "stages", "index.json")]


def authored_lists():
    """The generator's stage lists as the stage author writes them (an index file with the
    generator's field names), else as recognised from the chunk file names."""
    for path in INDEX_FILES:
        if os.path.exists(path):
            with open(path) as f:
                lists = json.load(f)
            return {k: v for k, v in lists.items() if k in STAGE_FIELDS}
    return stage_lists(stage_templates())


STAGE_FIELDS = ("StageEmpty", "FirstStage", "Stages", "TractorStage", "PreTurboStage",
                "TurboStage", "SkyChangeStage")


def camera_objects():
    """The camera with the sky it carries, the generator, the style manager, the effects."""
    lists = authored_lists()
    return [fx_manager(), map_generator(lists), mode_manager(), camera(), flash_canvas()]


def level_objects():
    """What the hero flies over before any stage chunk exists: a fixed row of rooftops.
    Once chunks exist the generator builds the world and this is empty."""
    if authored_lists():
        return []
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
    children.append({"template": "world/dead_zone", "name": "Floor",
                     "position": [160, -9, 0], "scale": [100, 1, 1]})
    return {"name": "Town", "children": children}
