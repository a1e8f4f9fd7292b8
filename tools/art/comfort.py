"""Icons of the settings card's comfort switches: fewer flashes and the battery saver.

Each switch has an "off" look (the plain picture) and an "on" look (the same picture with
its comfort mark), drawn like the sound and music icons: white shapes, the dark outline.
Run: python3 tools/art/comfort.py
"""
from common import O, svg, write, path, rect

W = "#ffffff"
GOLD = "#ffd43b"
GREEN = "#5fd36a"


def bolt(fill):
    b = "M54 8 L24 54 L44 54 L38 88 L72 38 L52 38 Z"
    return path(b, fill, O, 5)


def flash_icons():
    rays = "M14 22 L22 28 M12 48 L22 48 M14 74 L22 68 M82 22 L74 28 M84 48 L74 48 M82 74 L74 68"
    full = path(rays, stroke=O, sw=11) + path(rays, stroke=GOLD, sw=4) + bolt(GOLD)
    # Softened: a paler bolt under a half-moon shade, no rays.
    shade = "M20 30 Q48 12 76 30 Q48 22 20 30 Z"
    soft = (bolt("#fff3c4") + path("M18 82 Q48 60 78 82", stroke=O, sw=12)
            + path("M18 82 Q48 60 78 82", stroke="#9aa4b8", sw=5) + path(shade, "#9aa4b8", O, 3))
    write("ui/icon_flash.svg", svg(96, 96, full))
    write("ui/icon_flash_soft.svg", svg(96, 96, soft))


def battery(level_fill, bars):
    body = rect(10, 26, 68, 44, W, O, 5, rx=8) + rect(78, 38, 10, 20, W, O, 5, rx=3)
    cells = ""
    for i in range(bars):
        cells += rect(18 + i * 19, 34, 14, 28, level_fill, O, 3, rx=3)
    return body + cells


def battery_icons():
    write("ui/icon_battery.svg", svg(96, 96, battery(GOLD, 3)))
    leaf = "M50 86 Q50 58 80 50 Q84 80 50 86 Z M52 84 Q62 70 76 56"
    saver = battery(GREEN, 2) + path(leaf.split(" M52")[0], GREEN, O, 5) + path(
        "M52 84 Q62 70 76 56", stroke=O, sw=3)
    write("ui/icon_battery_saver.svg", svg(96, 96, saver))


if __name__ == "__main__":
    flash_icons()
    battery_icons()
