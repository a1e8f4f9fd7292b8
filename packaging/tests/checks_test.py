#!/usr/bin/env python3
"""The packaging checks find what they are there to find (python3 packaging/tests/checks_test.py)."""
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
PKG = os.path.dirname(HERE)
sys.path.insert(0, PKG)

import check_flags  # noqa: E402
import check_metadata  # noqa: E402

PARSER = '''
    if (a == "--headless") {
    } else if (a == "--seconds") {
    } else if (a == "--help" || a == "-h") {
'''
HELP = '''Usage: roofhop [options]
  or:  roofhop --headless [options]
Roofhop plays in a window.

Options:
  --headless             no window
  --seconds S            run S x 60 frames (see also --headless)
  -h, --help             this text
'''
PAGE = r'''.TH ROOFHOP "6" "January 2027" "roofhop 0.9.0" "Games"
.SH NAME
roofhop \- game
.SH SYNOPSIS
.B roofhop
\fI\,--headless \/\fR[\fI\,options\/\fR]
.SH OPTIONS
.TP
\fB\-\-headless\fR
no window
.TP
\fB\-\-seconds\fR S
run S x 60 frames (see also \fB\-\-headless\fR)
.TP
\fB\-h\fR, \fB\-\-help\fR
this text
'''


class FlagsAgree(unittest.TestCase):
    def test_cases(self):
        drop_seconds_entry = "\n".join(l for l in PAGE.splitlines()
                                       if "seconds" not in l and "run S" not in l)
        cases = [
            ("all agree", PARSER, HELP, "roofhop 0.9.0", PAGE, []),
            ("a flag the help forgot", PARSER + 'if (a == "--daily")', HELP, "roofhop 0.9.0",
             PAGE, ["--help has no entry for --daily"]),
            ("a flag the program dropped", PARSER.replace('"--seconds"', '"--x"'), HELP,
             "roofhop 0.9.0", PAGE,
             ["--help has no entry for --x", "--help lists --seconds, which the program"]),
            ("the page behind the help", PARSER, HELP, "roofhop 0.9.0", drop_seconds_entry,
             ["OPTIONS have no entry for --seconds", "--help mentions --seconds"]),
            ("the page ahead of the help", PARSER, HELP, "roofhop 0.9.0",
             PAGE + ".TP\n\\fB\\-\\-old\\fR\ngone\n", ["OPTIONS list --old"]),
            ("the short form alone in the page", PARSER, HELP, "roofhop 0.9.0",
             PAGE.replace(r"\fB\-h\fR, \fB\-\-help\fR", r"\fB\-h\fR"),
             ["OPTIONS have no entry for --help", "--help mentions --help"]),
            ("another version", PARSER, HELP, "roofhop 1.0.0", PAGE,
             ["does not carry 'roofhop 1.0.0'"]),
        ]
        for name, parser, help_text, version, page, expected in cases:
            with self.subTest(name):
                found = check_flags.differences(parser, help_text, version, page)
                if not expected:
                    self.assertEqual(found, [])
                self.assertEqual(len(found), len(expected), found)
                for want, got in zip(expected, found):
                    self.assertIn(want, got)

    def test_an_empty_parser_is_not_a_pass(self):
        self.assertTrue(check_flags.differences("", "", "roofhop 0.9.0", PAGE))


class MetadataAgrees(unittest.TestCase):
    def setUp(self):
        read = lambda name: open(os.path.join(PKG, name), encoding="utf-8").read()
        self.changelog = read("changelog")
        self.metainfo = read("io.github.roofhop.Roofhop.metainfo.xml")
        self.desktop = read("roofhop.desktop")
        self.version, self.date = check_metadata.changelog_top(self.changelog)

    def check(self, version=None, changelog=None, metainfo=None, desktop_name="roofhop.desktop",
              desktop=None):
        return check_metadata.differences(version or self.version, changelog or self.changelog,
                                          metainfo or self.metainfo, desktop_name,
                                          desktop or self.desktop)

    def test_the_real_files_agree(self):
        self.assertEqual(self.check(), [])

    def test_each_disagreement_is_named(self):
        release = f'<release version="{self.version}" date="{self.date}"'
        cases = [
            ("the game moved on", dict(version="9.9.9"), ["changelog: newest entry",
                                                           "metainfo: newest release"]),
            ("release of another day",
             dict(metainfo=self.metainfo.replace(release, release.replace(self.date,
                                                                            "2000-01-01"))),
             ["dated 2000-01-01"]),
            ("changelog not in Debian's format",
             dict(changelog="roofhop 0.9.0\n  * a change\n"), ["changelog format"]),
            ("another desktop entry", dict(desktop_name="other.desktop"), ["launches"]),
            ("the entry starts another program",
             dict(desktop=self.desktop.replace("Exec=roofhop", "Exec=/usr/games/other")),
             ["provides 'roofhop', the desktop entry starts 'other'"]),
        ]
        for name, change, expected in cases:
            with self.subTest(name):
                found = self.check(**change)
                self.assertEqual(len(found), len(expected), found)
                for want, got in zip(expected, found):
                    self.assertIn(want, got)


if __name__ == "__main__":
    unittest.main()
