#!/usr/bin/env python3
"""Screenshots of the separatists, drawn by the headless driver with the generated assets:
portrait and landscape, English and Russian.

- separatists-boss-rockets-lightning: the boss's fleet of the run at 180 s at 99.95 %: the boss at
  its place firing rockets, the rest of its 50 still falling, its lightning by the flagship, the
  escorts hit once each (health bars, explosions and star flights of the ones that died);
- separatists-boss-second-life-shield: the boss back in its second life, wrecked, below half of
  its 50 000 000 hit points with its shield up and the 20 rockets of it;
- separatists-first-fleet-alert: the alert of the first fleet at a tenth of the conquest.

Usage: docs/screenshots/separatists.py [BUILD_DIR]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from enemies import hit_on_screen, shoot  # noqa: E402  (the same games and files)


def the_boss(game):
    return next(e for e in game.enemies("separatist") if e["boss"])


def hit(game, enemy, times=1):
    for _ in range(times):
        game("hit %d" % enemy["id"])


def boss_fleet(game):
    """From 2.2 s after start-up to the boss's launch at 181 s, a second after the fleet's run;
    a tap on the flagship on the way, as a player's, brings the captions over the battle."""
    game("tap flagship")
    game("advance 176767")
    game("set main.energyNumberEver 4.9975e25")
    game("advance 2100")


def rockets_and_lightning(game):
    boss_fleet(game)
    game("advance 5800")  # at its place since 184.6 s, a rocket every 500 ms
    hit_on_screen(game, "separatist")
    hit(game, the_boss(game), 250)  # 40 % down; the first of them strikes the lightning
    game("advance 400")


def second_life_shield(game):
    boss_fleet(game)
    boss = the_boss(game)
    hit(game, boss)  # a third left: its shield comes with 20 rockets
    game("advance 5600")
    hit(game, boss)  # destroyed once, it comes back with 50 000 000
    game("advance 9600")
    hit(game, boss, 3)  # 20 000 000 left, 15 s after its first shield: the next one
    game("advance 1200")


def first_fleet(game):
    game("advance 300")


SCENES = [
    ("boss-rockets-lightning", {"aliendamage": "40000"}, rockets_and_lightning),
    ("boss-second-life-shield", {"aliendamage": "10000000"}, second_life_shield),
    ("first-fleet-alert", {"energyNumberEver": "5e24", "everseparatist": "0"}, first_fleet),
]

if __name__ == "__main__":
    shoot(SCENES, "separatists")
