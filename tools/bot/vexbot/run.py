"""One run of the bot: a fresh folder with the documents, a local vexilon-server on a free
loopback port with its SQLite file, the game, and the stages played one after another."""

import json
import os
import random
import resource
import shutil
import sys
import tempfile
import time
import traceback

from . import catalogue, stages
from .brain import Brain
from .chaos import Chaos, Restarted
from .game import Game, GameError
from .player import Player, StageFailed
from .report import Report, clock_text, conquest_percent
from .server import Server
from .warfare import Warfare

STALL_MS = 3600 * 1000  # a stage with no progress for a simulated hour has stalled
ASAN_QUARANTINE = "quarantine_size_mb=32"

# The alerts the bot expects, by title and the start of the message, and the button it
# presses (1-based); the stages check that the ones they are about came.
ALERT_RULES = {(title, ""): 1 for title in (
    "Laboratory", "Craft", "Factory", "Meteorites", "Aliens", "Separatists", "Autofire",
    "flagman", "rating", "The end", "!", "Welcome back", "Offline bonus", "ok", "error",
    "Error", "Hack", "Oups", "ship", "succes!")}
ALERT_RULES[("Rate me", "")] = 2           # "No"
ALERT_RULES[("Realy?", "")] = lambda a: len(a["buttons"])  # No, Cancel


class Run:
    def __init__(self, args):
        self.args = args
        self.rng = random.Random(args.seed)
        # Every run starts from nothing: no documents, no server database, no logs.
        self.folder = args.work or tempfile.mkdtemp(prefix="vexbot-")
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        self.docs = os.path.join(self.folder, "documents")
        self.env = dict(os.environ)
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)  # the password goes to a file of its own
        self.env["XDG_CONFIG_HOME"] = os.path.join(self.folder, "config")
        # In a sanitizer build freed memory waits in a quarantine before it is used again, and
        # every start of the game fills it with fresh pages. Over some thirty restarts the
        # default 256 MB made the page faults the largest cost of the run (4.7 million of them);
        # 32 MB still holds a few seconds of the game's frees. Options already set win.
        self.env["ASAN_OPTIONS"] = ":".join(filter(None, (ASAN_QUARANTINE,
                                                          os.environ.get("ASAN_OPTIONS"))))
        self.report = Report(args.out)
        self.server = Server(os.path.join(args.build, "bin", "vexilon-server"), self.folder,
                             self.env)
        self.settings = os.path.join(self.folder, "settings.json")
        self.game = None
        self.first_cycle_id = None
        self.account = None      # (login, password) once chosen
        self.registered = False

    # ---- the run ----------------------------------------------------------------------------

    def main(self):
        self.server.start()
        settings = {"serverBaseAddress": self.server.address}
        if self.args.universe:
            settings["testUniverseSize"] = self.args.universe
        with open(self.settings, "w") as f:
            json.dump(settings, f)
        self.game = Game(os.path.join(self.args.build, "bin", "vexilon"), self.docs,
                         seed=self.args.seed, wall_clock=1750000000, settings=self.settings,
                         log_path=os.path.join(self.folder, "game.log"), env=self.env)
        self.player = Player(self.game, self.rng, ALERT_RULES)
        self.brain = Brain(self.game, self.player, self.report)
        self.warfare = Warfare(self)
        self.brain.tasks.append(self.warfare.task)
        self.chaos = Chaos(self.rng, *self.args.kill_every, self.report)
        self.game.before_advance = self.before_advance
        failed = None
        self.game.start()
        try:
            for stage_class in stages.STAGES:
                if stage_class.ci_only and not self.args.ci:
                    continue
                self.play_stage(stage_class(self))
            self.game.stop()
            if self.chaos.kills < self.args.kills:
                raise StageFailed(f"the cycle took {self.chaos.kills} SIGKILLs, fewer than "
                                  f"{self.args.kills}")
        except (StageFailed, GameError) as e:
            failed = e
            self.print_last_state(e)
        except KeyboardInterrupt:
            failed = StageFailed("interrupted")
            self.print_last_state(failed)
        finally:
            self.server.stop()
            if self.game.running:
                self.game.kill()
        summary = self.write_summary(failed)
        return 0 if failed is None else 1

    def play_stage(self, stage):
        if not stage.kills or not self.args.kill_every[1]:
            self.chaos.stop()
        elif not self.chaos.on and self.args.kills:
            self.chaos.start(self.game.sim_ms)
        while True:
            try:
                did = stage.play()
                break
            except Restarted:
                self.brain.after_restart()
        s = self.brain.look()
        self.report.stage_done(stage.name, self.game.sim_ms, self.cpu(), s, did,
                               self.game.round_trips)

    def until(self, goal, what, progress=None, limit_ms=None):
        """Plays rounds until goal(state) holds. Fails when `progress(state)` (by default the
        energy ever earned) stands still for a simulated hour, or after limit_ms."""
        progress = progress or (lambda s: s["energyNumberEver"])
        started = self.game.sim_ms
        s = self.brain.look()
        last, last_ms = progress(s), self.game.sim_ms
        while not goal(s):
            try:
                self.brain.round()
            except Restarted:
                self.brain.after_restart()
            s = self.brain.state or self.brain.look()
            now = progress(s)
            if now != last:
                last, last_ms = now, self.game.sim_ms
            elif self.game.sim_ms - last_ms > STALL_MS:
                raise StageFailed(f"stalled: no progress towards {what} for a simulated hour")
            if limit_ms and self.game.sim_ms - started > limit_ms:
                raise StageFailed(f"{what}: not within {limit_ms / 1000:.0f} simulated seconds")
        return s

    def wait_for_enemy(self, kind, boss=False, within_ms=400000):
        """Plays on until an enemy of the kind is on the layer; False when none comes within
        `within_ms` of one run of the game. The game's timers start again with every run, and
        a restart may take back the last minute's progress, so a restart gives the enemy the
        whole time again."""
        end = self.game.sim_ms + within_ms
        while self.game.sim_ms < end:
            if any(e["kind"] == kind and e["boss"] == boss for e in self.brain.enemies):
                return True
            try:
                self.brain.round()
            except Restarted:
                self.brain.after_restart()
                end = self.game.sim_ms + within_ms
        return False

    def before_advance(self, ms):
        """Before the game's clock moves: the end of the run's simulated time, or a kill."""
        if self.args.max_sim_hours and self.game.sim_ms > self.args.max_sim_hours * 3600000:
            raise StageFailed(f"the cycle has not ended in {self.args.max_sim_hours:g} "
                              f"simulated hours")
        if self.args.max_real_s and self.report.real_s() > self.args.max_real_s:
            raise StageFailed(f"the cycle has not ended in {self.args.max_real_s:g} real seconds "
                              f"({self.game.round_trips} round trips to the game)")
        if self.chaos.due(self.game, ms) and not self.boss_fights():
            self.chaos.kill_and_restart(self.game, self.player)

    def boss_fights(self):
        """The separatist boss is on the field, or its Universe Core still flies to the counter.
        A kill would send the boss away and waste the bombs spent on it, which take hours to
        make again; one during the core's flight takes the victory back (the game stores it
        with the core, on arrival), and the boss is to beat once more. The next kill waits.
        The flight outlasts the victory: with the boss beaten the conquest runs on to the
        whole universe within a second, and "The end" is stored before the core arrives."""
        s = self.brain.state
        core_coming = bool(s and s["winboss"] and
                           not any(catalogue.count_of(s, catalogue.POSITION[item]) >= 1
                                   for item in ("UNIVERSECORE", "NULLBOMB")))
        return core_coming or any(e["boss"] and e["kind"] == "separatist"
                                  for e in self.brain.enemies)

    def saw_alert(self, title, message_start, flag):
        """The first-time alert that sets the "ever" flag was answered, or came up in a minute
        the harness killed before anyone could read it."""
        for _, t, m in self.player.seen_alerts:
            if t == title and m.startswith(message_start):
                return
        if flag in self.chaos.flags_set_while_killed:
            self.report.event(self.game.sim_ms, f"the alert {title!r} came in a minute cut short "
                                                f"by a SIGKILL")
            return
        raise StageFailed(f"the alert {title!r} ({message_start}) never came")

    def server_record(self):
        """The save record the server holds for the bot's account, asked as the game asks."""
        login, password = self.account
        text = self.server.post("/vexilon/try_load.php", {"login": login, "pass": password})
        try:
            return json.loads(text)
        except ValueError:
            raise StageFailed(f"the server answers the account's load with {text[:200]!r}")

    # ---- crafting as a player -----------------------------------------------------------------

    def crafted_total(self, pos):
        return self.report.crafted.get(catalogue.ITEMS[pos][1], 0)

    def craft_item(self, pos, n):
        """Crafts n of the item from what is held, every missing ingredient first, all from the
        item's scheme page. The factories take ingredients meanwhile, so a plan that runs
        short is made again, as is one whose page turned out not to be the scheme. False when
        the ingredients are not there."""
        goal = None
        for _ in range(5):
            s = self.brain.look()
            have = catalogue.held(s)
            goal = have[pos] + n if goal is None else goal
            if have[pos] >= goal:
                return True
            plan = catalogue.craft_order(pos, goal, have)
            if plan is None:
                return False
            self.player.open_scheme(pos)
            for part, times in plan:
                made = self.player.craft(part, int(times))
                if made is None:
                    break  # the scheme page is opened again
                self.report.count(self.report.crafted, catalogue.ITEMS[part][1], made)
                if made < times:
                    break
        raise StageFailed(f"five plans to craft {catalogue.ITEMS[pos][1]} ran short")

    # ---- reporting ----------------------------------------------------------------------------

    def cpu(self):
        """CPU seconds of the game so far, the run in progress included."""
        total = self.game.cpu_seconds
        if self.game.running:
            with open(f"/proc/{self.game.proc.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        return total

    def print_last_state(self, error):
        print(f"FAILED at {clock_text(self.game.sim_ms)}: {error}", file=sys.stderr)
        s = self.brain.state
        if s:
            shown = {k: s[k] for k in ("energyNumber", "energyNumberEver", "addEnergyOnSec",
                                       "stars", "winboss", "timeacsrate", "aliendamage")}
            print(f"last state: {shown}, conquest {conquest_percent(s):.6f} %", file=sys.stderr)
            print(f"ships {s['t_ships']}\nlab {s['t_ups']}\nplanets {s['t_planets']}\n"
                  f"buildings {s['t_planets_fact']}", file=sys.stderr)
            print("craft counts " + str({c['name']: c['count'] for c in s['crafttable']
                                          if c['count']}), file=sys.stderr)
        if self.game.running:
            try:
                print(f"open tab {self.game.get('global.open_tab')}, alerts {self.game.alerts()}",
                      file=sys.stderr)
                enemies = self.game.enemies()
                bosses = [e for e in enemies if e["boss"]]
                print(f"{len(enemies)} enemies, the bosses among them {bosses}, the first "
                      f"{enemies[:10]}", file=sys.stderr)
            except GameError:
                pass
        # The kills, restarts and turns of the boss fight that led here.
        print("last events:\n  " + "\n  ".join(f"[{clock_text(e['sim_s'] * 1000)}] {e['what']}"
                                               for e in self.report.events[-15:]), file=sys.stderr)
        print("last commands:\n  " + "\n  ".join(self.game.last_lines), file=sys.stderr)
        if not isinstance(error, StageFailed):
            traceback.print_exc()

    def late_answers(self):
        """How often a frame of the game gave up waiting for the server's answer (after 5 real
        seconds) and went on without it."""
        with open(self.game.log_path, errors="replace") as f:
            return f.read().count("an outside answer is late")

    def write_summary(self, failed):
        reached = max((conquest for *_, conquest in self.report.samples), default=0)
        extra = {"mode": "ci" if self.args.ci else "full", "seed": self.args.seed,
                 "universe_size": self.brain.state["universSize"] if self.brain.state else None,
                 "sim_s": round(self.game.sim_ms / 1000, 1), "game_cpu_s": round(self.cpu(), 2),
                 "conquest_reached_percent": float(f"{reached:.6g}"),
                 "game_starts": self.game.starts, "sigkills": self.chaos.kills,
                 "server_starts": self.server.starts, "server_cpu_s": round(self.server.cpu_seconds, 2),
                 "bot_cpu_s": round(sum(resource.getrusage(resource.RUSAGE_SELF)[:2]), 2),
                 "driver_commands": self.game.commands, "round_trips": self.game.round_trips,
                 "late_server_answers": self.late_answers(),
                 "requests": self.server.request_counts(),
                 "bot": {"hits": self.player.hits, "slices": self.player.slices},
                 "failed": str(failed) if failed else None}
        if self.game.sim_ms and extra["game_cpu_s"]:
            extra["real_time_factor"] = round(self.game.sim_ms / 1000 / extra["game_cpu_s"], 1)
        summary = self.report.write(self.args.name, extra)
        print(f"summary: {os.path.join(self.args.out, self.args.name)}.json and .png; "
              f"simulated {clock_text(self.game.sim_ms)} in {summary['real_s']} real s, game CPU "
              f"{extra['game_cpu_s']} s, bot CPU {extra['bot_cpu_s']} s, {self.game.round_trips} "
              f"round trips, {extra['late_server_answers']} late server answers, "
              f"{self.chaos.kills} SIGKILLs")
        return summary
