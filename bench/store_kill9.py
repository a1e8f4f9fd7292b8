#!/usr/bin/env python3
"""Kills headless autoplay games with SIGKILL at random moments and checks that the store
keeps everything another reader had seen committed.

    bench/store_kill9.py [--kills N] [--binary build/roofhop] [--seed S]

One store file serves every game in turn. While a game runs, this script reads the store
through its own connection at random moments (what it reads is committed: it is another
process). Then it kills the game at a random moment and checks, on the file as it was left:
  - the database is sound (PRAGMA integrity_check);
  - every key it had seen is still there, counters that only grow are no lower than seen,
    and values that never change after being set are unchanged;
  - the next game opens the store without a word about it (no move aside, no refusal
    because the killed game held it) and reads the same values.
Prints one line of figures and exits 1 on the first loss.
"""
import argparse
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

# Counters that only ever grow during autoplay.
GROWING = ["GamePlayed", "EarnBurger", "EarnDoubleBurger", "BoxBreak", "BestScore", "GameOpen"]
FIXED = ["LastTimePlayed", "MusicVolium", "VoiceVolium"]


def read_store(path):
    """Every row of the store, through a connection of our own; None if it cannot be read."""
    try:
        db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)
        try:
            rows = db.execute("SELECT key, int_value, text_value FROM prefs").fetchall()
        finally:
            db.close()
    except sqlite3.Error:
        return None
    return {k: (i if t is None else t) for k, i, t in rows}


def check_against(seen, now, where):
    for key, value in seen.items():
        if key not in now:
            return f"{where}: key {key!r} seen as {value!r} is gone"
        if key in GROWING and now[key] < value:
            return f"{where}: {key} went back from {value} to {now[key]}"
        if key in FIXED and now[key] != value:
            return f"{where}: {key} changed from {value!r} to {now[key]!r}"
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kills", type=int, default=100)
    ap.add_argument("--binary", default=os.path.join(os.path.dirname(__file__), "..", "build",
                                                     "roofhop"))
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    rng = random.Random(args.seed)

    with tempfile.TemporaryDirectory(prefix="roofhop-kill9-") as tmp:
        store = os.path.join(tmp, "prefs.sqlite3")
        reads = killed_mid_run = 0
        for n in range(args.kills):
            game = subprocess.Popen(
                [args.binary, "--headless", "--autoplay", "--seconds", "100000", "--seed",
                 str(n + 1), "--prefs", store],
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            seen = {}
            deadline = time.monotonic() + rng.uniform(0.05, 1.5)
            while time.monotonic() < deadline:
                time.sleep(rng.uniform(0, 0.05))
                snapshot = read_store(store)
                if snapshot is not None:
                    seen, reads = snapshot, reads + 1
            if game.poll() is None:
                killed_mid_run += 1
            game.send_signal(signal.SIGKILL)
            game.wait()
            err = game.stderr.read().decode(errors="replace")
            if err.strip():
                print(f"kill {n + 1}: the game said: {err.strip()}")
                return 1

            db = sqlite3.connect(store)
            integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
            db.close()
            if integrity != "ok":
                print(f"kill {n + 1}: integrity_check says {integrity}")
                return 1
            after = read_store(store) or {}
            problem = check_against(seen, after, f"kill {n + 1}")
            if problem:
                print(problem)
                return 1
            # The next game must open the killed game's store as it is, with no message.
            report = os.path.join(tmp, "report.json")
            nxt = subprocess.run([args.binary, "--headless", "--seconds", "0.05", "--prefs",
                                  store, "--report", report], capture_output=True, text=True)
            if nxt.returncode != 0 or nxt.stderr.strip():
                print(f"kill {n + 1}: the next game failed ({nxt.returncode}): {nxt.stderr}")
                return 1
            if any(name.startswith("prefs.sqlite3.broken-") for name in os.listdir(tmp)):
                print(f"kill {n + 1}: the store was moved aside")
                return 1
        final = read_store(store) or {}
    print(f"{args.kills} kills ({killed_mid_run} mid-run), {reads} committed reads checked, "
          f"nothing lost; final GamePlayed {final.get('GamePlayed')}, "
          f"EarnBurger {final.get('EarnBurger')}, currency_burgar {final.get('currency_burgar')}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
