"""The stages of a game cycle, in the order a player meets them. Each plays until its goal holds
and checks what a player would see on the way; `play` returns what it did, in a few words.
A stage may be re-entered after the game was killed and restarted, so each starts from what
the game shows, not from what the stage did before."""

import json
import math

from . import catalogue
from .chaos import Restarted
from .player import StageFailed

MINES = {1: "Plasma wisp", 2: "Neutron matter", 3: "Micro-singularity", 4: "Quark wisp"}


class Absent(Exception):
    """The game has no such feature yet: the stage cannot be played."""


def expect_text(player, name, want, how="=="):
    got = player.text(name)
    ok = got == want if how == "==" else got is not None and got.startswith(want)
    if not ok:
        raise StageFailed(f"{name} reads {got!r}, a player expects {want!r}")
    return got


def count_of(state, pos):
    return state["crafttable"][pos - 1]["count"]


class Stage:
    name = ""
    ci_only = False

    def __init__(self, run):
        self.run = run
        self.game = run.game
        self.p = run.player
        self.brain = run.brain

    def play(self):
        raise NotImplementedError


class FirstStart(Stage):
    name = "first start"

    def play(self):
        self.game.advance(1200)
        expect_text(self.p, "energy_caption", "Press the ship")
        expect_text(self.p, "eps_caption", "\n\n\nBuy new ships", how="startswith")
        expect_text(self.p, "zahvat_caption", "Buy the last ship to begin conquering the Universe")
        cycle = int(self.p.value("doc.gamecycleid"))
        if not 1000000001 <= cycle <= 2000000000:
            raise StageFailed(f"the new game's cycle id {cycle} is out of its range")
        self.run.first_cycle_id = cycle
        return f"an empty game, cycle {cycle}"


class Taps(Stage):
    name = "taps"

    def play(self):
        have = self.p.number("main.energyNumber")
        self.p.tap_flagship(max(0, 5 - int(have)), every_ms=300)
        energy = self.p.number("main.energyNumber")
        if energy < 5:
            raise StageFailed(f"five taps on the flagship give {energy} energy")
        expect_text(self.p, "energy_caption", f"Energy: {int(energy)} ")
        return "five taps, five energy"


class FirstShip(Stage):
    name = "first ship"

    def play(self):
        if self.p.number("main.t_ships[1]") == 0:
            if not self.p.buy_ship(1):
                raise StageFailed("ship 1 not bought with 5 energy")
            self.run.report.count(self.run.report.purchases, "ship 1")
        expect_text(self.p, "ship/1/price", "Price: 7 \nEps: 1 ")
        self.game.advance(250)
        expect_text(self.p, "eps_caption", "Energy per second: 1 ")
        return "ship 1 for 5 energy: 1 EPS, next price 7"


class Fleet(Stage):
    """Ships and research by the purchase rule until the fleet earns 1000 a second."""
    name = "ships and research"

    def play(self):
        self.run.until(lambda s: s["addEnergyOnSec"] >= 1000, "EPS 1000")
        s = self.brain.state
        self.run.saw_alert("Laboratory", "There is laboratory.")
        kinds = sum(1 for v in s["t_ships"].values() if v > 0)
        top = max(int(i) for i, v in s["t_ships"].items() if v > 0)
        shown = self.p.value("global.current_ship")
        flagman = int(s.get("flagman", 0) or 0)
        if shown != top and not flagman:
            raise StageFailed(f"the flagship shows ship {shown}, the best owned is {top}")
        levels = sum(int(v) for v in s["t_ups"].values())
        return f"{kinds} kinds of ship, {levels} laboratory levels, flagship ship {shown}"


class Planets(Stage):
    name = "planets"

    def play(self):
        self.run.until(lambda s: s["t_planets"].get("1") == 1, "planet 1 conquered")
        before = self.p.number("main.addEnergyOnSec")
        self.brain.buying = False
        try:
            self.game.advance(3000)
        finally:
            self.brain.buying = True
        after = self.p.number("main.addEnergyOnSec")
        if after <= before:
            raise StageFailed(f"a conquered planet left the EPS at {after} in 3 s")
        return f"planet 1 conquered, EPS grows by itself ({before:.4g} to {after:.4g} in 3 s)"


class Meteors(Stage):
    name = "meteors"

    def play(self):
        report = self.run.report
        self.run.until(lambda s: report.kills.get("meteor", 0) >= 10 and
                       sum(count_of(s, pos) for pos in catalogue.RAW) > 0,
                       "10 meteors destroyed and a raw material dropped",
                       progress=lambda s: report.kills.get("meteor", 0))
        self.run.saw_alert("Meteorites", "Hit meteorites to get craft ingredients!")
        s = self.brain.state
        raw = {MINES[pos]: count_of(s, pos) for pos in catalogue.RAW}
        return f"{report.kills['meteor']} meteors destroyed, dropped {raw}"


class Mines(Stage):
    """A mine of each raw material and a factory of plasma cells on the conquered planets."""
    name = "mines and factories"
    buildings = {1: 1, 2: 2, 3: 3, 4: 4, 5: 5}  # planet: catalogue position

    def play(self):
        self.run.until(lambda s: sum(1 for v in s["t_planets"].values() if v == 1) >= 5 and
                       s["energyNumber"] > 2 * 6561, "five planets conquered")
        for planet, pos in self.buildings.items():
            if self.p.number(f"main.t_planets_fact[{planet}]") != pos:
                self.run.until(lambda s, pos=pos: s["energyNumber"] > 9 ** ((pos - 1) // 4 + 3),
                               f"energy for a building of item {pos}")
                if not self.p.build(planet, pos):
                    raise StageFailed(f"planet {planet}: the building of item {pos} not built")
        self.run.saw_alert("Factory", "You can build factories on the planets.")
        start = self.brain.look()
        self.run.until(lambda s: all(n > 0 for n in self.made(start, s).values()),
                       "every building made something", limit_ms=120000)
        made = self.made(start, self.brain.state)
        return f"4 mines and a plasma cell factory working, made {made}"

    @staticmethod
    def made(start, now):
        """What each building made since `start`: the plasma cells took 4 wisps and 4
        micro-singularities each."""
        cells = count_of(now, 5) - count_of(start, 5)
        made = {MINES[pos]: count_of(now, pos) - count_of(start, pos) for pos in catalogue.RAW}
        made["Plasma wisp"] += 4 * cells
        made["Micro-singularity"] += 4 * cells
        made["Plasma cell"] = cells
        return made


class Crafting(Stage):
    """A plasma bomb of level 1 from its scheme: the cells and the matter crafted first."""
    name = "crafting"
    bomb = catalogue.POSITION["AB1"]

    def play(self):
        target = self.run.crafted_total(self.bomb) + 1
        while self.run.crafted_total(self.bomb) < target:
            self.run.until(lambda s: self.raw_enough(s), "raw materials for a plasma bomb",
                           progress=lambda s: sum(count_of(s, p) for p in catalogue.RAW))
            self.run.craft_item(self.bomb, 1)
        self.run.saw_alert("Craft", "Ingredients from meteorites are usefull for craft.")
        text = self.p.text(f"craft/{self.bomb}/text")
        if not text.startswith("Plasma bomb 1 lvl\nAdd energy of 10 000 clicks\nNeed:\n1) Plasma cell: "):
            raise StageFailed(f"the plasma bomb's card reads {text!r}")
        return f"plasma bomb 1 lvl crafted from its scheme ({self.run.report.crafted})"

    def raw_enough(self, s):
        have = {pos: count_of(s, pos) for pos in range(1, 59)}
        return catalogue.craft_order(self.bomb, count_of(s, self.bomb) + 1, have) is not None


class Aliens(Stage):
    name = "aliens"

    def play(self):
        report = self.run.report
        self.run.until(lambda s: report.kills.get("alien", 0) >= 3 and s["stars"] > 0,
                       "3 aliens destroyed", progress=lambda s: (s["addEnergyOnSec"] >= 1e6,
                                                                   report.kills.get("alien", 0)))
        self.run.saw_alert("Aliens", "Aliens invaded into your Universe!")
        return f"{report.kills['alien']} aliens destroyed, {self.brain.state['stars']:.0f} stars"


class StarResearch(Stage):
    name = "star research"

    def play(self):
        if self.p.number("main.t_star_ups[1]") == 0:
            self.run.until(lambda s: s["stars"] >= 2, "2 stars")
            if not self.p.upgrade(1, star=True):
                raise StageFailed("star research 1 not bought with 2 stars")
            self.run.report.count(self.run.report.purchases, "star 1")
            if self.p.number("main.aliendamage") != 2.1:
                raise StageFailed(f"one level of analytical systems gives damage "
                                  f"{self.p.number('main.aliendamage')}, not 2.1")
            expect_text(self.p, "star/1/now", "Now: 2 ")
        return "analytical systems 1: a hit does 2.1 damage"


class Careless(Stage):
    """A careless player for a while: taps anywhere, tabs opened and closed while they are
    being built, the screen turned while cards are made, suspend and resume in bursts."""
    name = "careless player"
    ci_only = True
    minutes = 5

    def play(self):
        rng = self.run.rng
        p, g = self.p, self.game
        p.release_flagship()
        end = g.sim_ms + self.minutes * 60000
        actions = 0
        while g.sim_ms < end:
            w, vh = p.screen()
            what = rng.random()
            if what < 0.45:
                g.cmd(f"tap {rng.uniform(0, w):.1f} {rng.uniform(0, vh):.1f}")
            elif what < 0.6:
                g.cmd(f"tap {rng.choice(['laboratory1', 'laboratory2', 'laboratory3', 'laboratory4', 'laboratory5', 'laboratory6', 'laboratory7'])}")
                g.advance(rng.choice([0, 34, 150, 400]))
            elif what < 0.7:
                g.cmd(f"orientation {rng.choice(['portrait', 'landscapeLeft', 'landscapeRight', 'portraitUpsideDown', 'faceUp'])}")
            elif what < 0.78:
                for _ in range(rng.randint(1, 4)):
                    g.cmd("suspend")
                    g.advance(rng.choice([0, 34]))  # no frame runs while suspended
                    g.cmd("resume")
            elif what < 0.9:
                x, y = rng.uniform(0, w), rng.uniform(0, vh)
                g.cmd(f"touch began {x:.1f} {y:.1f} 7")
                for _ in range(rng.randint(1, 6)):
                    x, y = x + rng.uniform(-80, 80), y + rng.uniform(-80, 80)
                    g.cmd(f"touch moved {x:.1f} {y:.1f} 7")
                g.cmd(f"touch {rng.choice(['ended', 'cancelled'])} {x:.1f} {y:.1f} 7")
            else:
                for a in g.alerts()[:1]:
                    # Careless, not reckless: the "Realy?" questions (wipe, destroy, reset)
                    # get their last button, No or Cancel.
                    last = len(a["buttons"])
                    g.cmd(f"press-alert {last if a['title'] == 'Realy?' else rng.randint(1, last)}")
            g.advance(rng.choice([34, 100, 300, 1000]))
            actions += 1
        # Back to how the bot plays: upright, every alert answered, the tab closed.
        g.cmd("orientation portrait")
        g.advance(1500)
        for _ in range(20):
            if not g.alerts():
                break
            g.cmd("press-alert 1")
        p.after_restart()
        return f"{actions} careless actions in {self.minutes} simulated minutes, no crash"


STAGES = [FirstStart, Taps, FirstShip, Fleet, Planets, Meteors, Mines, Crafting, Careless,
          Aliens, StarResearch]
