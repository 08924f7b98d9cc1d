"""The stages of a game cycle, in the order a player meets them. Each plays until its goal holds
and checks what a player would see on the way; `play` returns what it did, in a few words.
A stage may be re-entered after the game was killed and restarted, so each starts from what
the game shows, not from what the stage did before."""

import json
import math

from . import catalogue, economy
from .catalogue import can_craft, count_of, raw_held
from .chaos import BOSS_CONQUEST
from .warfare import BOMB, BOSS_STOCK, FLIGHT_MS, SINGULAR, blast_takes_all, bombs_to_beat
from .player import StageFailed
from .report import conquest_percent

MINES = {1: "Plasma wisp", 2: "Neutron matter", 3: "Micro-singularity", 4: "Quark wisp"}


def expect_text(player, name, want, how="=="):
    got = player.text(name)
    ok = got == want if how == "==" else got is not None and got.startswith(want)
    if not ok:
        raise StageFailed(f"{name} reads {got!r}, a player expects {want!r}")
    return got


class Stage:
    name = ""
    ci_only = False
    kills = True  # the harness may SIGKILL the game during the stage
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
        self.run.saw_alert("Laboratory", "There is laboratory.", "everlaboratory")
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
        self.run.saw_alert("Meteorites", "Hit meteorites to get craft ingredients!", "evermeteor")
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
        self.run.saw_alert("Factory", "You can build factories on the planets.", "everfactory")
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
            self.run.until(lambda s: can_craft(s, self.bomb), "raw materials for a plasma bomb",
                           progress=raw_held)
            self.run.craft_item(self.bomb, 1)
        self.run.saw_alert("Craft", "Ingredients from meteorites are usefull for craft.", "evercraft")
        text = self.p.text(f"craft/{self.bomb}/text")
        if not text.startswith("Plasma bomb 1 lvl\nAdd energy of 10 000 clicks\nNeed:\n1) Plasma cell: "):
            raise StageFailed(f"the plasma bomb's card reads {text!r}")
        return f"plasma bomb 1 lvl crafted from its scheme ({self.run.report.crafted})"


class Aliens(Stage):
    name = "aliens"

    def play(self):
        report = self.run.report
        self.run.until(lambda s: report.kills.get("alien", 0) >= 3 and s["stars"] > 0,
                       "3 aliens destroyed", progress=lambda s: (s["addEnergyOnSec"] >= 1e6,
                                                                   report.kills.get("alien", 0)))
        self.run.saw_alert("Aliens", "Aliens invaded into your Universe!", "everalien")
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


class Online(Stage):
    """An account made and logged into from the web window, the progress saved to the server;
    in the short cycle the server is killed right after a save it answered "ok", and the save
    is there when it is back."""
    name = "account and server save"

    def play(self):
        run, p = self.run, self.p
        if run.account is None:
            run.account = (f"vexbot{run.args.seed}", f"pw{run.rng.randrange(10 ** 9, 10 ** 10)}")
        login, password = run.account
        p.open_tab("web", "web/2/button")
        if p.value("main.login") != login:
            if not run.registered:
                self.card_action(1, {"field1": login, "field2": password}, "ok",
                                 "You created account successfully. Now you can log in.")
                run.registered = True
                expect_text(p, "web/1/status", "Please, log in")  # registering does not log in
            self.card_action(2, {"field1": login, "field2": password}, "ok",
                             "You logged in successfully. Now you can save and load from server.")
        p.game.advance(600)  # the status lines are refreshed every 500 ms
        expect_text(p, "web/2/status", f"Logged as '{login}'")
        expect_text(p, "web/2/label", "Log out")
        record = self.save()
        did = f"account {login!r} made and logged in, progress saved"
        if run.args.ci and run.server.starts == 1:
            self.brain.round()  # a little more play, and a second save answered "ok"
            run.chaos.stop()  # the game stays up while its server goes down and comes back
            record = self.save()
            run.server.kill()
            run.report.event(p.game.sim_ms, "server SIGKILL right after a save answered ok")
            self.card_action(3, {}, "Error", "Server not responding. Check Internet connection.")
            run.server.start()
            run.report.event(p.game.sim_ms, "server restarted")
            after = run.server_record()
            if after != record:
                raise StageFailed("the save answered ok is not the one the restarted server "
                                  "holds: " + json.dumps(diff(record, after))[:2000])
            self.save()
            run.chaos.start(p.game.sim_ms)
            did += "; the server killed after a save answered ok keeps that save"
        return did

    def save(self):
        """The Save card; what the server holds once it has answered "ok"."""
        self.card_action(3, {}, "ok", "You successfully saved progress.")
        record = self.run.server_record()
        if record.get("energyNumber") is None or record.get("game_cycle_id") is None:
            raise StageFailed(f"the server holds no whole save: {str(record)[:300]}")
        return record

    def card_action(self, card, fields, title, message):
        """Types the card's fields, presses its button and waits for the server's alert."""
        p = self.p
        p.open_tab("web", f"web/{card}/button")
        for field, text in fields.items():
            p.show(f"web/{card}/{field}")
            p.game.cmd(f"type web/{card}/{field} {text}")
        p.press(f"web/{card}/button")
        p.expect_alert(title, message, within_ms=20000)


class Bombs(Stage):
    """The plasma bomb crafted earlier launched: it rises for two seconds, then pays EPS x 1000
    energy, and the cycle counts as one with bombs (no 'Defencer' this time)."""
    name = "bombs"
    bomb = catalogue.POSITION["AB1"]

    def play(self):
        p, s = self.p, self.brain.look()
        if count_of(s, self.bomb) < 1:
            self.run.until(lambda s: can_craft(s, self.bomb), "raw for a bomb", progress=raw_held)
            self.run.craft_item(self.bomb, 1)
        p.open_items(self.bomb)
        eps = p.number("main.addEnergyOnSec")
        energy = p.number("main.energyNumber")
        if not self.run.warfare.launch(self.bomb):
            raise StageFailed("the Launch button of a held plasma bomb takes none")
        if not p.value("main.achievDefencerFlag"):
            raise StageFailed("a bomb launched, and the cycle is not marked as one with bombs")
        p.game.advance(FLIGHT_MS + 200)
        if p.game.exists("bomb_flight"):
            raise StageFailed(f"the bomb still rises {FLIGHT_MS + 200} ms after its launch")
        gained = p.number("main.energyNumber") - energy
        # The mines take a few seconds of EPS meanwhile.
        if gained < eps * (1000 - 10):
            raise StageFailed(f"a plasma bomb at EPS {eps} paid {gained}, not {eps * 1000}")
        self.run.warfare.bombs_work = True
        return f"plasma bomb 1 lvl launched: +{gained:.4g} energy, the cycle marked as one with bombs"


class Turrets(Stage):
    """A front turret crafted and held: it shoots down the meteors above the flagship by itself."""
    name = "turrets"
    turret = catalogue.POSITION["FT1"]
    watch_ms = 60000

    def play(self):
        s = self.brain.look()
        if count_of(s, self.turret) < 1:
            self.run.until(lambda s: can_craft(s, self.turret), "raw for a front turret",
                           progress=raw_held)
            self.run.craft_item(self.turret, 1)
        # The bot's own fingers stay off the meteors for a while: what falls now falls to the
        # turret.
        self.brain.fighting = False
        try:
            down = self.shot_down()
        finally:
            self.brain.fighting = True
        if not down:
            raise StageFailed(f"a held front turret shot no meteor down in "
                              f"{self.watch_ms / 1000:.0f} s")
        return f"front turret 1 lvl held: {down} meteors shot down with no finger on them"

    def shot_down(self):
        """Meteors gone in the upper part of the screen, where none escapes, while the bot looks
        on every 200 ms."""
        _, vh = self.p.screen()
        seen, down = {}, 0
        for _ in range(self.watch_ms // 200):
            now = {e["id"]: e["y"] for e in self.game.enemies() if e["unitType"] == "meteor"}
            down += sum(1 for i, y in seen.items() if i not in now and 0 < y < 0.6 * vh)
            seen = now
            self.game.advance(200)
        return down


class Separatists(Stage):
    """A tenth of the universe conquered: the separatist fleets come and one of their ships is
    destroyed. Singular bombs take the conquest there where the income would take too long."""
    name = "separatists"
    goal = 0.12  # past a tenth, so that a ship that gets through does not end the fleets

    def play(self):
        run = self.run
        run.warfare.stocking = run.warfare.bombs_work  # bombs for the boss, from now on
        run.warfare.aim(self.goal)
        try:
            self.reach_the_fleets()
        finally:
            run.warfare.aim(None)
        return f"{run.report.kills['separatist']} separatists destroyed"

    def reach_the_fleets(self):
        run = self.run
        run.until(lambda s: s["energyNumberEver"] >= 0.1 * s["universSize"], "10 % conquest")
        came = run.wait_for_enemy("separatist", within_ms=400000)
        if not came:
            raise StageFailed("no separatist fleet came in 400 s past a tenth of the universe")
        run.saw_alert("Separatists", "Separatists want to overthrow you!", "everseparatist")
        run.until(lambda s: run.report.kills.get("separatist", 0) >= 1,
                  "a separatist destroyed",
                  progress=lambda s: (run.report.kills.get("separatist", 0), s["energyNumberEver"]))


class Boss(Stage):
    """The separatist boss beaten twice with level-3 plasma bombs: a stock of them crafted first,
    the conquest carried past 99.9 % with their bursts (in a universe too large for them, with a
    chain of singular bombs), then one at the boss whenever its shield is down. Its rockets and
    its fleets are shot meanwhile."""
    name = "separatist boss twice"

    def play(self):
        run, war = self.run, self.run.warfare
        war.stocking = True
        war.aim(self.goal, reserve=BOSS_STOCK)
        # The energy goes to the mines, and to the planets that carry more of them.
        self.brain.shop_kinds = ("planet",)
        self.brain.tasks.append(self.attack)
        try:
            # Bombs made and bombs launched: a boss that comes back with full hit points after
            # every restart is no progress.
            run.until(lambda s: s["winboss"], "the boss beaten twice",
                      progress=lambda s: tuple(run.crafted_total(pos) for pos in (BOMB, SINGULAR)) +
                      tuple(run.report.launched.get(name, 0) for name in ("AB3", "SB3")))
        finally:
            self.brain.tasks.remove(self.attack)
            war.aim(None)
            self.brain.buying = True
            self.brain.shop_kinds = economy.KINDS
            war.stocking = False
        core = catalogue.POSITION["UNIVERSECORE"]
        run.until(lambda s: count_of(s, core) >= 1, "the Universe Core", limit_ms=20000)
        bombs = run.report.launched.get("AB3", 0)
        return f"the separatist boss beaten twice: winboss, one Universe Core ({bombs} AB3 launched)"

    goal = 0.9995      # past 99.9 %, where the next fleet brings the boss
    recover = 0.97     # below this the boss is near its retreat at 95 %
    seen = None        # (id, maximum hit points) of the boss on the layer
    campaign = False   # the stock is full and the bombs have begun to fly

    def attack(self):
        """Once a round, a bomb: at the boss when nothing shields it; at a separatist about to
        get through, whose escape would set the conquest back and make the boss retreat; or,
        with the stock full and no ship of the fleets left out of its blast, as a burst that
        carries the conquest past 99.9 % before the next fleet, which then brings the boss.
        (Past a few tenths of the universe the fleets follow each other closely, and a screen
        with no fleet on it may not come for hours.)"""
        war, s, vh = self.run.warfare, self.brain.state, self.brain.vh
        boss = next((e for e in self.brain.enemies if e["boss"] and e["kind"] == "separatist"),
                    None)
        self.follow(boss)
        self.brain.buying = boss is None and not war.chain  # no shop tab while the boss fights
        self.campaign = self.campaign or war.chain
        if war.in_flight() or s["winboss"]:
            return
        if boss and war.held(SINGULAR) >= 1 and \
                s["energyNumberEver"] < self.recover * s["universSize"]:
            # The ships that got through took the conquest towards the boss's retreat; a
            # singular bomb gives it back.
            war.launch(SINGULAR)
            return
        if war.held() < 1:
            return
        fleet = [e for e in self.brain.enemies
                 if e["kind"] == "separatist" and not e["boss"] and not e["hited"]]
        if boss and not boss["shield"] and boss["y"] > 0:
            # Bombs at a boss they cannot finish are lost: a restart brings it back whole.
            due = war.held() >= bombs_to_beat(boss)
        elif self.campaign and any(e["y"] > 0.55 * vh for e in fleet):
            due = True
        else:
            # Plasma bursts, where singular bombs would not take fewer (the warfare's chain).
            due = (not boss and blast_takes_all(fleet) and war.held() >= BOSS_STOCK and
                   not war.chain and not war.singulars_wanted() and
                   s["energyNumberEver"] <= BOSS_CONQUEST * s["universSize"])
            if due:
                self.run.report.event(self.game.sim_ms, f"a plasma burst towards the boss "
                                      f"(conquest {conquest_percent(s):.4f} %, {len(fleet)} "
                                      f"ships of the fleets under its blast)")
        if not due:
            return
        self.campaign = True
        if not war.launch():
            raise StageFailed("the Launch button of a held bomb takes none")


    def follow(self, boss):
        """The fight's turns among the run's events: the boss's coming, its second life, its
        going."""
        now = (boss["id"], boss["maxhp"], boss["hp"]) if boss else None
        if (now and now[:2]) == (self.seen and self.seen[:2]):
            self.seen = now
            return
        if not boss:
            what = f"the boss gone, its hit points last seen {self.seen[2]:.4g}"
        elif self.seen and self.seen[0] == boss["id"]:
            what = "the boss's second life"
        else:
            what = "the boss came"
        launched = self.run.report.launched.get("AB3", 0)
        conquest = conquest_percent(self.brain.state)
        self.run.report.event(self.game.sim_ms, f"{what} (conquest {conquest:.4f} %, "
                                                f"{launched} AB3 launched so far)")
        self.seen = now


class Victory(Stage):
    name = "victory"

    def play(self):
        self.run.warfare.aim(1.0)  # singular bombs where the income would take too long
        try:
            self.run.until(lambda s: s["energyNumberEver"] >= s["universSize"], "100 % conquest")
        finally:
            self.run.warfare.aim(None)
        self.game.advance(300)  # the caption's next refresh
        self.p.answer_alerts()
        self.run.saw_alert("The end", "Congradulations, you win!", "everwin")
        expect_text(self.p, "zahvat_caption", "Universe conquered by 100.000000% for ",
                    how="startswith")
        return "100 % of the universe, The end"


class NullBomb(Stage):
    """The null-bomb crafted from the Universe Core and launched: one dark energy on the
    server, the cycle in its finished list, a new cycle started and uploaded."""
    name = "null-bomb"
    # A kill between the reward's writes and the reset would leave a finished cycle to play on,
    # which the game refuses to reward again: the few seconds of the run are left whole.
    kills = False

    def play(self):
        run, p = self.run, self.p
        bomb = catalogue.POSITION["NULLBOMB"]
        old_cycle = int(p.value("main.game_cycle_id"))
        if count_of(self.brain.look(), bomb) < 1:
            core = catalogue.POSITION["UNIVERSECORE"]
            p.open_items(core)
            if p.count_text(f"craft/{core}/count") != 1:
                raise StageFailed(f"the Universe Core's card reads "
                                  f"{p.text(f'craft/{core}/count')!r} after the boss")
            run.craft_item(bomb, 1)
        p.open_items(bomb)
        p.press(f"craft/{bomb}/launch")  # the reset half a second later takes the card away
        run.report.count(run.report.launched, "NULLBOMB")
        # The finished cycle written, then the fresh game uploaded twice.
        p.expect_alert("ok", "You successfully saved progress.", within_ms=20000, times=3)
        login, password = run.account
        balance = run.server.post("/vexilon/try_load_darkenergy.php", {"login": login, "pass": password})
        if balance != "1":
            raise StageFailed(f"the server's dark energy after the null-bomb is {balance!r}")
        cycles = json.loads(run.server.post("/vexilon/try_load_game_cycles.php",
                                            {"login": login, "pass": password}))
        if old_cycle not in [int(float(c)) for c in cycles]:
            raise StageFailed(f"the finished cycles {cycles} lack the cycle {old_cycle}")
        new_cycle = int(p.value("main.game_cycle_id"))
        record = run.server_record()
        if new_cycle == old_cycle or int(float(record["game_cycle_id"])) != new_cycle:
            raise StageFailed(f"cycle {old_cycle} -> {new_cycle}, the server's save holds "
                              f"{record['game_cycle_id']}")
        if float(record["energyNumber"]) > 1e6 or float(record["energyNumberEver"]) > 1e6:
            raise StageFailed("the save uploaded after the null-bomb is not a fresh game")
        s = self.brain.look()
        if count_of(s, catalogue.POSITION["DARKENERGY"]) != 1:
            raise StageFailed("the next cycle does not start with one dark energy")
        return f"cycle {old_cycle} finished, cycle {new_cycle} starts with 1 dark energy"


class DarkMatter(Stage):
    """Dark matter bought with the dark energy in the new cycle; after the next reset the game
    starts with the EPS it gives."""
    name = "dark matter"

    def play(self):
        run, p = self.run, self.p
        dm = catalogue.POSITION["DM"]
        if count_of(self.brain.look(), dm) < 1:
            p.open_items(dm)  # the dark energy page: the screen turns to the sub-universe
            if not p.value("global.switch_to_subuniverse"):
                raise StageFailed("the dark energy page does not switch to the sub-universe")
            p.press(f"craft/{dm}/craft")
            run.until(lambda s: count_of(s, dm) >= 1, "the server's confirmation",
                      limit_ms=30000)
        login, password = run.account
        balance = run.server.post("/vexilon/try_load_darkenergy.php", {"login": login, "pass": password})
        if balance != "0":
            raise StageFailed(f"dark matter bought, the server's balance is {balance!r}")
        p.open_tab("web", "web/6/button")
        p.press("web/6/button")
        alert = p.game.alerts()
        if not alert or alert[0]["title"] != "Realy?":
            raise StageFailed(f"the Reset card asks nothing: {alert}")
        p.game.cmd("press-alert 1")  # "Erase it"
        p.game.advance(1000)
        eps = p.number("main.addEnergyOnSec")
        if eps != 1:
            raise StageFailed(f"after the reset one dark matter gives EPS {eps}, not 1")
        return "1 dark matter bought; after the reset the game starts at 1 EPS"


def diff(a, b):
    return {k: (a.get(k), b.get(k)) for k in sorted(set(a) | set(b)) if a.get(k) != b.get(k)}


class Careless(Stage):
    """A careless player for a while: taps anywhere, tabs opened and closed while they are
    being built, the screen turned while cards are made, suspend and resume in bursts."""
    name = "careless player"
    ci_only = True
    kills = False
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
                    p.seen_alerts.append((g.sim_ms, a["title"], a["message"]))
            g.advance(rng.choice([34, 100, 300, 1000]))
            actions += 1
        # Back to how the bot plays: upright, every alert answered, the tab closed.
        g.cmd("orientation portrait")
        g.advance(1500)
        for _ in range(20):
            alerts = g.alerts()
            if not alerts:
                break
            g.cmd("press-alert 1")
            p.seen_alerts.append((g.sim_ms, alerts[0]["title"], alerts[0]["message"]))
        p.after_restart()
        return f"{actions} careless actions in {self.minutes} simulated minutes, no crash"


STAGES = [FirstStart, Taps, FirstShip, Fleet, Planets, Meteors, Mines, Crafting, Careless,
          Aliens, StarResearch, Online, Bombs, Turrets, Separatists, Boss, Victory, NullBomb,
          DarkMatter]
