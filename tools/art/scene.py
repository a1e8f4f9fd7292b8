#!/usr/bin/env python3
"""A composed preview of the art: sky, clouds, far houses, a row of roofs, the hero with its
wing and trail, burgers, pick-ups, a shielded jet flyer and a few buttons, laid out on the
1280 x 720 canvas. It writes no content: it prints the layout that svg_preview's scene mode
draws (one "FILE.svg x y scale" line per picture, later lines on top).

    python3 tools/art/scene.py [day|noon|night] [--hero N] [--out FILE]
    g++ tools/art/svg_preview.cpp -o build/svg_preview $(pkg-config --cflags --libs sdl2 SDL2_image)
    build/svg_preview scene preview.png FILE

The sky defaults to day, the hero to character 0, the layout goes to standard output.
"""
import argparse
import os
import sys

ART = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                    "content", "art"))
CHARACTERS = 38
K = 1280 / 16.7 / 100  # canvas pixels per art pixel at the game's view of 16.7 units


def layout(sky, hero):
    night = sky == "night"
    sfx = "_night" if night else ""
    lines = []

    def add(name, x, y, scale=K):
        lines.append("%s %d %d %.4f" % (os.path.join(ART, name + ".svg"), x, y, scale))

    add("sky/" + sky, 0, 0, 1280 / 1920)
    if sky == "day":
        add("sky/sun", 930, 40)
    for name, x, y in (("cloud_1", 80, 90), ("cloud_3", 520, 40), ("cloud_2", 1000, 200),
                       ("cloud_4", 300, 250)):
        add("sky/" + name, x, y)
    add("sky/far_houses_" + ("night" if night else "day"), -200, 720 - 300 * K - 60)
    x = -30
    for kind, width, top in (("a", 400, 470), ("c", 300, 520), ("b", 600, 450), ("a", 400, 500)):
        add("world/roof_%s%s" % (kind, sfx), x, top)
        add("world/wall_%s%s" % (kind, sfx), x, top + 300 * K)
        x += width * K + 40
    add("hero/wing", 298, 318)
    add("hero/char%02d" % hero, 300, 300)
    add("hero/trail", 200, 330)
    for bx, by in ((450, 300), (500, 280), (550, 270), (600, 280)):
        add("world/burger", bx, by)
    add("world/burger_big", 720, 240)
    add("world/jet_pickup", 880, 200)
    add("hero/char35", 1040, 360)
    add("hero/shield", 1040 - 30 * K, 360 - 30 * K)
    add("hero/jetflame", 1040 - 60 * K, 360 + 50 * K)
    add("ui/icon_pause", 1180, 20, 0.9)
    add("ui/button_round", 20, 20, 0.8)
    add("ui/icon_shield", 34, 30, 0.7)
    return "\n".join(lines) + "\n"


def main(argv):
    ap = argparse.ArgumentParser(description="Prints a preview layout of the art.")
    ap.add_argument("sky", nargs="?", default="day", choices=("day", "noon", "night"))
    ap.add_argument("--hero", type=int, default=0, help="character number, 0 to %d" %
                    (CHARACTERS - 1))
    ap.add_argument("--out", help="write the layout here instead of standard output")
    args = ap.parse_args(argv)
    if not 0 <= args.hero < CHARACTERS:
        ap.error("--hero: a character number from 0 to %d" % (CHARACTERS - 1))
    text = layout(args.sky, args.hero)
    if args.out:
        with open(args.out, "w") as fh:
            fh.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
