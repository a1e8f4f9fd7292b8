#!/usr/bin/env python3
"""Writes the page beside the browser build's roofhop.js/.wasm/.data in OUT (build-web/):
index.html (with the game's splash art in it, its loading picture), page.js, the service worker, the web manifest, the icons at the sizes phones ask
for (rasterised from the game's SVG icon with rsvg-convert) and the default links document.

The build's version is a hash of every file it serves, so each build has a cache of its own
in the service worker, and any change makes browsers take the new build at their next launch.

    tools/web/page.py SOURCE_DIR OUT
"""
import base64
import hashlib
import json
import pathlib
import re
import shutil
import subprocess
import sys

# Icon sizes: Android's launcher and splash (48 to 512), iOS's home screen (180).
ICON_SIZES = [48, 72, 96, 128, 144, 180, 192, 256, 384, 512]
# A maskable icon keeps its picture inside the middle 80 % (launchers crop to any shape).
MASKABLE_SIZE = 512
MASKABLE_BACKGROUND = "#7cc8f5"

GAME_FILES = ["roofhop.js", "roofhop.wasm", "roofhop.data"]
# Served beside the game but not cached by the service worker: the links document may be
# changed on the host without a new build, and when offline the game keeps its built-in links.
UNCACHED = ["store-data.json"]


def maskable_svg(icon_svg: str, size: int) -> str:
    """The icon drawn at 80 % on a full-bleed background."""
    m = re.search(r"<svg\b[^>]*>", icon_svg)
    if not m:
        raise SystemExit("page.py: the icon is not an SVG file")
    view = re.search(r'viewBox="([^"]+)"', m.group(0))
    view_box = view.group(1) if view else "0 0 256 256"
    inner = icon_svg[m.end():icon_svg.rindex("</svg>")]
    pad = size * 0.1
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}"><rect width="{size}" height="{size}" '
            f'fill="{MASKABLE_BACKGROUND}"/><svg x="{pad}" y="{pad}" width="{size - 2 * pad}" '
            f'height="{size - 2 * pad}" viewBox="{view_box}">{inner}</svg></svg>')


def rasterise(svg: pathlib.Path, png: pathlib.Path, size: int) -> None:
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(png), str(svg)],
                   check=True)


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    src = pathlib.Path(sys.argv[1])
    out = pathlib.Path(sys.argv[2])
    web = src / "web"
    for name in GAME_FILES:
        if not (out / name).is_file():
            print(f"page.py: {out / name} is missing (build the roofhop target first)",
                  file=sys.stderr)
            return 1

    icons_dir = out / "icons"
    if icons_dir.exists():
        shutil.rmtree(icons_dir)
    icons_dir.mkdir(parents=True)
    icon_svg = src / "packaging" / "roofhop.svg"
    icons = []
    for size in ICON_SIZES:
        name = f"icons/icon-{size}.png"
        rasterise(icon_svg, out / name, size)
        icons.append({"src": name, "sizes": f"{size}x{size}", "type": "image/png",
                      "purpose": "any"})
    mask_svg = icons_dir / "maskable.svg"
    mask_svg.write_text(maskable_svg(icon_svg.read_text(), MASKABLE_SIZE))
    rasterise(mask_svg, icons_dir / f"maskable-{MASKABLE_SIZE}.png", MASKABLE_SIZE)
    mask_svg.unlink()
    icons.append({"src": f"icons/maskable-{MASKABLE_SIZE}.png",
                  "sizes": f"{MASKABLE_SIZE}x{MASKABLE_SIZE}", "type": "image/png",
                  "purpose": "maskable"})

    manifest = (web / "manifest.webmanifest").read_text().replace(
        "@ICONS@", json.dumps(icons, indent=4).replace("\n", "\n  "))
    (out / "manifest.webmanifest").write_text(manifest)
    # The page's loading picture is the game's splash art, in the page itself: drawn at once,
    # before any of the game's files has arrived.
    art = src / "content" / "art" / "ui"
    page = (web / "index.html").read_text()
    for mark, svg in (("@LOADING_BG@", art / "loading_bg.svg"), ("@LOGO@", art / "logo.svg")):
        page = page.replace(mark, "data:image/svg+xml;base64," +
                            base64.b64encode(svg.read_bytes()).decode())
    (out / "index.html").write_text(page)
    shutil.copyfile(web / "store-data.json", out / "store-data.json")

    # The files the service worker keeps, the page first ('' is the page's own address).
    cached = ["index.html", "page.js", "manifest.webmanifest"] + GAME_FILES + \
        sorted(str(p.relative_to(out)) for p in icons_dir.iterdir())
    digest = hashlib.sha256()
    for name in cached + UNCACHED + ["sw.js"]:
        source = web / name if name in ("page.js", "sw.js") else out / name
        digest.update(name.encode() + b"\0" + source.read_bytes() + b"\0")
    version = digest.hexdigest()[:16]

    (out / "page.js").write_text((web / "page.js").read_text().replace("@VERSION@", version))
    (out / "sw.js").write_text((web / "sw.js").read_text()
                               .replace("@VERSION@", version)
                               .replace("@FILES@", json.dumps(cached)))
    (out / "version.txt").write_text(version + "\n")
    print(f"page: build {version}, {len(cached)} files cached for offline starts")
    return 0


if __name__ == "__main__":
    sys.exit(main())
