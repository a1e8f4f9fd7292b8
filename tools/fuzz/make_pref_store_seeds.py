#!/usr/bin/env python3
"""Writes the seed corpus of the preference-store fuzz harness: small database files of the
store's own layout and of the layouts it must accept or refuse, into fuzz/corpus/pref_store/."""
import os
import sqlite3
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "fuzz", "corpus", "pref_store")

OURS = ("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT,"
        " CHECK ((int_value IS NULL) <> (text_value IS NULL))) WITHOUT ROWID")
LOOSE = ("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT,"
         " note TEXT DEFAULT 'x')")
ROWS = [("GameOpen", 1, None), ("currency_burgar", 500, None), ("BestScore", 1234, None),
        ("ShieldUpgrade", 3, None), ("LastTimePlayed", None, "10/10/2010 12:10:10 AM"),
        ("ch_zuv_5", 1, None)]

SEEDS = {
    "store.db": [OURS] + [("INSERT INTO prefs VALUES (?, ?, ?)", r) for r in ROWS],
    "store_wal.db": ["PRAGMA journal_mode=WAL", OURS]
                    + [("INSERT INTO prefs VALUES (?, ?, ?)", r) for r in ROWS[:3]],
    "bad_rows.db": [LOOSE]
                   + [("INSERT INTO prefs (key, int_value, text_value) VALUES (?, ?, ?)", r)
                      for r in ROWS[:2] + [("Big", 4294967296, None), ("Real", 1.5, None),
                                           ("Both", 1, "one"), ("Blob", b"\x01\x02", None),
                                           ("Neither", None, None)]]
                   + ["INSERT INTO prefs (key, int_value) VALUES (x'6b', 3)"],
    "extra_table.db": [OURS, "CREATE TABLE sync (id INTEGER PRIMARY KEY, state TEXT)",
                       "CREATE INDEX sync_state ON sync(state)",
                       "INSERT INTO sync VALUES (1, 'idle')"]
                      + [("INSERT INTO prefs VALUES (?, ?, ?)", r) for r in ROWS[:2]],
    "trigger.db": [LOOSE, "CREATE TABLE log (k TEXT)",
                   "CREATE TRIGGER t AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END"]
                  + [("INSERT INTO prefs (key, int_value, text_value) VALUES (?, ?, ?)", r)
                     for r in ROWS[:2]],
    "foreign.db": ["CREATE TABLE scores (a, b)", "INSERT INTO scores VALUES (1, 2)"],
    "wrong_layout.db": ["CREATE TABLE prefs (key TEXT PRIMARY KEY, value)",
                        "INSERT INTO prefs VALUES ('a', 1)"],
}


def build(name, statements):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, name)
        db = sqlite3.connect(path, isolation_level=None)
        db.execute("PRAGMA page_size=512")
        for st in statements:
            if isinstance(st, tuple):
                db.execute(*st)
            else:
                db.execute(st)
        if "journal_mode=WAL" not in str(statements):
            db.execute("VACUUM")
        db.close()
        with open(path, "rb") as f:
            data = f.read()
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
    return len(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, statements in SEEDS.items():
        print(f"{name}: {build(name, statements)} bytes")
    open(os.path.join(OUT, "empty.db"), "wb").close()
    with open(os.path.join(OUT, "garbage.db"), "wb") as f:
        f.write(b"this is not a database\n" * 4)


if __name__ == "__main__":
    main()
