#!/usr/bin/python3
"""Plays the same keys with the same seeds through two builds and compares
every transcript byte, exit code and file left behind.

    scripts/compare-builds.py BEFORE_BUILD AFTER_BUILD [CHAINS VISITS EDITS]

BEFORE_BUILD and AFTER_BUILD are build directories (build/game/door_game and
so on inside them). The starter world (world/) is built with BEFORE_BUILD's
world_build. Played on it: the benchmark's 50-move walk; CHAINS chains of
VISITS random visits each, every visit on the files the one before it left
(new callers created, played and saved); casters holding all 22 spells,
casting between random keys; EDITS runs of world_editor with random sysop
keys; and both maintenance programs on the worlds the chains left. Prints
the figures and each run that differs; exits 1 when any does. For a change
meant to keep behaviour, such as moving code between files.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
WORLD_TEXT = os.path.join(HERE, "..", "world")

# Texts whose count shows how much of the game the random keys reached.
MARKS = [b"Hello new user", b"turns left", b"Returning to BBS", b"ttack", b"Spell book",
         b"Great Flash", b"Water Walking", b"You cast Fly", b"Guild", b"Tavern", b"Room#",
         b"Monster Number"]


def drop_file(alias, remote=False, sysop=False):
    # The benchmark's CHAIN.TXT, under another name.
    lines = ["1", alias, alias + " Caller", "", "30", "M", "0", "01/01/27", "80", "25", "10", "0",
             "1" if sysop else "0", "1", "1" if remote else "0", "3600", "", "", "door.log", "38400",
             "1", "Bench", "Sysop", "0", "0", "0", "0", "0", "0", "8N1"]
    return "".join(line + "\r\n" for line in lines)


def walk_keys():
    # bench/door_bench.cpp's walk: a new character, 50 moves, the town map.
    return (" BNFNH GYN E  " + "8888222266664444" * 3 + "82" + "M I X Q").encode()


KEYS = b"8246 59QWERTYUIOPASDFGHJKLZXCVBNM\r\r\r0123456789[]+-?"


def random_keys(rng, n):
    out = bytearray()
    while len(out) < n:
        r = rng.random()
        if r < 0.15:
            out += str(rng.randint(0, 3000)).encode() + b"\r"
        elif r < 0.2:
            out += bytes(rng.choice(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ ") for _ in range(rng.randint(1, 12)))
            out += b"\r"
        else:
            out.append(rng.choice(KEYS))
    return bytes(out)


QUIT = b"\r\r  XXX  QQQ  XXX QQQ"


class Comparison:
    def __init__(self, before, after, root):
        self.builds = (before, after)
        self.root = root
        self.runs = self.same = self.transcript_bytes = 0
        self.seen = {}

    def fresh(self, name, world):
        dirs = []
        for side in ("before", "after"):
            d = os.path.join(self.root, side, name)
            shutil.copytree(world, d)
            # A game directory that has seen a visit: the log file is there.
            open(os.path.join(d, "door.log"), "wb").close()
            dirs.append(d)
        return dirs

    def pair(self, tag, program, dirs, keys, seed, args, drop):
        results = []
        for build, d in zip(self.builds, dirs):
            with open(os.path.join(d, "CHAIN.TXT"), "w", newline="") as f:
                f.write(drop)
            keys_path = os.path.join(self.root, "keys.in")
            with open(keys_path, "wb") as f:
                f.write(keys)
            env = dict(os.environ, DOOR_SEED=str(seed))
            with open(keys_path, "rb") as stdin:
                try:
                    p = subprocess.run([os.path.join(build, program)] + args, cwd=d, stdin=stdin,
                                       capture_output=True, env=env, timeout=30)
                    code, out = p.returncode, p.stdout
                except subprocess.TimeoutExpired as e:
                    code, out = "timed out", e.stdout or b""
            files = {}
            for name in sorted(os.listdir(d)):
                with open(os.path.join(d, name), "rb") as f:
                    files[name] = f.read()
            results.append((code, out, files))
        (code_a, out_a, files_a), (code_b, out_b, files_b) = results
        differs = []
        if code_a != code_b:
            differs.append("exit %s / %s" % (code_a, code_b))
        if out_a != out_b:
            differs.append("transcript")
        differs += [n for n in sorted(set(files_a) | set(files_b)) if files_a.get(n) != files_b.get(n)]
        if differs:
            print("DIFFERS %s: %s" % (tag, ", ".join(differs)))
        self.runs += 1
        self.same += not differs
        self.transcript_bytes += len(out_a)
        for m in MARKS:
            if m in out_a:
                self.seen[m] = self.seen.get(m, 0) + 1
        return not differs

    def report(self, what):
        print("%s: %d runs, %d identical, %d transcript bytes" %
              (what, self.runs, self.same, self.transcript_bytes))
        self.runs = self.same = self.transcript_bytes = 0


def caster_world(before, root):
    # The starter world with a magic user and a cleric holding spells 1-22
    # under the codes 01-22.
    text = os.path.join(root, "casters-text")
    shutil.copytree(WORLD_TEXT, text)
    out = []
    for slot, (alias, cls) in enumerate([("MAGE", 2), ("PRIEST", 4)], start=1):
        out.append("[user.%02d]\nalias = \"%s\"\nbbsAlias = \"%s\"\nalignment = \"GOOD\"\n"
                   "characterClass = %d\nlevel = 12\nexperience = 20000\nlocation = 21\n"
                   "hitPoints = 120\nmaxHitPoints = 120\nspellPoints = 400\nmaxSpellPoints = 400\n"
                   "armorClass = 5\nstrength = 14\nintelligence = 16\nwisdom = 16\ndexterity = 14\n"
                   "constitution = 14\nrace = 1\ngold = 5000\nturnsLeft = 150\n"
                   "weightCapacity = 60\nweightLeft = 60\n\n" % (slot, alias, alias, cls))
        for k in range(1, 23):
            out.append("[user.%02d.spell.%02d]\ncode = \"%02d\"\nname = \"SPELL %d\"\nspellNumber = %d\n\n"
                       % (slot, k, k, k, k))
    with open(os.path.join(text, "players.toml"), "w") as f:
        f.write("".join(out))
    world = os.path.join(root, "casters")
    subprocess.run([os.path.join(before, "tools/world_build"), text, world], check=True,
                   stdout=subprocess.DEVNULL)
    return world


def main():
    if len(sys.argv) not in (3, 6):
        print("usage: " + __doc__.strip().splitlines()[3].strip(), file=sys.stderr)
        return 2
    before, after = (os.path.abspath(a) for a in sys.argv[1:3])
    chains, visits, edits = (int(a) for a in sys.argv[3:6]) if len(sys.argv) == 6 else (15, 20, 200)
    with tempfile.TemporaryDirectory(prefix="compare-builds-") as root:
        world = os.path.join(root, "world")
        subprocess.run([os.path.join(before, "tools/world_build"), WORLD_TEXT, world], check=True,
                       stdout=subprocess.DEVNULL)
        c = Comparison(before, after, root)
        differs = 0

        c.pair("walk", "game/door_game", c.fresh("walk", world), walk_keys(), 7, ["CHAIN.TXT"],
               drop_file("BENCH"))
        differs += c.runs - c.same
        c.report("the 50-move walk")

        # A new caller's creation answers lead each visit (a returning caller
        # meets them at the main menu); most visits end by quitting.
        aliases = ["ALPHA", "BRAVO", "CHARLIE", "DELTA"]
        for chain in range(chains):
            dirs = c.fresh("chain%d" % chain, world)
            rng = random.Random(1000 + chain)
            for v in range(visits):
                keys = (" B N" + rng.choice("FMCT") + "N" + rng.choice("HDEGOL") + rng.choice("GNE") +
                        "Y  E ").encode() + random_keys(rng, rng.randint(200, 900))
                if rng.random() < 0.7:
                    keys += QUIT
                c.pair("chain %d visit %d" % (chain, v), "game/door_game", dirs, keys, 1 + chain * 100 + v,
                       ["CHAIN.TXT"], drop_file(rng.choice(aliases), remote=rng.random() < 0.5))
        differs += c.runs - c.same
        c.report("random visits")

        casters = caster_world(before, root)
        for chain in range(10):
            dirs = c.fresh("cast%d" % chain, casters)
            rng = random.Random(5000 + chain)
            for v in range(10):
                keys = bytearray(b"  E    ")  # past the opening, the menu and the day's two pauses
                while len(keys) < 700:
                    r = rng.random()
                    if r < 0.5:
                        keys += b"C %02d\r" % rng.randint(1, 22)  # the book's pause, the code
                    elif r < 0.85:
                        keys += bytes(rng.choice(b"8246  ") for _ in range(rng.randint(1, 6)))
                    else:
                        keys += random_keys(rng, rng.randint(1, 12))
                if rng.random() < 0.8:
                    keys += QUIT
                c.pair("caster %d visit %d" % (chain, v), "game/door_game", dirs, bytes(keys),
                       7 + chain * 100 + v, ["CHAIN.TXT"], drop_file(rng.choice(["MAGE", "PRIEST"])))
        differs += c.runs - c.same
        c.report("caster visits")

        dirs = c.fresh("editor", world)
        rng = random.Random(77)
        for e in range(edits):
            c.pair("editor run %d" % e, "editor/world_editor", dirs, random_keys(rng, rng.randint(100, 600)),
                   e + 1, ["CHAIN.TXT"], drop_file("SYSOP", sysop=True))
        differs += c.runs - c.same
        c.report("world_editor runs")

        for program in ("maint/daily_maint", "maint/monster_maint"):
            for chain in range(min(chains, 5)):
                dirs = [os.path.join(root, side, "chain%d" % chain) for side in ("before", "after")]
                c.pair("%s on chain %d" % (program, chain), program, dirs, b"", 5, [], drop_file("X"))
        differs += c.runs - c.same
        c.report("maintenance runs")

        for m in MARKS:
            print("  runs showing %s: %d" % (m.decode(), c.seen.get(m, 0)))
    return 1 if differs else 0


if __name__ == "__main__":
    sys.exit(main())
