"""How the bot plays between the stages' own goals: it keeps the gun firing (quick taps at
first, a finger held on the flagship once autofire pays), hits and slices every enemy on the
battlefield, and spends its energy by the purchase rule."""

import math

from . import economy

BATTLEFIELD = (0.02, 0.78)  # the band of the screen (of VH) not covered by the strip of cards
TAP_UNTIL_REPEATER_S = 2.0  # quick taps beat autofire until the repeater is this fast
MAX_SLICE_HITS = 40         # touch points spent on one enemy in one round


class Brain:
    def __init__(self, game, player, report):
        self.game = game
        self.p = player
        self.report = report
        self.state = None
        self.buying = True        # the purchase rule spends the energy
        self.shop_kinds = economy.KINDS  # on what
        self.tasks = []           # callables a stage adds; each runs once a round
        self.touched = {}         # enemy id -> (kind, last y) of enemies the bot has hit
        self.enemies = []         # the enemy layer as the last round saw it
        self.fighting = True      # the bot's own fingers hit the enemies

    def after_restart(self):
        self.touched = {}  # the new run counts its enemies from 1 again
        self.enemies = []
        self.state = None

    # ---- one round of play ------------------------------------------------------------------

    def look(self):
        self.state = self.p.state()
        self.report.sample(self.game.sim_ms, self.state)
        return self.state

    def round(self, step_ms=None):
        """One round: answer alerts, fight, buy, the stage's tasks, then play on a while."""
        self.p.answer_alerts()
        s = self.look()
        self.fight()
        if self.buying:
            self.shop(s)
            self.star_shop(s)
        for task in list(self.tasks):
            task()
        self.play_on(s, step_ms)

    def play_on(self, s, step_ms):
        if step_ms is None:
            step_ms = 1000 if s["addEnergyOnSec"] >= 1000 else 3000
        if s["repiter_rate"] >= TAP_UNTIL_REPEATER_S and not self.p.holding:
            self.p.tap_flagship(max(1, int(step_ms / 200)), every_ms=200)
        else:
            self.p.hold_flagship()
            self.game.advance(step_ms)

    # ---- fighting ---------------------------------------------------------------------------

    def fight(self):
        """Every enemy in the open part of the battlefield gets hit: a tap for a meteor or a
        weak ship, a slice across a strong one."""
        _, vh = self.p.screen()
        damage = max(1.0, self.state["aliendamage"]) if self.state else 1.0
        enemies = self.enemies = self.game.enemies()
        alive = {e["id"] for e in enemies}
        for eid in [i for i in self.touched if i not in alive]:
            kind, last_y = self.touched.pop(eid)
            if last_y < 0.9 * vh:  # gone from the middle of the battlefield, not off its edge
                self.report.count(self.report.kills, kind)
        targets = []
        for e in enemies if self.fighting else ():
            if e["hited"] or e["shield"] or not (BATTLEFIELD[0] * vh < e["y"] < BATTLEFIELD[1] * vh):
                continue
            kind = "boss" if e["boss"] else e["kind"]
            if e["unitType"] == "meteor" or (e["hp"] or 0) <= damage:
                targets.append((e, 0))
            else:
                targets.append((e, min(MAX_SLICE_HITS, math.ceil(e["hp"] / damage))))
            self.touched[e["id"]] = (kind, e["y"])
        self.p.strike(targets)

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
