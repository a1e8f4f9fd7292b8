"""Art of the menus: the home button of the game-over panel, the lock on the store's
characters that are not owned yet, and the pill under the run's score.
Run: python3 tools/art/menu_icons.py"""
from common import *

W = "#ffffff"


def home():
    roof = "M10 48 L48 14 L86 48"
    s = rect(64, 16, 10, 22, W, O, 4, rx=2)
    s += path(roof, stroke=O, sw=18) + rect(22, 42, 52, 42, O, O, 10, rx=6)
    s += rect(22, 42, 52, 42, W, rx=6) + path(roof, stroke=W, sw=8)
    s += rect(40, 58, 16, 26, "#e8465a", O, 4, rx=3)
    return s


def lock():
    """A padlock on a dark disc: reads on any character colour, white ones too."""
    s = circ(48, 48, 44, "#2b2233") + circ(48, 48, 40, "#4a3f58")
    s += path("M34 46 L34 34 Q34 20 48 20 Q62 20 62 34 L62 46", stroke=O, sw=14)
    s += path("M34 46 L34 34 Q34 20 48 20 Q62 20 62 34 L62 46", stroke="#c9cfdb", sw=7)
    s += rect(24, 44, 48, 36, "#ffc93c", O, 5, rx=8)
    s += circ(48, 58, 5, O) + rect(45.5, 58, 5, 12, O, rx=2)
    return s


def score_pill():
    """The pill under the run's score: nearly opaque, so the world passing behind it
    (lanterns, smoke, clouds) never shows between the digits."""
    return rect(3, 3, 234, 74, "#2b2233", "#ffffff", 3, rx=37,
                extra=' fill-opacity="0.94" stroke-opacity="0.35"')


def main():
    write("ui/score_pill.svg", svg(240, 80, score_pill()))
    write("ui/icon_home.svg", svg(96, 96, home()))
    write("ui/icon_lock.svg", svg(96, 96, lock()))


if __name__ == "__main__":
    main()
