"""The bot's bombs, once they work: every conquered planet without a building gets a mine of the
raw material the plasma bomb of level 3 lacks most, the bombs are crafted from what the mines
and meteors bring, and launched where a player would: at the separatist boss when those held end
it and its shield is down, and as a burst of energy that carries the conquest up to the boss."""

import math

from . import catalogue
from .catalogue import can_craft, count_of
from .player import StageFailed

BASE_BUILDINGS = 5   # the first planets carry the mines and the factory of the early game
BOMB = catalogue.POSITION["AB3"]  # 5,000,000 on every enemy on screen, and EPS x 100,000
FLIGHT_MS = 2000     # a launched bomb's way up the screen, before its effect
BOSS_STOCK = 22      # bombs held before the conquest is carried to the boss: its two lives take
                     # 15 blasts, a few more go to its shield and to its fleets
BLAST = 5000000      # what one of them takes from every enemy on screen
BOSS_FIRST_LIFE = 25000000  # the boss's hit points; it comes back once with twice as many


def bombs_to_beat(boss):
    """Blasts that end what is left of the boss: its life now and, in its first, the second."""
    needed = math.ceil(boss["hp"] / BLAST)
    if boss["maxhp"] <= BOSS_FIRST_LIFE:
        needed += math.ceil(2 * BOSS_FIRST_LIFE / BLAST)
    return needed


class Warfare:
    def __init__(self, run):
        self.run = run
        self.bombs_work = False  # a launched bomb did what it says
        self.stocking = False    # bombs are crafted whenever the raw materials allow
        self.last_launch_ms = None

    def task(self):
        # With the boss on the battlefield the fight cannot spare the seconds the planets tab
        # and the crafts take, unless the bombs held cannot end it: in a universe this small
        # the boss is back at once after a restart, and the stock is made in front of it.
        boss = next((e for e in self.run.brain.enemies if e["boss"]), None)
        if boss:
            if self.stocking and boss["hp"] and self.held() < bombs_to_beat(boss):
                self.stock_bombs()
            return
        if self.bombs_work:
            self.restart_mines()
            self.build_mines()
        if self.stocking:
            self.stock_bombs()

    def restart_mines(self):
        """A mine found paused (a careless finger on its Stop) is started again."""
        s = self.run.brain.state
        for i, pos in s["t_planets_fact"].items():
            if int(pos) in catalogue.RAW and s["t_planets"].get(i) == 1 and \
                    not s["t_planets_fact_power"].get(i):
                self.run.player.start_building(int(i))

    def stock_bombs(self):
        """One more bomb when the stock is short and the raw materials are there."""
        s = self.run.brain.state
        if count_of(s, BOMB) < BOSS_STOCK and can_craft(s, BOMB):
            self.run.craft_item(BOMB, 1)

    def held(self):
        return count_of(self.run.brain.state, BOMB)

    def in_flight(self):
        """A bomb launched by the bot is still on its way up."""
        return (self.last_launch_ms is not None and
                self.run.game.sim_ms - self.last_launch_ms < FLIGHT_MS)

    def launch(self, pos=BOMB):
        """Launch on the bomb's card; False when the card takes no bomb. Fails when one is taken
        and none rises."""
        p = self.run.player
        p.open_items(pos)
        before = self.run.game.sim_ms
        if not p.launch(pos):
            return False
        if not self.run.game.find("bomb_flight").get("visible"):
            raise StageFailed(f"{catalogue.ITEMS[pos][1]} launched: no bomb rises")
        self.last_launch_ms = before
        self.run.report.count(self.run.report.launched, catalogue.ITEMS[pos][1])
        return True

    def build_mines(self):
        s = self.run.brain.state
        free = [int(i) for i, v in s["t_planets"].items()
                if v == 1 and int(i) > BASE_BUILDINGS and not s["t_planets_fact"].get(i)]
        if not free or s["energyNumber"] <= 729:
            return
        planet = min(free)
        pos = self.scarcest_raw(s)
        if self.run.player.build(planet, pos):
            self.run.report.count(self.run.report.purchases, f"mine {catalogue.ITEMS[pos][1]}")

    @staticmethod
    def scarcest_raw(s):
        """The raw material that makes the fewest level-3 plasma bombs, counting an hour of
        what its working mines bring."""
        need = catalogue.raw_needs(BOMB)
        per_hour = 3600 / 5 * s["timespeed"]
        coming = {pos: count_of(s, pos) for pos in catalogue.RAW}
        for i, pos in s["t_planets_fact"].items():
            if int(pos) in coming and s["t_planets"].get(i) == 1 and s["t_planets_fact_power"].get(i):
                coming[int(pos)] += per_hour
        return min(catalogue.RAW, key=lambda pos: coming[pos] / need[pos])
