#!/usr/bin/env python3
"""Screenshots of the enemies, drawn by the headless driver with the generated assets: portrait
and landscape, English and Russian.

- enemies-meteors-combo-100: a meteor shower while the meteor combo is held at 100, a few hit;
- enemies-aliens-level-75: a wave of level 75 (black aliens), some hit: health bars, star and
  core flights, explosions;
- enemies-alien-boss-shield: the alien boss at a sixth of its hit points with its shield up and
  the 20 bombs it threw;
- enemies-first-wave-alert: the alert of the first wave.

Usage: docs/screenshots/enemies.py [BUILD_DIR]
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
OUT = os.path.dirname(os.path.abspath(__file__))
EXE = os.path.join(BUILD, "bin", "vexilon")


class Game:
    """One headless game; each command answers one JSON line."""

    def __init__(self, locale, documents):
        self.data = tempfile.mkdtemp()
        for key, value in documents.items():
            with open(os.path.join(self.data, key), "w") as f:
                f.write(value)
        self.proc = subprocess.Popen(
            [EXE, "--headless", "--data", self.data, "--seed", "3", "--locale", locale,
             "--wall-clock", "1700000000", "--date", "2026-05-01"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def __call__(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        return json.loads(self.proc.stdout.readline())

    def enemies(self, kind=None):
        return [e for e in self("enemies")["enemies"] if kind is None or e["kind"] == kind]

    def close(self):
        self("quit")
        self.proc.wait()
        shutil.rmtree(self.data)


def start(locale, orientation, documents):
    seen = {"evermeteor": "1", "everalien": "1", "everseparatist": "1"}
    seen.update(documents)
    game = Game(locale, seen)
    game("advance 1100")
    if orientation == "landscape":
        game("orientation landscapeLeft")
    game("advance 1100")
    return game


def hit_on_screen(game, kind, every=1, times=1):
    for n, enemy in enumerate(e for e in game.enemies(kind) if e["y"] > 0):
        if n % every == 0:
            for _ in range(times):
                game("hit %d" % enemy["id"])


def meteors(game):
    # The run planned at start-up comes at the combo of 0, 5 s on; then one every 350 ms.
    for _ in range(30):
        game("set global.meteor_combo 100")
        game("advance 300")
    hit_on_screen(game, "meteor", every=3)
    game("advance 250")


def aliens(game):
    game("advance 12000")
    hit_on_screen(game, "alien", every=2, times=3)  # health bars, more or less red
    game("advance 700")
    hit_on_screen(game, "alien", every=3, times=5)  # kills: explosions, stars and cores flying
    game("advance 250")


def boss(game):
    game("advance 8800")
    for enemy in game.enemies("alien"):
        if enemy["boss"]:
            game("hit %d" % enemy["id"])
    game("advance 1500")


def first_wave(game):
    game("advance 600")


SCENES = [
    ("meteors-combo-100", {"Energy per sec": "1000"}, meteors),
    ("aliens-level-75", {"Energy per sec": "2000000", "energyNumber": "5e9", "comboaliens": "159",
                         "aliendrop": "0.2", "aliendamage": "4000"}, aliens),
    # One hit takes the boss to 15 %: 10 s after its launch that raises its shield.
    ("alien-boss-shield", {"Energy per sec": "2000000", "energyNumber": "5e9",
                           "comboaliens": "294", "aliendamage": "850000"}, boss),
    ("first-wave-alert", {"Energy per sec": "2000000", "comboaliens": "0", "everalien": "0"},
     first_wave),
]

def shoot(scenes, prefix):
    """Each scene in both languages and orientations, as PREFIX-NAME-LANGUAGE-ORIENTATION.png."""
    for name, documents, play in scenes:
        for locale in ("en_US", "ru_RU"):
            for orientation in ("portrait", "landscape"):
                game = start(locale, orientation, documents)
                play(game)
                path = os.path.join(OUT, "%s-%s-%s-%s.png" % (prefix, name, locale[:2], orientation))
                game("screenshot " + path)
                game.close()


if __name__ == "__main__":
    shoot(SCENES, "enemies")
