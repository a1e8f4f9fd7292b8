#!/usr/bin/env python3
"""Checks that the package's descriptions of the game agree with each other.

  check_metadata.py --version 0.9.0 --changelog packaging/changelog \
      --metainfo packaging/ID.metainfo.xml --desktop packaging/roofhop.desktop

The changelog's newest entry and the AppStream metadata's newest release are this version,
on the same day; the metadata launches the desktop entry it names and provides the program
that entry starts. Prints each difference and exits 1 on any.
"""
import argparse
import email.utils
import os
import re
import sys
import xml.etree.ElementTree as ET


def changelog_top(text):
    """(version, date as YYYY-MM-DD) of the newest entry, or raises ValueError."""
    head = re.match(r"^roofhop \(([^)]+)\) [a-z-]+; urgency=[a-z]+\n", text)
    trailer = re.search(r"^ -- .+ <[^>]+>  (.+)$", text, re.M)
    if not head or not trailer:
        raise ValueError("its newest entry is not in Debian's changelog format")
    when = email.utils.parsedate_to_datetime(trailer.group(1))
    return head.group(1), when.strftime("%Y-%m-%d")


def desktop_exec(text):
    m = re.search(r"^Exec=(\S+)", text, re.M)
    return os.path.basename(m.group(1)) if m else None


def differences(version, changelog, metainfo, desktop_name, desktop):
    problems = []
    try:
        cl_version, cl_date = changelog_top(changelog)
        if cl_version != version:
            problems.append(f"changelog: newest entry {cl_version}, the game is {version}")
    except ValueError as e:
        problems.append(f"changelog: {e}")
        cl_date = None

    root = ET.fromstring(metainfo)
    release = root.find("releases/release")
    if release is None:
        problems.append("metainfo: no release")
    else:
        if release.get("version") != version:
            problems.append(f"metainfo: newest release {release.get('version')}, "
                            f"the game is {version}")
        if cl_date and release.get("date") != cl_date:
            problems.append(f"metainfo: newest release dated {release.get('date')}, "
                            f"the changelog's {cl_date}")
    launch = root.findtext("launchable[@type='desktop-id']")
    if launch != desktop_name:
        problems.append(f"metainfo: launches '{launch}', the desktop entry is '{desktop_name}'")
    program = desktop_exec(desktop)
    if program is None:
        problems.append("desktop entry: no Exec line")
    elif root.findtext("provides/binary") != program:
        problems.append(f"metainfo: provides '{root.findtext('provides/binary')}', "
                        f"the desktop entry starts '{program}'")
    return problems


def main():
    ap = argparse.ArgumentParser()
    for a in ("--version", "--changelog", "--metainfo", "--desktop"):
        ap.add_argument(a, required=True)
    args = ap.parse_args()
    read = lambda path: open(path, encoding="utf-8").read()
    problems = differences(args.version, read(args.changelog), read(args.metainfo),
                           os.path.basename(args.desktop), read(args.desktop))
    for p in problems:
        print(p)
    if not problems:
        print(f"changelog, metainfo and desktop entry agree on {args.version}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
