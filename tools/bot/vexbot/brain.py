"""How the bot plays between the stages' own goals: it keeps the gun firing (quick taps at
first, a finger held on the flagship once autofire pays), hits and slices every enemy on the
battlefield, and spends its energy by the purchase rule."""

import math

from . import economy
from .player import STATE_PATHS, as_number, state_of

BATTLEFIELD = (0.02, 0.78)  # the band of the screen (of VH) not covered by the strip of cards
TAP_UNTIL_REPEATER_S = 2.0  # quick taps beat autofire until the repeater is this fast
MAX_SLICE_HITS = 40         # touch points spent on one enemy in one round


# A glance at the game: the open alerts, the state the bot decides by, the screen and the
# enemy layer, all in one round trip.
OBSERVE = ["alerts"] + ["get " + path for path in STATE_PATHS] + ["get global.VH", "enemies"]


class Brain:
    def __init__(self, game, player, report):
        self.game = game
        self.p = player
        self.report = report
        self.state = None
        self.alerts = []          # the alerts open at the last glance
        self.vh = 0.0             # the height of the screen at the last glance
        self.seen_at = None       # the game's command count at the last glance
        self.buying = True        # the purchase rule spends the energy
        self.shop_kinds = economy.KINDS  # on what
        self.tasks = []           # callables a stage adds; each runs once a round
        self.touched = {}         # enemy id -> (kind, last y) of enemies the bot has hit
        self.enemies = []         # the enemy layer as the last glance saw it
        self.fighting = True      # the bot's own fingers hit the enemies

    def after_restart(self):
        self.touched = {}  # the new run counts its enemies from 1 again
        self.enemies = []
        self.state = None
        self.seen_at = None

    # ---- looking ----------------------------------------------------------------------------

    def fresh(self):
        """Nothing was sent to the game since the last glance."""
        return self.seen_at == self.game.commands

    def glance(self):
        """Looks at the game unless nothing was sent since the last look."""
        if not self.fresh():
            self.take(self.game.cmd_all(OBSERVE))

    def take(self, answers):
        """Reads a glance's answers. The enemies the bot hit that are gone from the middle of
        the battlefield, not off its edge, count as its kills."""
        self.alerts = answers[0]["alerts"]
        values = [a["value"] for a in answers[1:-1]]
        self.state = state_of(values[:-1])
        self.vh = as_number(values[-1])
        self.enemies = answers[-1]["enemies"]
        self.seen_at = self.game.commands
        self.report.sample(self.game.sim_ms, self.state)
        alive = {e["id"] for e in self.enemies}
        for eid in [i for i in self.touched if i not in alive]:
            kind, last_y = self.touched.pop(eid)
            if last_y < 0.9 * self.vh:
                self.report.count(self.report.kills, kind)

    def look(self):
        self.glance()
        return self.state

    # ---- one round of play ------------------------------------------------------------------

    def round(self, step_ms=None):
        """One round: answer alerts, buy, the stage's tasks, then fight and play on a while.
        A round that only fights and plays on is one round trip to the game: the glance at
        its end goes with the step."""
        self.glance()
        if self.alerts:
            self.p.answer_alerts()
            self.glance()
        if self.buying:
            self.shop(self.state)
            self.star_shop(self.state)
        for task in list(self.tasks):
            task()
        self.glance()  # what the tasks did took time
        self.play_on(self.state, step_ms)

    def play_on(self, s, step_ms):
        if step_ms is None:
            step_ms = 1000 if s["addEnergyOnSec"] >= 1000 else 3000
        strike = self.p.strike_lines(self.targets())
        if s["repiter_rate"] >= TAP_UNTIL_REPEATER_S and not self.p.holding:
            struck, seen = self.p.tap_flagship(max(1, int(step_ms / 200)), every_ms=200,
                                               before=strike, after=OBSERVE)
        else:
            self.p.hold_flagship()
            struck, seen = self.game.advance(step_ms, before=strike, after=OBSERVE)
        self.p.struck(strike, struck)
        self.take(seen)

    # ---- fighting ---------------------------------------------------------------------------

    def targets(self):
        """Every enemy in the open part of the battlefield gets hit: a tap for a meteor or a
        weak ship, a slice across a strong one."""
        if not self.fighting:
            return []
        damage = max(1.0, self.state["aliendamage"])
        vh, targets = self.vh, []
        for e in self.enemies:
            if e["hited"] or e["shield"] or not (BATTLEFIELD[0] * vh < e["y"] < BATTLEFIELD[1] * vh):
                continue
            kind = "boss" if e["boss"] else e["kind"]
            if e["unitType"] == "meteor" or (e["hp"] or 0) <= damage:
                targets.append((e, 0))
            else:
                targets.append((e, min(MAX_SLICE_HITS, math.ceil(e["hp"] / damage))))
            self.touched[e["id"]] = (kind, e["y"])
        return targets

    # ---- spending -----------------------------------------------------------------------------

    def shop(self, s, most=6):
        """Buys by the purchase rule while the best purchase is affordable."""
        for _ in range(most):
            income = economy.Income(s, self.p.holding)
            best, _ = economy.best_purchase(s, income, self.shop_kinds)
            if not best or best[2] > s["energyNumber"]:
                return
            kind, number, _ = best
            if not self.buy(kind, number):
                return
            s = self.look()

    def star_shop(self, s):
        """Stars go to the damage of a hit (analytical systems), and to the damage over time
        (quark capsules) while that is the cheaper one."""
        for _ in range(6):
            prices = {j: economy.star_price(s, j) for j in (1, 4)}
            j = 4 if prices[4] < prices[1] else 1
            if s["stars"] < prices[j] or not self.p.upgrade(j, star=True):
                return
            self.report.count(self.report.purchases, f"star {j}")
            s = self.look()

    def buy(self, kind, number):
        done = {"ship": self.p.buy_ship, "planet": self.p.conquer, "lab": self.p.upgrade}[kind](number)
        if done:
            self.report.count(self.report.purchases, f"{kind} {number}")
        return done
