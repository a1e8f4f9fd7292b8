"""Icons of shared runs and ghosts: the share mark (three dots joined) on the game-over panel,
and the settings card's ghost switch, whose "off" look is a ghost hero with its dashed trail
(ghosts fly) and whose "on" look is the same ghost crossed out (ghosts hidden).
Drawn like the other interface icons: white shapes, the dark outline.
Run: python3 tools/art/share_icons.py"""
from common import O, circ, ell, g, path, svg, write

W = "#ffffff"
RED = "#e8465a"
SKY = "#bfe6ff"


def share():
    a, b, c = (26, 48), (70, 22), (70, 74)
    links = "M%d %d L%d %d M%d %d L%d %d" % (a + b + a + c)
    s = path(links, stroke=O, sw=16) + path(links, stroke=W, sw=7)
    for x, y in (a, b, c):
        s += circ(x, y, 13, W, O, 5)
    return s


def ghost_hero():
    """The round hero, pale and see-through, with a dashed trail behind it."""
    dashes = "M6 66 L14 64 M20 62 L28 60"
    trail = path(dashes, stroke=O, sw=10) + path(dashes, stroke=SKY, sw=4)
    body = circ(58, 48, 30, SKY, O, 5)
    wing = ell(42, 58, 11, 7, W, O, 4, extra=' transform="rotate(-25 42 58)"')
    eye = circ(68, 40, 10, W, O, 3.5) + circ(71, 40, 4.5, O)
    return trail + g(body, opacity="0.9") + wing + eye


def ghost_hidden():
    cross = "M16 84 L84 14"
    return (g(ghost_hero(), opacity="0.55") + path(cross, stroke=O, sw=14)
            + path(cross, stroke=RED, sw=7))


def main():
    write("ui/icon_share.svg", svg(96, 96, share()))
    write("ui/icon_ghost.svg", svg(96, 96, ghost_hero()))
    write("ui/icon_ghost_off.svg", svg(96, 96, ghost_hidden()))


if __name__ == "__main__":
    main()
