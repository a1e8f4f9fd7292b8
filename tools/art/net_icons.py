#!/usr/bin/env python3
"""The other-games icon of the main menu: a chunky game pad (content/art/ui/icon_more_games.svg).
Run: python3 tools/art/net_icons.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from common import O, circ, path, rect, svg, write  # noqa: E402


def more_games():
    pad = "#5fd0ff"
    body = path("M22 32 Q14 32 11 42 L6 64 Q4 78 16 80 Q24 81 30 70 L34 64 L62 64 L66 70 "
                "Q72 81 80 80 Q92 78 90 64 L85 42 Q82 32 74 32 Z", fill=pad, stroke=O, sw=5)
    shine = path("M22 38 Q17 39 15 46", stroke="#ffffff", sw=4, extra=' opacity="0.6"')
    cross = (rect(20, 44, 22, 8, fill=O, rx=2) + rect(27, 37, 8, 22, fill=O, rx=2))
    buttons = (circ(64, 42, 5.5, fill="#ffd43b", stroke=O, sw=3) +
               circ(74, 51, 5.5, fill="#e8465a", stroke=O, sw=3))
    return svg(96, 96, body + shine + cross + buttons)


def main():
    write("ui/icon_more_games.svg", more_games())


if __name__ == "__main__":
    main()
