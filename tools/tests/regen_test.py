#!/usr/bin/env python3
"""Tests of tools/regen.py on a small checkout of its own: two generators (the second reads
the first one's files), one authored file.

Run: python3 tools/tests/regen_test.py
"""
import os
import shutil
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
# tools/regen.py, imported from the folder above this one.
sys.path.insert(0, os.path.join(HERE, ".."))
import regen  # noqa: E402

WORDS = '''import os
root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "words")
os.makedirs(root, exist_ok=True)
for w in ("alpha", "beta"):
    with open(os.path.join(root, w + ".txt"), "w") as fh:
        fh.write(w.upper() + "\\n")
'''
INDEX = '''import os
content = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
words = sorted(os.listdir(os.path.join(content, "words")))
with open(os.path.join(content, "index.txt"), "w") as fh:
    fh.write(" ".join(words) + "\\n")
'''
MANIFEST = regen.Manifest(
    [("tools/words.py", ["content/words/*.txt"]), ("tools/index.py", ["content/index.txt"])],
    ["content/notes/*.txt"])


class Checkout:
    """A throw-away checkout with the two generators and their output in place."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="regen-test-")
        self.put("tools/words.py", WORDS)
        self.put("tools/index.py", INDEX)
        self.put("content/notes/hand.txt", "made by hand\n")
        problems, _ = regen.write(self.root, MANIFEST)
        assert not problems, problems

    def path(self, rel):
        return os.path.join(self.root, rel)

    def put(self, rel, text):
        os.makedirs(os.path.dirname(self.path(rel)), exist_ok=True)
        with open(self.path(rel), "w") as fh:
            fh.write(text)

    def read(self, rel):
        with open(self.path(rel)) as fh:
            return fh.read()

    def files(self):
        return regen.files(self.root)


class RegenTest(unittest.TestCase):
    def setUp(self):
        self.c = Checkout()
        self.addCleanup(shutil.rmtree, self.c.root, True)

    def problems(self):
        before = self.c.files()
        found = regen.check(self.c.root, MANIFEST)
        self.assertEqual(self.c.files(), before, "the check changed the checkout")
        return found

    def test_a_rebuilt_checkout_passes(self):
        self.assertEqual(self.c.read("content/index.txt"), "alpha.txt beta.txt\n")
        self.assertIn("tools/words.py", self.c.read("content/README.md"))
        self.assertIn("content/notes/*.txt", self.c.read("content/README.md"))
        self.assertEqual(self.problems(), [])

    def test_faults_are_named_with_the_file_and_its_generator(self):
        cases = [
            ("hand edit", lambda: self.c.put("content/words/alpha.txt", "ALPHA!\n"),
             ("content/words/alpha.txt", "differs", "tools/words.py")),
            ("readme edit", lambda: self.c.put("content/README.md", "mine\n"),
             ("content/README.md", "tools/regen.py")),
            ("missing", lambda: os.remove(self.c.path("content/index.txt")),
             ("content/index.txt", "missing", "tools/index.py")),
            ("stale output", lambda: self.c.put("content/words/gamma.txt", "GAMMA\n"),
             ("content/words/gamma.txt", "no generator writes it")),
            ("unlisted", lambda: self.c.put("content/stray.txt", "?\n"),
             ("content/stray.txt", "neither generated nor listed as authored")),
            ("writes outside its files",
             lambda: self.c.put("tools/words.py", WORDS + "open(os.path.join(root, '..', "
                                "'notes', 'extra.txt'), 'w').write('x')\n"),
             ("content/notes/extra.txt", "tools/words.py", "does not list it")),
            ("hash-seeded", lambda: self.c.put("tools/words.py", WORDS.replace(
                "w.upper()", "str(hash(w))")),
             ("two rebuilds wrote different bytes", "tools/words.py")),
        ]
        for name, spoil, words in cases:
            with self.subTest(name):
                c = Checkout()
                self.addCleanup(shutil.rmtree, c.root, True)
                self.c = c
                spoil()
                found = self.problems()
                self.assertTrue(any(all(w in p for w in words) for p in found),
                                "%s: %s" % (name, found))

    def test_generated_and_authored_at_once_is_a_fault(self):
        m = regen.Manifest(MANIFEST.generators, MANIFEST.authored + ["content/index.txt"])
        found = regen.check(self.c.root, m)
        self.assertTrue(any(p.startswith("content/index.txt: both generated") for p in found),
                        found)

    def test_a_generator_never_reads_its_own_earlier_output(self):
        # It would pass in the checkout, where its file is in place; the rebuild removes it.
        self.c.put("tools/index.py", INDEX.replace(
            "words = ", "open(os.path.join(content, 'index.txt')).read()\nwords = "))
        with self.assertRaises(regen.Failed) as e:
            regen.check(self.c.root, MANIFEST)
        self.assertIn("tools/index.py failed", str(e.exception))

    def test_a_pattern_no_file_matches_is_a_fault(self):
        m = regen.Manifest(MANIFEST.generators + [("tools/index.py", ["content/none/*.txt"])],
                           MANIFEST.authored)
        found = regen.check(self.c.root, m)
        self.assertTrue(any("content/none/*.txt" in p and "writes no file" in p for p in found),
                        found)

    def test_write_rebuilds_removes_stale_files_and_keeps_authored_ones(self):
        self.c.put("content/words/alpha.txt", "ALPHA!\n")
        self.c.put("content/words/gamma.txt", "GAMMA\n")
        self.c.put("content/notes/hand.txt", "changed by hand\n")
        problems, changed = regen.write(self.c.root, MANIFEST)
        self.assertEqual(problems, [])
        self.assertEqual(changed, ["wrote content/words/alpha.txt",
                                   "removed content/words/gamma.txt"])
        self.assertEqual(self.c.read("content/words/alpha.txt"), "ALPHA\n")
        self.assertFalse(os.path.exists(self.c.path("content/words/gamma.txt")))
        self.assertEqual(self.c.read("content/notes/hand.txt"), "changed by hand\n")
        self.assertEqual(regen.write(self.c.root, MANIFEST), ([], []))

    def test_a_failing_generator_leaves_the_checkout_alone(self):
        self.c.put("tools/index.py", "raise SystemExit('no index today')\n")
        before = self.c.files()
        with self.assertRaises(regen.Failed) as e:
            regen.write(self.c.root, MANIFEST)
        self.assertIn("no index today", str(e.exception))
        self.assertEqual(self.c.files(), before)


if __name__ == "__main__":
    unittest.main()
