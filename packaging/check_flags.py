#!/usr/bin/env python3
"""Checks that the manual page and --help list the flags the program accepts.

  check_flags.py --program ROOFHOP --page roofhop.6 --parser app/options.cpp

The flags the parser knows (its `a == "--flag"` comparisons) must each have an entry in
`--help`, the page's OPTIONS must have an entry for each of those and no other, every flag
that --help mentions anywhere must be in the page, and the page must carry the program's
version. Prints each difference and exits 1 on any.
"""
import argparse
import re
import subprocess
import sys

FLAG = re.compile(r"(?<![\w-])(--?[a-z][a-z0-9-]*)")


def parser_flags(source):
    return set(re.findall(r'a == "(--?[a-z][a-z0-9-]*)"', source))


def help_entries(text):
    """Flags that start an entry of the help's Options list (`  --flag ARG   what it does`)."""
    entries = set()
    in_options = False
    for line in text.splitlines():
        if re.match(r"^\S.*:$", line):
            in_options = line.lower().startswith("options")
            continue
        m = re.match(r"^ {2,4}((?:--?[a-z][a-z0-9-]*)(?:, --?[a-z][a-z0-9-]*)*)", line)
        if in_options and m:
            entries.update(f.strip() for f in m.group(1).split(","))
    return entries


def plain(roff_line):
    """The text of a line of roff: escapes of dashes and fonts taken out."""
    s = roff_line.replace("\\-", "-")
    s = re.sub(r"\\f(\[[A-Z]*\]|[A-Z])", "", s)
    return s.replace("\\,", "").replace("\\/", "").replace("\\&", "")


def page_sections(page):
    sections, name = {}, ""
    for line in page.splitlines():
        m = re.match(r'^\.SH\s+"?([^"]*)"?', line)
        if m:
            name = m.group(1).strip().upper()
            continue
        sections.setdefault(name, []).append(line)
    return sections


def page_entries(options_lines):
    """Flags that start a .TP entry of the page's OPTIONS."""
    entries = set()
    for i, line in enumerate(options_lines[:-1]):
        if line.startswith(".TP"):
            head = plain(options_lines[i + 1])
            m = re.match(r"^((?:--?[a-z][a-z0-9-]*)(?:, --?[a-z][a-z0-9-]*)*)", head)
            if m:
                entries.update(f.strip() for f in m.group(1).split(","))
    return entries


def differences(parser_src, help_text, version_text, page):
    problems = []
    known = parser_flags(parser_src)
    if not known:
        problems.append("the parser source holds no flag comparison (a == \"--flag\")")
    listed = help_entries(help_text)
    for f in sorted(known - listed):
        problems.append(f"--help has no entry for {f}, which the program accepts")
    for f in sorted(listed - known):
        problems.append(f"--help lists {f}, which the program does not accept")

    sections = page_sections(page)
    in_page = page_entries(sections.get("OPTIONS", []))
    for f in sorted(listed - in_page):
        problems.append(f"the manual page's OPTIONS have no entry for {f}")
    for f in sorted(in_page - listed):
        problems.append(f"the manual page's OPTIONS list {f}, which --help does not")
    mentioned_page = set(FLAG.findall(plain(page)))
    for f in sorted(set(FLAG.findall(help_text)) - mentioned_page):
        problems.append(f"--help mentions {f}, the manual page nowhere")

    th = next((plain(l) for l in page.splitlines() if l.startswith(".TH")), "")
    version = version_text.strip()
    if not version or version not in th:
        problems.append(f"the manual page's title line '{th}' does not carry '{version}'")
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--page", required=True)
    ap.add_argument("--parser", required=True)
    args = ap.parse_args()
    run = lambda flag: subprocess.run([args.program, flag], capture_output=True, text=True,
                                      check=True, timeout=60).stdout
    with open(args.parser, encoding="utf-8") as f:
        parser_src = f.read()
    with open(args.page, encoding="utf-8") as f:
        page = f.read()
    problems = differences(parser_src, run("--help"), run("--version"), page)
    for p in problems:
        print(f"{args.page}: {p}")
    if not problems:
        print(f"{args.page}: every flag of the program is in --help and the page")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
