"""The bot's supply for the fight: once bombs work, every conquered planet without a building
gets a mine of the raw material the plasma bomb of level 3 lacks most, so the boss and the
separatist fleets can be bombed."""

from . import catalogue

BASE_BUILDINGS = 5  # the first planets carry the mines and the factory of the early game


class Warfare:
    def __init__(self, run):
        self.run = run
        self.bombs_work = False  # a launched bomb did what it says

    def task(self):
        if self.bombs_work:
            self.build_mines()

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
        """The raw material with the fewest mines for what a level-3 plasma bomb takes of it."""
        need = catalogue.raw_needs(catalogue.POSITION["AB3"])
        mines = {pos: 0 for pos in catalogue.RAW}
        for i, pos in s["t_planets_fact"].items():
            if int(pos) in mines and s["t_planets"].get(i) == 1:
                mines[int(pos)] += 1
        return min(catalogue.RAW, key=lambda pos: (mines[pos] + 1) / need[pos])
