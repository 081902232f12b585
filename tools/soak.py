#!/usr/bin/env python3
"""Soak and crash benchmark of the persisted store.

Runs the game headless with the autoplay bot until N levels have been played,
killing it with SIGKILL at random moments and starting it again on the same
data directory. After every run it checks a copy of the store (the game's own
recovery is left to the next run): SQLite's integrity check passes, the file
carries the store's mark, the level number and the coins never went back, no
level the bot reported as played was lost, and the game printed no complaint
about the store. It prints its figures at the end and exits 1 on any failure.

    tools/soak.py --levels 200                  # build/release/app/quorvel-game
    tools/soak.py --levels 20 --game build/asan/app/quorvel-game --max-kill-delay 4
"""

import argparse
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

APPLICATION_ID = 0x5152564C  # the store's mark ("QRVL")
LEVEL_LINE = re.compile(r"^level (\d+) id \S+ \S+ (won|lost)$")


def read_store(data_dir, scratch):
    """Level, coins, integrity verdict and mark of a copy of the store, or None when there is no file yet."""
    store = os.path.join(data_dir, "prefs.sqlite")
    if not os.path.exists(store):
        return None
    for name in os.listdir(scratch):
        os.remove(os.path.join(scratch, name))
    for side in ("", "-wal"):
        if os.path.exists(store + side):
            shutil.copyfile(store + side, os.path.join(scratch, "prefs.sqlite" + side))
    db = sqlite3.connect(os.path.join(scratch, "prefs.sqlite"))
    try:
        verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
        mark = db.execute("PRAGMA application_id").fetchone()[0]
        tables = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")]
        values = dict(db.execute("SELECT key, value FROM prefs")) if "prefs" in tables else {}
    finally:
        db.close()
    return {"integrity": verdict, "mark": mark, "created": "prefs" in tables,
            "level": values.get("Level"), "coins": values.get("Coin")}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--levels", type=int, default=100, help="autoplay levels to play in total (default 100)")
    parser.add_argument("--game", default="build/release/app/quorvel-game", help="the game program")
    parser.add_argument("--seed", type=int, default=1, help="seed of the kill moments and of the game runs")
    parser.add_argument("--max-kill-delay", type=float, default=0.3,
                        help="a run is killed at a random moment within this many seconds (default 0.3)")
    parser.add_argument("--max-runs", type=int, help="give up after this many runs (default 20 per level)")
    parser.add_argument("--data-dir", help="data directory to use (default: a fresh temporary one, removed after)")
    args = parser.parse_args()
    if not os.access(args.game, os.X_OK):
        print(f"soak: no game program at '{args.game}' (build it: cmake --preset release && "
              "cmake --build --preset release --target quorvel-game)", file=sys.stderr)
        return 2

    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="quorvel-soak-")
    data_dir = args.data_dir or os.path.join(work, "data")
    scratch = os.path.join(work, "check")
    os.makedirs(data_dir, exist_ok=True)
    os.makedirs(scratch)

    runs = kills = played = checks = 0
    stalled = 0  # runs in a row that finished no level
    failures = []
    first = last = read_store(data_dir, scratch)  # store readings; None until there is a store
    biggest_store = biggest_log = 0
    started = time.monotonic()
    try:
        max_runs = args.max_runs or 20 * args.levels
        while played < args.levels:
            if runs >= max_runs:
                failures.append(f"only {played} of {args.levels} levels were played in {runs} runs")
                break
            runs += 1
            command = [args.game, "--headless", "--autoplay", str(args.levels - played),
                       "--seed", str(args.seed * 100003 + runs), "--data-dir", data_dir]
            game = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            killed = False
            try:
                # A slow machine may not finish a level inside the kill window: every three runs
                # in a row without a level double the window, so the soak always moves on.
                window = args.max_kill_delay * 2 ** (stalled // 3)
                game.wait(timeout=rng.uniform(0.0, window))
            except subprocess.TimeoutExpired:
                game.send_signal(signal.SIGKILL)
                killed = True
            out, err = game.communicate()
            if killed and game.returncode == -signal.SIGKILL:
                kills += 1
                log = os.path.join(data_dir, "prefs.sqlite-wal")
                if os.path.exists(log):
                    biggest_log = max(biggest_log, os.path.getsize(log))
            elif game.returncode != 0:
                failures.append(f"run {runs}: the game exited with {game.returncode}: {err.strip()[-300:]}")

            reported = [int(m.group(1)) for m in map(LEVEL_LINE.match, out.splitlines()) if m]
            played += len(reported)
            stalled = 0 if reported else stalled + 1
            for line in err.splitlines():
                if "Persisted store" in line:
                    failures.append(f"run {runs}: the store complained: {line}")
            for name in os.listdir(data_dir):
                if (name not in ("prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-journal")) or ".damaged" in name:
                    failures.append(f"run {runs}: unexpected file '{name}' in the data directory")

            now = read_store(data_dir, scratch)
            if now is None:
                if reported:
                    failures.append(f"run {runs}: levels were played but there is no store file")
                continue
            checks += 1
            biggest_store = max(biggest_store, os.path.getsize(os.path.join(data_dir, "prefs.sqlite")))
            problems = []
            if now["integrity"] != "ok":
                problems.append(f"integrity check: {now['integrity']}")
            # A kill while the very first run creates the file leaves it empty (and SQLite's
            # journal of that creation); the next run creates it again.
            if now["created"] and now["mark"] != APPLICATION_ID:
                problems.append(f"application id {now['mark']:#x}")
            if reported and (now["level"] or 0) < reported[-1] + 1:
                problems.append(f"level {now['level']} after the bot finished level {reported[-1]}")
            if last and last["level"] is not None and (now["level"] is None or now["level"] < last["level"]):
                problems.append(f"level went back from {last['level']} to {now['level']}")
            if last and last["coins"] is not None and (now["coins"] is None or now["coins"] < last["coins"]):
                problems.append(f"coins went back from {last['coins']} to {now['coins']}")
            failures.extend(f"run {runs}: {p}" for p in problems)
            if now["level"] is not None:
                last = now
    finally:
        elapsed = time.monotonic() - started
        shutil.rmtree(work if not args.data_dir else scratch, ignore_errors=True)

    first = first or {"level": "none", "coins": "none"}
    last = last or first
    print(f"soak: {runs} runs, {kills} killed at random moments, {runs - kills} ran to the end; "
          f"{played} levels played in {elapsed:.1f} s")
    print(f"soak: level {first['level']} -> {last['level']}, coins {first['coins']} -> {last['coins']}; "
          f"store file up to {biggest_store / 1024:.1f} KiB, log at a kill up to {biggest_log / 1024:.1f} KiB")
    print(f"soak: {checks} store checks (integrity, mark, nothing played lost, level and coins never back), "
          f"{len(failures)} failures")
    for failure in failures[:20]:
        print("soak: FAILED " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
