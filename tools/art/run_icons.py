"""Icons of the daily run and the best-run playback: a calendar page and a play mark inside
a looping arrow. Run: python3 tools/art/run_icons.py"""
from common import *

W = "#ffffff"


def calendar():
    s = rect(10, 18, 76, 68, W, O, 5, rx=10)
    s += path("M10 28 Q10 18 20 18 L76 18 Q86 18 86 28 L86 38 L10 38Z", "#e8465a", O, 5)
    s += rect(26, 8, 10, 20, "#9aa4b8", O, 4, rx=5) + rect(60, 8, 10, 20, "#9aa4b8", O, 4, rx=5)
    for row in range(2):
        for col in range(3):
            fill = "#ffc93c" if (row, col) == (1, 1) else "#c9cfdb"
            s += rect(22 + col * 20, 46 + row * 18, 12, 11, fill, O, 2.5, rx=2)
    return s


def replay():
    loop = "M78 52 A30 30 0 1 1 66 24"
    s = path(loop, stroke=O, sw=20) + path("M58 6 L84 22 L60 38Z", O, O, 8)
    s += path(loop, stroke=W, sw=10) + path("M58 6 L84 22 L60 38Z", W)
    s += path("M40 36 L62 50 L40 64Z", "#e8465a", O, 4)
    return s


def main():
    write("ui/icon_calendar.svg", svg(96, 96, calendar()))
    write("ui/icon_replay.svg", svg(96, 96, replay()))


if __name__ == "__main__":
    main()
