#!/usr/bin/env python3
"""Writes the scene files (content/scenes/*.json) from the parts in tools/scenes/.

The scenes are authored as code because the game scene holds long runs of repeated pieces;
the output is plain JSON that the game loads. Run: python3 tools/make_scenes.py
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from scenes import audio, core, hero, keys, layers, menus, side_menus, social, startup, store, world  # noqa: E402
from scenes import net  # noqa: E402
from scenes import run_modes  # noqa: E402
from scenes import share  # noqa: E402
from scenes import backup  # noqa: E402

SCENES = os.path.join(HERE, "..", "content", "scenes")


def game_scene():
    objects = (core.objects() + menus.objects() + social.objects() + audio.objects() +
               world.camera_objects() + hero.objects() + world.level_objects())
    side_menus.install(objects)
    store.attach(objects)
    net.with_other_games(objects)
    run_modes.install(objects)
    share.install(objects)
    backup.install(objects)
    keys.attach(objects)
    return {
        "physics": {"ignore": layers.ignore_pairs()},
        "objects": objects,
    }


def write(name, data):
    with open(os.path.join(SCENES, name), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    os.makedirs(SCENES, exist_ok=True)
    write("index.json", {"scenes": ["startup.json", "game.json"]})
    write("startup.json", net.with_country_lookup(startup.startup_scene()))
    write("game.json", game_scene())


if __name__ == "__main__":
    main()
