"""SIGKILL at seeded random moments of the cycle, and what must hold afterwards: every save
document whole (its old or its new value, never empty or cut short), and the restarted game
going on from what was saved."""

import os
import time

from .player import StageFailed

# Documents that hold a text rather than a number.
TEXT_DOCUMENTS = {"login"}
# A full reset leaves the ship prices as the empty text, which reads as the base price.
EMPTY_ALLOWED_PREFIX = "price"
# What a purchase, a building or a switch writes at once: after a kill these are exactly what
# the bot last saw.
WRITTEN_AT_ONCE = ("t_ships", "t_ships_prices", "t_ups", "t_star_ups", "t_planets",
                   "t_planets_fact", "t_planets_fact_power")


CONQUEST_HELD = 0.9999999  # the conquest's limit while the separatist boss is not beaten
BOSS_CONQUEST = 0.999      # where the separatist boss's coming sets the conquest back to

# A start-up opens the ships tab and the layout pass a second later closes it again: the bot
# plays once that is over.
START_MS = 1200


class Restarted(Exception):
    """The game was killed and started again: what the bot was doing is gone."""


def check_documents(docs):
    """Every save document whole: numbers where numbers belong. A list of what is wrong."""
    wrong = []
    for name in sorted(os.listdir(docs)):
        path = os.path.join(docs, name)
        if name.startswith(".") and name.endswith(".tmp"):
            continue  # a write the kill cut off before its rename; the next start sweeps it
        if not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            content = f.read()
        try:
            text = content.decode()
        except UnicodeDecodeError:
            wrong.append(f"{name}: not text")
            continue
        if name in TEXT_DOCUMENTS:
            continue
        if name == "rate.txt":
            if text != "done" and not is_number(text):
                wrong.append(f"rate.txt holds {text!r}")
            continue
        if text == "" and name.startswith(EMPTY_ALLOWED_PREFIX):
            continue
        if not is_number(text):
            wrong.append(f"{name} holds {text!r}")
    return wrong


def is_number(text):
    try:
        float(text)
        return text.strip() == text and text != "" and text.lower() not in ("nan", "inf", "-inf")
    except ValueError:
        return False


class Chaos:
    """Plans kills every `min_s`..`max_s` simulated seconds and carries them out from inside
    the game's own long steps, so a kill can land in the middle of an autosave."""

    def __init__(self, rng, min_s, max_s, report):
        self.rng = rng
        self.min_s, self.max_s = min_s, max_s
        self.report = report
        self.kills = 0
        self.next_at_ms = None
        self.on = False
        # "ever" flags first saved in a minute that a kill cut short: their alerts came up and
        # went with the game unread.
        self.flags_set_while_killed = set()

    def start(self, now_ms):
        self.on = True
        self.plan(now_ms)

    def stop(self):
        self.on = False

    def plan(self, now_ms):
        self.next_at_ms = now_ms + 1000 * self.rng.uniform(self.min_s, self.max_s)

    def due(self, game, ms):
        return self.on and game.sim_ms + ms >= self.next_at_ms

    def kill_and_restart(self, game, player):
        """Kills the game while it runs a minute of play, checks the documents, starts it
        again and checks that it goes on from what was saved. Raises Restarted."""
        before = player.state()
        saved = {f: before[f] for f in WRITTEN_AT_ONCE}
        flags_before = ever_flags(game.docs)
        game.proc.stdin.write("advance 60000\n")
        game.proc.stdin.flush()
        time.sleep(self.rng.uniform(0.0, 0.03))
        game.kill()
        self.flags_set_while_killed |= ever_flags(game.docs) - flags_before
        self.kills += 1
        self.plan(game.sim_ms + START_MS)
        wrong = check_documents(game.docs)
        if wrong:
            raise StageFailed(f"after kill {self.kills} the documents are not whole: {wrong}")
        ever_saved = read_number(game.docs, "energyNumberEver")
        game.restart()
        player.after_restart()
        game.advance(START_MS)
        after = player.state()
        for field, value in saved.items():
            # The bonus flagships enter the lists only when their cards are made.
            lost = {k: (v, after[field].get(k)) for k, v in value.items()
                    if k in after[field] and after[field][k] != v}
            if lost:
                raise StageFailed(f"after kill {self.kills} {field} changed (was, is): {lost}")
        if ever_saved is not None and not after["winboss"]:
            # Before the boss is beaten the conquest stops just short of the whole universe.
            ever_saved = min(ever_saved, CONQUEST_HELD * after["universSize"])
        if ever_saved is not None and game.get("global.boss_active"):
            # A boss that came in the first moments of the new run took the conquest back.
            ever_saved = min(ever_saved, BOSS_CONQUEST * after["universSize"])
        if ever_saved is not None and after["energyNumberEver"] < ever_saved:
            raise StageFailed(f"after kill {self.kills} energyNumberEver is "
                              f"{after['energyNumberEver']}, below the saved {ever_saved}")
        leftovers = [n for n in os.listdir(game.docs) if n.startswith(".") and n.endswith(".tmp")]
        if leftovers:
            raise StageFailed(f"after kill {self.kills} the restart left {leftovers}")
        self.report.event(game.sim_ms, f"SIGKILL {self.kills}, restarted")
        raise Restarted()


def ever_flags(docs):
    """The first-time flags the documents hold as set."""
    return {name for name in os.listdir(docs)
            if name.startswith("ever") and read_number(docs, name) == 1}


def read_number(docs, key):
    try:
        with open(os.path.join(docs, key)) as f:
            return float(f.read())
    except (OSError, ValueError):
        return None
