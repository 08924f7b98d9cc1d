"""The bot's bombs, once they work: every conquered planet without a building gets a mine of the
raw material the bombs in stock lack most, the bombs are crafted from what the mines and
meteors bring, and launched where a player would: at the separatist boss when those held end
it and its shield is down, and as bursts that carry the conquest where a stage wants it. In a
universe as large as the game's own, plasma bursts (EPS x 100,000 each) would take billions of
bombs; there a chain of singular bombs of level 3, each doubling the energy held, does it in a
few dozen."""

import math

from . import catalogue
from .catalogue import can_craft, count_of
from .player import StageFailed

BASE_BUILDINGS = 5   # the first planets carry the mines and the factory of the early game
BOMB = catalogue.POSITION["AB3"]  # 5,000,000 on every enemy on screen, and EPS x 100,000
SINGULAR = catalogue.POSITION["SB3"]  # as much energy again as is held
PLASMA_BURST_S = 100000  # the plasma bomb's burst, in seconds of EPS
PATIENCE_S = 3600    # a goal the income reaches within this needs no bombs
MANY_BURSTS = 100    # plasma bursts the mines make in hours; beyond, singular bombs pay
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


def blast_takes_all(fleet):
    """A blast now leaves no ship of the fleets to get through: it takes every enemy below the
    top edge of the screen, and a fleet still coming in has a ship above it (one a second, each
    some seconds on its way in). A fleet that has come in whole goes with the blast, and the
    next one is minutes away."""
    return all(e["y"] > 0 for e in fleet)


def plasma_burst(s):
    """The energy a plasma bomb of level 3 would add now."""
    return s["addEnergyOnSec"] * PLASMA_BURST_S


def singular_chain(s, goal):
    """The singular bombs that carry the energy ever to goal x the universe, after one plasma
    burst when that pays more than the energy held; 0 when plasma bursts alone take as few
    bombs or no more than MANY_BURSTS, or none is needed."""
    target = goal * s["universSize"]
    energy, ever = s["energyNumber"], s["energyNumberEver"]
    burst = plasma_burst(s)
    if ever >= target:
        return 0
    plasma_only = math.ceil((target - ever) / burst) if burst > 0 else math.inf
    if plasma_only <= MANY_BURSTS:
        return 0
    first = 1 if burst > energy else 0
    energy, ever = energy + first * burst, ever + first * burst
    if ever >= target:
        return 0
    n = math.ceil(math.log2((target - ever) / max(energy, 1.0) + 1))
    return n if first + n < plasma_only else 0


class Warfare:
    def __init__(self, run):
        self.run = run
        self.bombs_work = False  # a launched bomb did what it says
        self.stocking = False    # bombs are crafted whenever the raw materials allow
        self.last_launch_ms = None
        self.goal = None         # the share of the universe a stage wants the bursts to reach
        self.reserve = 0         # plasma bombs a chain leaves for the boss
        self.chain = False       # a chain of singular bombs is on its way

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
        if self.stocking or self.singulars_wanted():
            self.stock_bombs()
        self.climb()

    def restart_mines(self):
        """A mine found paused (a careless finger on its Stop) is started again."""
        s = self.run.brain.state
        for i, pos in s["t_planets_fact"].items():
            if int(pos) in catalogue.RAW and s["t_planets"].get(i) == 1 and \
                    not s["t_planets_fact_power"].get(i):
                self.run.player.start_building(int(i))

    def stock_targets(self):
        """How many of each bomb the stock should hold: singular bombs for a chain the goal
        wants, and plasma bombs for the boss (and the chain's first burst)."""
        targets = {BOMB: BOSS_STOCK if self.stocking else 0, SINGULAR: self.singulars_wanted()}
        if targets[SINGULAR]:
            targets[BOMB] = max(targets[BOMB], self.reserve + 1)
        return targets

    def stock_bombs(self):
        """One more bomb of each kind the stock is short of, when the raw materials are there;
        the singular bombs of a chain first."""
        s = self.run.brain.state
        for pos, want in sorted(self.stock_targets().items(), key=lambda t: t[0] != SINGULAR):
            if count_of(s, pos) < want and can_craft(s, pos):
                self.run.craft_item(pos, 1)
                s = self.run.brain.state

    def held(self, pos=BOMB):
        return count_of(self.run.brain.state, pos)

    # ---- chains of singular bombs -----------------------------------------------------------

    def aim(self, goal, reserve=0):
        """The share of the universe the stage wants the bursts to reach, and the plasma bombs a
        chain leaves alone; None ends the aim, and a chain on its way."""
        self.goal, self.reserve = goal, reserve
        if goal is None:
            self.end_chain()

    def singulars_wanted(self):
        """The singular bombs the stage's goal takes, when the income would not reach it within
        PATIENCE_S; 0 otherwise."""
        s = self.run.brain.state
        if self.goal is None or not self.bombs_work or s is None:
            return 0
        gap = self.goal * s["universSize"] - s["energyNumberEver"]
        income = s["addEnergyOnSec"] * s["miltiply_army_power"] * s["timespeed"]
        if gap <= income * PATIENCE_S:
            return 0
        return singular_chain(s, self.goal)

    def climb(self):
        """Once the stock holds a whole chain, its bombs go up one after another, the shop
        closed meanwhile: a plasma burst first when that pays more than the energy held, then
        the singular bombs, each doubling the energy. It ends at the goal, or when the bombs
        run out."""
        s = self.run.brain.state
        if self.goal is None or s["energyNumberEver"] >= self.goal * s["universSize"]:
            return self.end_chain()
        if not self.chain:
            need = self.singulars_wanted()
            if not need or self.held(SINGULAR) < need or self.held() < self.reserve + 1:
                return
            self.chain = True
            self.run.brain.buying = False
            self.run.report.event(self.run.game.sim_ms, f"a chain of {need} singular "
                                  f"bomb{'s' if need > 1 else ''} towards {self.goal * 100:g} % "
                                  f"of the universe")
        if self.in_flight():
            return
        plasma_pays = plasma_burst(s) > s["energyNumber"]
        bomb = BOMB if plasma_pays and self.held() > self.reserve else SINGULAR
        if self.held(bomb) < 1 or not self.launch(bomb):
            self.end_chain()

    def end_chain(self):
        if self.chain:
            self.chain = False
            self.run.brain.buying = True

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

    def scarcest_raw(self, s):
        """The raw material the bombs the stock still lacks need most, counting an hour of what
        its working mines bring; with none lacking, the one of the plasma bomb of level 3."""
        need = {}
        for pos, want in self.stock_targets().items():
            catalogue.raw_needs(pos, max(0.0, want - count_of(s, pos)), need)
        if not any(need.values()):
            need = catalogue.raw_needs(BOMB)
        per_hour = 3600 / 5 * s["timespeed"]
        coming = {pos: count_of(s, pos) for pos in catalogue.RAW}
        for i, pos in s["t_planets_fact"].items():
            if int(pos) in coming and s["t_planets"].get(i) == 1 and s["t_planets_fact_power"].get(i):
                coming[int(pos)] += per_hour
        return min((pos for pos in catalogue.RAW if need.get(pos)),
                   key=lambda pos: coming[pos] / need[pos])
