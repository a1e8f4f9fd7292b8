#!/usr/bin/env python3
"""Rebuilds every generated content file from its generator, byte for byte.

    python3 tools/regen.py           rebuild the generated files of this checkout
    python3 tools/regen.py --check   rebuild them twice in scratch copies and compare with
                                     this checkout; exit 1 on any difference (changes nothing)

The generators run in the order of GENERATORS below (art, stages, placers, scenes), always in
a scratch copy of tools/ and content/ from which every generated file has first been
removed, so that each one is rebuilt from the sources alone and never from its own earlier
output. A generator may write only the files its entry names. Every file under content/ is
either written by generators or listed under AUTHORED; content/README.md, which says which,
is written from these two tables. A plain run then copies the rebuilt files into the
checkout and removes generated files that no generator writes any more.

--check fails when a generated file differs from what its generators write (edited by hand,
or a generator changed and not rerun), when two rebuilds differ (a generator that depends on
something other than its sources), when a file is neither generated nor listed as authored,
or when a generator writes outside its entry. Only Debian's python3 is needed.
"""
import fnmatch
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# (generator, the files it writes). Later generators may rewrite files of earlier ones (the
# placers add their pieces to the stage chunks). Patterns are relative to the repository;
# "*" does not cross "/".
GENERATORS = [
    ("tools/art/hero.py", ["content/art/hero/*.svg", "content/art/hero/names.json"]),
    ("tools/art/world.py", ["content/art/world/roof_*.svg", "content/art/world/wall*.svg",
                            "content/art/world/burger*.svg", "content/art/world/jet_pickup.svg"]),
    ("tools/art/sky.py", ["content/art/sky/*.svg"]),
    ("tools/art/ui.py", ["content/art/ui/button_*.svg", "content/art/ui/loading_bg.svg",
                         "content/art/ui/logo.svg", "content/art/ui/panel.svg",
                         "content/art/ui/ring.svg", "content/art/ui/white.svg"] +
     ["content/art/ui/icon_%s.svg" % n for n in (
         "burger", "gift", "medal", "music", "music_off", "pause", "play", "restart",
         "settings", "shield", "sound", "sound_off", "store", "trophy", "turbo", "video")]),
    ("tools/art/ads.py", ["content/art/ui/ads/*.svg", "content/art/ui/side/*.svg"]),
    ("tools/art/store.py", ["content/art/ui/store/*.svg"]),
    ("tools/art/social.py", ["content/art/ui/social/*.svg"]),
    ("tools/art/styles.py", ["content/art/styles/*.svg"]),
    ("tools/art/hazards.py", ["content/art/hazards/*.svg"]),
    ("tools/art/effects.py", ["content/art/fx/*.svg"]),
    ("tools/art/net_icons.py", ["content/art/ui/icon_more_games.svg"]),
    ("tools/art/run_icons.py", ["content/art/ui/icon_calendar.svg",
                                "content/art/ui/icon_replay.svg"]),
    ("tools/art/comfort.py", ["content/art/ui/icon_battery*.svg", "content/art/ui/icon_flash*.svg"]),
    ("tools/art/menu_icons.py", ["content/art/ui/icon_home.svg", "content/art/ui/icon_lock.svg",
                                 "content/art/ui/score_pill.svg"]),
    ("tools/art/share_icons.py", ["content/art/ui/icon_share.svg", "content/art/ui/icon_ghost.svg",
                                  "content/art/ui/icon_ghost_off.svg"]),
    ("tools/stages/art.py", ["content/art/world/obstacle_*.svg"]),
    ("tools/stages/make_stages.py", ["content/templates/world/*.json",
                                     "content/templates/items/*.json",
                                     "content/templates/stages/*.json", "tools/stages/index.json"]),
    ("tools/stages/place_back_houses.py", ["content/templates/scenery/back_houses.json",
                                           "content/templates/stages/*.json"]),
    ("tools/stages/place_pickups.py", ["content/templates/stages/*.json"]),
    ("tools/stages/place_hazards.py", ["content/templates/stages/*.json"]),
    ("tools/make_scenes.py", ["content/scenes/*.json", "content/anim/ui_*.json"]),
]

# Files made by hand: edit them directly.
AUTHORED = [
    "content/settings.json",
    "content/anim/fx_*.json", "content/anim/hazard_*.json", "content/anim/hero.json",
    "content/anim/white_page.json",
    "content/art/README.md", "content/art/materials.json", "content/art/powerups/*.svg",
    "content/art/ui/menus/*.svg",
    "content/sound/*.json",
    "content/templates/fx/*.json", "content/templates/hazards/*.json",
    "content/templates/hazards/README.md", "content/templates/popups/*.json",
    "content/templates/powerups/*.json", "content/templates/scenery/cloud_*.json",
    "content/templates/scenery/disco_*.json", "content/templates/scenery/light_*.json",
]

# Written by this script from the two tables.
README = "content/README.md"
SELF = "tools/regen.py"
# What is copied into a scratch copy, and what must be accounted for.
COPIED = ("tools", "content")
ACCOUNTED = "content"


class Manifest:
    def __init__(self, generators, authored, readme=README):
        self.generators = generators
        self.authored = authored
        self.readme = readme

    def writers(self, rel):
        """The generators that write a file, in their order (this script for the README)."""
        if rel == self.readme:
            return [SELF]
        return [g for g, pats in self.generators if any(matches(rel, p) for p in pats)]

    def is_authored(self, rel):
        return any(matches(rel, p) for p in self.authored)


def matches(rel, pattern):
    a, b = rel.split("/"), pattern.split("/")
    return len(a) == len(b) and all(fnmatch.fnmatchcase(x, y) for x, y in zip(a, b))


def files(root):
    """Every file below the copied folders, as repository paths -> bytes."""
    out = {}
    for top in COPIED:
        for dirpath, dirs, names in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d != "__pycache__")
            for n in sorted(names):
                path = os.path.join(dirpath, n)
                with open(path, "rb") as fh:
                    out[os.path.relpath(path, root).replace(os.sep, "/")] = fh.read()
    return out


def readme_text(m):
    lines = [
        "# Content: what is generated, what is authored",
        "",
        "Written by tools/regen.py from its tables; do not edit. Generated files are never",
        "edited by hand: change the generator and rebuild them all with `./build.sh content`",
        "(`python3 tools/regen.py`). `./build.sh test` runs `python3 tools/regen.py --check`,",
        "which fails on any difference. Authored files are edited directly.",
        "",
        "## Generated, in the order the generators run",
        "",
        "| generator | writes |",
        "|---|---|",
    ]
    for g, pats in m.generators:
        lines.append("| %s | %s |" % (g, ", ".join("`%s`" % p for p in pats)))
    lines.append("| %s | `%s` |" % (SELF, m.readme))
    lines += ["", "## Authored", ""]
    lines += ["- `%s`" % p for p in m.authored]
    return "\n".join(lines) + "\n"


class Failed(Exception):
    pass


def rebuild(src, m, hash_seed=None):
    """Rebuilds the generated files in a scratch copy of src; returns the copy's files after
    every generator ran and the problems found on the way."""
    problems = []
    scratch = tempfile.mkdtemp(prefix="roofhop-regen-")
    try:
        for top in COPIED:
            if os.path.isdir(os.path.join(src, top)):
                shutil.copytree(os.path.join(src, top), os.path.join(scratch, top),
                                ignore=shutil.ignore_patterns("__pycache__"))
        for rel in files(scratch):
            if m.writers(rel):
                os.remove(os.path.join(scratch, rel))
        env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1", PYTHONUTF8="1", LC_ALL="C.UTF-8")
        if hash_seed is not None:
            env["PYTHONHASHSEED"] = str(hash_seed)
        before = files(scratch)
        for g, pats in m.generators:
            r = subprocess.run([sys.executable, "-B", g], cwd=scratch, env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            if r.returncode:
                raise Failed("%s failed (exit %d):\n%s" % (g, r.returncode,
                                                            (r.stdout + r.stderr).strip()))
            after = files(scratch)
            for rel in sorted(set(before) | set(after)):
                if before.get(rel) != after.get(rel) and not any(matches(rel, p) for p in pats):
                    problems.append("%s: %s by %s, which does not list it among its files" %
                                    (rel, "removed" if rel not in after else "written", g))
            before = after
        before[m.readme] = readme_text(m).encode()
        for g, pats in m.generators:
            for p in pats:
                if not any(matches(rel, p) for rel in before):
                    problems.append("%s: %s writes no file of this pattern" % (p, g))
        return before, problems
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def generated(fs, m):
    return {rel: data for rel, data in fs.items() if m.writers(rel)}


def how_to_mend(rel, m):
    return ("generated files are not edited by hand: change %s (or what %s) and rerun "
            "./build.sh content (python3 tools/regen.py)" %
            (" or ".join(m.writers(rel)), "they read" if len(m.writers(rel)) > 1 else "it reads"))


def unaccounted(fs, m):
    out = []
    for rel in sorted(fs):
        if not rel.startswith(ACCOUNTED + "/"):
            continue
        gen, auth = bool(m.writers(rel)), m.is_authored(rel)
        if gen and auth:
            out.append("%s: both generated (%s) and listed as authored in %s" %
                       (rel, ", ".join(m.writers(rel)), SELF))
        elif not gen and not auth:
            out.append("%s: neither generated nor listed as authored: add it to AUTHORED in %s "
                       "(or to a generator's files)" % (rel, SELF))
    return out


def check(root, m):
    """Problems of the checkout at root; it is not changed."""
    first, problems = rebuild(root, m, hash_seed=1)
    second, more = rebuild(root, m, hash_seed=2)
    problems += [p for p in more if p not in problems]
    a, b = generated(first, m), generated(second, m)
    for rel in sorted(set(a) | set(b)):
        if a.get(rel) != b.get(rel):
            problems.append("%s: two rebuilds wrote different bytes: %s depend on something "
                            "besides their sources (a hash, a set's order, the time, a path)" %
                            (rel, ", ".join(m.writers(rel))))
    tree = files(root)
    have = generated(tree, m)
    for rel in sorted(set(a) | set(have)):
        if rel not in have:
            problems.append("%s is missing (written by %s): run ./build.sh content "
                            "(python3 tools/regen.py)" % (rel, ", then ".join(m.writers(rel))))
        elif rel not in a:
            problems.append("%s: no generator writes it any more; remove it (python3 %s does)" %
                            (rel, SELF))
        elif a[rel] != have[rel]:
            problems.append("%s differs from what %s write%s: %s" %
                            (rel, ", then ".join(m.writers(rel)),
                             "" if len(m.writers(rel)) > 1 else "s", how_to_mend(rel, m)))
    problems += unaccounted(tree, m)
    return problems


def write(root, m):
    """Rebuilds the generated files of the checkout at root; returns (problems, changed)."""
    built, problems = rebuild(root, m)
    fresh = generated(built, m)
    have = generated(files(root), m)
    changed = []
    for rel in sorted(set(fresh) | set(have)):
        path = os.path.join(root, rel)
        if rel not in fresh:
            os.remove(path)
            changed.append("removed " + rel)
        elif have.get(rel) != fresh[rel]:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as fh:
                fh.write(fresh[rel])
            changed.append("wrote " + rel)
    problems += unaccounted(files(root), m)
    return problems, changed


def main(argv):
    m = Manifest(GENERATORS, AUTHORED)
    try:
        if argv == ["--check"]:
            problems = check(ROOT, m)
            for p in problems:
                print(p, file=sys.stderr)
            if problems:
                print("content check: %d problem%s" % (len(problems), "s" * (len(problems) > 1)),
                      file=sys.stderr)
                return 1
            print("content check: every generated file is what its generators write")
            return 0
        if argv:
            print(__doc__, file=sys.stderr)
            return 2
        problems, changed = write(ROOT, m)
    except Failed as e:
        print(e, file=sys.stderr)
        return 1
    for c in changed:
        print(c)
    for p in problems:
        print(p, file=sys.stderr)
    print("%d generated file%s changed" % (len(changed), "" if len(changed) == 1 else "s"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
