"""The bot's own rules, without a game: a stage that makes no progress for a simulated hour
fails, the documents check after a kill tells whole documents from cut ones, the craft plan
takes exactly what the recipes take, the bombs counted for the boss and for a chain of singular
bombs are what the game's numbers ask; commands sent together to a stand-in game come back
matched to their lines."""

import os
import shutil
import sys
import tempfile
import types
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tools", "bot"))

from vexbot import catalogue  # noqa: E402
from vexbot.chaos import Restarted, check_documents  # noqa: E402
from vexbot.game import Game, GameError  # noqa: E402
from vexbot.player import StageFailed  # noqa: E402
from vexbot.warfare import blast_takes_all, bombs_to_beat, singular_chain  # noqa: E402
from vexbot.run import Run  # noqa: E402


class Brain:
    """Rounds of one simulated second; the energy ever earned grows by `gain(ms)`."""

    def __init__(self, game, gain):
        self.game, self.gain, self.ever, self.state = game, gain, 0.0, None

    def look(self):
        self.state = {"energyNumberEver": self.ever}
        return self.state

    def round(self):
        self.game.sim_ms += 1000
        if self.game.sim_ms > 4 * 3600000:
            raise AssertionError("four simulated hours and the stage goes on")
        self.ever += self.gain(self.game.sim_ms)
        self.look()


def fake_run(gain):
    game = types.SimpleNamespace(sim_ms=0)
    return types.SimpleNamespace(game=game, brain=Brain(game, gain))


class Stall(unittest.TestCase):
    def test_an_hour_without_progress_fails_the_stage(self):
        run = fake_run(lambda ms: 1.0 if ms <= 600000 else 0.0)
        with self.assertRaisesRegex(StageFailed, "stalled: no progress towards 1e9"):
            Run.until(run, lambda s: s["energyNumberEver"] >= 1e9, "1e9")
        # The last progress at 10 minutes, the failure just past the hour after it.
        self.assertGreater(run.game.sim_ms, 600000 + 3600000)
        self.assertLessEqual(run.game.sim_ms, 600000 + 3600000 + 2000)

    def test_slow_progress_is_not_a_stall(self):
        run = fake_run(lambda ms: 1.0 if ms % 3000000 == 0 else 0.0)  # once in 50 minutes
        s = Run.until(run, lambda s: s["energyNumberEver"] >= 3, "three steps")
        self.assertEqual(s["energyNumberEver"], 3)
        self.assertEqual(run.game.sim_ms, 9000000)

    def test_a_limit_ends_a_stage_that_progresses(self):
        run = fake_run(lambda ms: 1.0)
        with self.assertRaisesRegex(StageFailed, "the boss: not within 20 simulated seconds"):
            Run.until(run, lambda s: False, "the boss", limit_ms=20000)
        self.assertEqual(run.game.sim_ms, 21000)


class WaitForAnEnemy(unittest.TestCase):
    """A restart starts the game's timers again: the enemy gets the whole time from it."""

    @staticmethod
    def run_with(restart_at_ms, comes_at_ms):
        game = types.SimpleNamespace(sim_ms=0)
        brain = types.SimpleNamespace(enemies=[], after_restart=lambda: None)

        def round():
            game.sim_ms += 1000
            if game.sim_ms == restart_at_ms:
                raise Restarted()
            if game.sim_ms >= comes_at_ms:
                brain.enemies = [{"kind": "separatist", "boss": False}]
        brain.round = round
        return types.SimpleNamespace(game=game, brain=brain)

    def test_the_window_runs_from_the_last_restart(self):
        cases = [
            ("comes in time, no restart", None, 300000, True),
            ("never comes", None, 10 ** 9, False),
            ("comes after the first window, within the one after a restart", 200000, 550000,
             True),
            ("too late even after the restart", 200000, 650000, False),
        ]
        for what, restart_at, comes_at, came in cases:
            with self.subTest(what):
                run = self.run_with(restart_at, comes_at)
                self.assertEqual(Run.wait_for_enemy(run, "separatist", within_ms=400000), came)


class RealTimeBudget(unittest.TestCase):
    def test_a_cycle_past_its_real_seconds_fails_before_the_next_step(self):
        real = [99.0]
        run = types.SimpleNamespace(
            args=types.SimpleNamespace(max_sim_hours=None, max_real_s=100),
            report=types.SimpleNamespace(real_s=lambda: real[0]),
            game=types.SimpleNamespace(sim_ms=0, round_trips=7),
            chaos=types.SimpleNamespace(due=lambda game, ms: False))
        Run.before_advance(run, 1000)
        real[0] = 100.5
        with self.assertRaisesRegex(StageFailed, r"not ended in 100 real seconds \(7 round trips"):
            Run.before_advance(run, 1000)


class KillsAroundTheBoss(unittest.TestCase):
    """No SIGKILL while the boss fights or its Universe Core flies: the victory is stored
    with the core, and "The end" comes before the core does."""

    @staticmethod
    def state(winboss, everwin, core=0, null_bomb=0):
        table = [{"count": 0} for _ in catalogue.ITEMS]
        table[catalogue.POSITION["UNIVERSECORE"] - 1]["count"] = core
        table[catalogue.POSITION["NULLBOMB"] - 1]["count"] = null_bomb
        return {"winboss": winboss, "everwin": everwin, "crafttable": table}

    def test_which_moments_hold_a_kill_back(self):
        boss = {"boss": True, "kind": "separatist"}
        fleet = {"boss": False, "kind": "separatist"}
        cases = [
            ("before the boss", self.state(False, False), [fleet], False),
            ("the boss fights", self.state(False, False), [boss, fleet], True),
            ("the core flies", self.state(True, False), [], True),
            ("the core flies after The end", self.state(True, True), [fleet], True),
            ("the core counted", self.state(True, True, core=1), [], False),
            ("the null-bomb made from it", self.state(True, True, null_bomb=1), [], False),
            ("a restart before the first look", None, [], False),
        ]
        for what, state, enemies, held_back in cases:
            with self.subTest(what):
                run = types.SimpleNamespace(brain=types.SimpleNamespace(state=state,
                                                                       enemies=enemies))
                self.assertEqual(Run.boss_fights(run), held_back)


class Documents(unittest.TestCase):
    def test_whole_and_cut_documents(self):
        cases = [  # name, bytes, whole
            ("energyNumber", b"12.5", True),
            ("energyNumber", b"1e+25", True),
            ("energyNumber", b"", False),
            ("energyNumber", b"12.", True),
            ("energyNumber", b"1.2.3", False),
            ("energyNumber", b"nan", False),
            ("energyNumber", b" 12", False),
            ("stars", b"\xff\xfe", False),
            ("price3", b"", True),  # a reset leaves the ship prices empty
            ("rate.txt", b"done", True),
            ("rate.txt", b"do", False),
            ("login", b"vexbot1", True),
            (".energyNumber.tmp", b"1.", True),  # a write cut before its rename
        ]
        for name, content, whole in cases:
            with self.subTest(name=name, content=content), tempfile.TemporaryDirectory() as docs:
                with open(os.path.join(docs, name), "wb") as f:
                    f.write(content)
                self.assertEqual(check_documents(docs) == [], whole, check_documents(docs))


class CraftPlan(unittest.TestCase):
    AB1 = catalogue.POSITION["AB1"]

    def test_a_plasma_bomb_from_raw_materials_exactly(self):
        have = {1: 32, 2: 24, 3: 8, 4: 0}
        plan = catalogue.craft_order(self.AB1, 1, have)
        # Two plasma cells (4 wisps, 4 micro-singularities each), six neutron cores (4 wisps,
        # 4 neutron matter each), then the bomb.
        self.assertEqual(plan, [(5, 2), (6, 6), (9, 1)])
        self.assertEqual(have, {1: 32, 2: 24, 3: 8, 4: 0}, "the plan leaves `have` alone")
        self.assertEqual(catalogue.raw_needs(self.AB1), {1: 32, 3: 8, 2: 24})

    def test_one_raw_material_short_gives_no_plan(self):
        for pos in (1, 2, 3):
            have = {1: 32, 2: 24, 3: 8}
            have[pos] -= 1
            with self.subTest(short=catalogue.ITEMS[pos][1]):
                self.assertIsNone(catalogue.craft_order(self.AB1, 1, have))

    def test_what_is_held_is_used_first(self):
        plan = catalogue.craft_order(self.AB1, 1, {5: 2, 6: 5, 1: 4, 2: 4})
        self.assertEqual(plan, [(6, 1), (9, 1)])


class BossBombs(unittest.TestCase):
    def test_the_bombs_that_end_the_boss_count_its_second_life_while_it_has_one(self):
        cases = [  # hit points, their maximum, bombs of 5,000,000 that end the boss
            (25e6, 25e6, 15),   # whole: five for this life, ten for the second
            (1, 25e6, 11),
            (50e6, 50e6, 10),   # the second life
            (5e6, 50e6, 1),
            (5e6 + 1, 50e6, 2),
        ]
        for hp, maxhp, bombs in cases:
            with self.subTest(hp=hp, maxhp=maxhp):
                self.assertEqual(bombs_to_beat({"hp": hp, "maxhp": maxhp}), bombs)


class BurstWindow(unittest.TestCase):
    def test_a_burst_waits_only_for_ships_still_coming_in_above_the_screen(self):
        cases = [
            ("no fleet", [], True),
            ("a fleet come in whole, bottom ships included", [100, 600, 1150], True),
            ("the last ship still above the top edge", [100, 600, -40], False),
            ("a ship right on the edge, where a blast does not reach", [0, 600], False),
        ]
        for what, ys, takes_all in cases:
            with self.subTest(what):
                self.assertEqual(blast_takes_all([{"y": y} for y in ys]), takes_all)


class SingularChain(unittest.TestCase):
    def test_singular_bombs_where_plasma_bursts_would_take_more(self):
        def state(energy, eps, ever, universe):
            return {"energyNumber": energy, "addEnergyOnSec": eps, "energyNumberEver": ever,
                    "universSize": universe}
        cases = [  # the state, the goal, singular bombs in the chain
            # The game's universe at a week's EPS: a burst of 2e16 first, then 2^29 times it.
            (state(1e12, 2e11, 4e17, 5e25), 0.12, 29),
            # 3e18 to go: 150 bursts, or one and eight doublings of the 2e16 it leaves.
            (state(1e12, 2e11, 4e17, 5e25), 3.4e18 / 5e25, 8),
            # Energy held beyond a burst: no plasma first; 5e22 more is one doubling of 1e25.
            (state(1e25, 2.5e15, 0.999 * 5e25, 5e25), 1.0, 1),
            # A hundred bursts are left to the plasma bombs, though a chain of eight would do.
            (state(0, 1e8, 0, 1e15), 1.0, 0),
            # The short cycle's universe: one plasma burst covers the gap.
            (state(1e9, 1e8, 1e12, 1e13), 0.9995, 0),
            # The goal already reached.
            (state(1e12, 2e11, 6e24, 5e25), 0.12, 0),
        ]
        for s, goal, bombs in cases:
            with self.subTest(state=s, goal=goal):
                self.assertEqual(singular_chain(s, goal), bombs)


# A stand-in for the game on the same pipes: it answers each line with the line itself and
# moves its clock 10 ms at every tap; "advance 0" tells the clock, "bad" is refused.
STAND_IN = """import json, sys
now = 0
for line in sys.stdin:
    line = line.strip()
    if line.startswith("tap "):
        now += 10
    answer = {"now_ms": now} if line == "advance 0" else {"line": line}
    if line == "bad":
        answer = {"error": "bad: no such command"}
    print(json.dumps(answer), flush=True)
"""


class Pipelining(unittest.TestCase):
    def setUp(self):
        folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, folder)
        exe = os.path.join(folder, "game")
        with open(exe, "w") as f:
            f.write(f"#!{sys.executable}\n" + STAND_IN)
        os.chmod(exe, 0o755)
        self.game = Game(exe, folder, seed=1, wall_clock=0, settings="", env=dict(os.environ),
                         log_path=os.path.join(folder, "log"))
        self.game.start()
        self.addCleanup(self.game.kill)

    def test_answers_come_back_in_the_order_of_their_lines(self):
        lines = ["get a", "tap flagship", "get b", "tap flagship", "get c"]
        answers = self.game.ask_all(lines)
        # The clock looks after the taps are the bot's own: they are not among the answers.
        self.assertEqual([a["line"] for a in answers], lines)
        self.assertEqual(self.game.now_ms, 20)
        self.assertEqual(self.game.commands, 7)
        self.assertEqual(self.game.ask("get d"), {"line": "get d"}, "nothing is left unread")

    def test_a_step_takes_the_commands_around_it_in_one_round_trip(self):
        trips = self.game.round_trips
        before, after = self.game.advance(90000000, before=["get a"], after=["get b", "get c"])
        self.assertEqual([a["line"] for a in before], ["get a"])
        self.assertEqual([a["line"] for a in after], ["get b", "get c"])
        self.assertEqual(self.game.round_trips, trips + 1)
        # More than a day goes in day-long steps.
        self.assertEqual(list(self.game.last_lines)[-5:],
                         ["get a", "advance 86400000", "advance 3600000", "get b", "get c"])
        self.assertEqual(self.game.ask("get d"), {"line": "get d"}, "nothing is left unread")

    def test_a_refused_line_among_others_is_named(self):
        with self.assertRaisesRegex(GameError, "'bad': bad: no such command"):
            self.game.cmd_all(["get a", "bad", "get b"])
        self.assertEqual(self.game.ask("get e"), {"line": "get e"}, "the answers after it were read")


if __name__ == "__main__":
    unittest.main()
