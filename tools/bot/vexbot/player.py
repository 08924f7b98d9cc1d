"""What a player can do, on top of the driver: open the tabs with the side buttons, drag the strip
of cards until a card is on screen and press its buttons, hold the flagship, answer alerts, hit
and slice the enemies on screen. Everything goes through touches, alerts and text fields; the
game state is only looked at."""

import math

from . import catalogue


class StageFailed(Exception):
    """What a player would see is not what the stage expects."""


# format_number's scale words: the value shown is so many of the unit.
SCALE_WORDS = {"mln": 1e6, "bln": 1e9, "trl": 1e12, "qdr": 1e15, "qin": 1e18, "sext": 1e21,
               "sept": 1e24, "octl": 1e27, "dcln": 1e30, "vgln": 1e33, "ixln": 1e36,
               "ztln": 1e39, "manyln": 1e42, "superln": 1e45}


def parse_shown_number(text):
    """The value of a number as format_number shows it: "1 001", "1.5 mln", "37"."""
    words = text.split()
    unit = 1.0
    if words and words[-1] in SCALE_WORDS:
        unit = SCALE_WORDS[words.pop()]
    return float("".join(words)) * unit


# The side button and the tab id of each tab a player opens from the left column.
TABS = {"ships": ("laboratory2", 1), "planets": ("laboratory3", 2), "lab": ("laboratory1", 3),
        "craft": ("laboratory4", 8), "clan": ("laboratory5", 101), "web": ("laboratory6", 100)}

# The parts of a card a touch must not start on when the strip is dragged.
CONTROLS = ("buy", "star", "help", "upgrade", "wipe", "button", "cross", "build", "craft",
            "launch", "scheme", "factory", "go", "field1", "field2", "field")

NUMBER_FIELDS = ("energyNumber", "energyNumberEver", "universSize", "addEnergyOnSec", "seconds",
                 "stars", "start_power", "maximum_power", "increase_power_var", "repiter_rate",
                 "miltiply_army_power", "cost_acseleration", "miltiply_planet_cost",
                 "miltiply_science_cost", "timespeed", "secoftimeacs", "timeacsrate",
                 "planetbombingenergy", "aliendamage", "alienfreez", "alienblast",
                 "alienpoison", "aliendeath", "aliendrop")
FLAG_FIELDS = ("winboss", "everwin", "achievPirate", "achievTrader", "achievBomber",
               "achievDefencer", "achievShinobi", "achievDefencerFlag", "achievShinobiFlag")
LIST_FIELDS = ("t_ships", "t_ships_prices", "t_ups", "t_star_ups", "t_planets",
               "t_planets_fact", "t_planets_fact_power")

# How long after its opener a tab's last card comes.
SCHEDULE_MS = {"ships": 4200, "planets": 3800, "lab": 4900, "craft": 400, "clan": 800,
               "web": 400}

STATE_FIELDS = NUMBER_FIELDS + FLAG_FIELDS + LIST_FIELDS + ("crafttable", "login")
STATE_PATHS = ["main." + f for f in STATE_FIELDS]


def state_of(values):
    """The state the bot decides by from the values of STATE_PATHS, in their order."""
    s = dict(zip(STATE_FIELDS, values))
    s.update({f: as_number(s[f]) for f in NUMBER_FIELDS})
    s.update({f: bool(s[f]) for f in FLAG_FIELDS})
    return s


HOLD_ID = 9  # the finger that holds the flagship
DRAG_ID = 5  # the finger that drags the strip and slices


def as_number(value):
    """A number the game answered; a path that holds none reads as 0."""
    return float(value) if value is not None else 0.0


class Player:
    def __init__(self, game, rng, alert_rules):
        self.game = game
        self.rng = rng
        # (title, message start) -> button to press; an alert no rule names fails the stage.
        self.alert_rules = alert_rules
        self.seen_alerts = []      # (bot's clock in ms, title, message) of every alert answered
        self.holding = False
        self.hits = 0
        self.slices = 0
        self.safe_points = {}      # card kind -> a point of its cards off every control
        self.scheme_item = None    # the item whose scheme page was opened last

    def after_restart(self):
        """A new run of the game: no finger down, every tab closed."""
        self.holding = False
        self.scheme_item = None

    # ---- looking ----------------------------------------------------------------------------

    def value(self, path):
        return self.game.get(path)

    def number(self, path):
        return as_number(self.game.get(path))

    def text(self, name):
        return self.game.find(name).get("text")

    def screen(self):
        return tuple(as_number(v) for v in self.game.get_all(["global.W", "global.VH"]))

    def state(self):
        """The values the bot decides by, read from the game state."""
        return state_of(self.game.get_all(STATE_PATHS))

    # ---- alerts -----------------------------------------------------------------------------

    def answer_alerts(self):
        """Answers every open alert by its rule; returns the (title, message) pairs answered."""
        answered = []
        for _ in range(50):
            alerts = self.game.alerts()
            if not alerts:
                return answered
            a = alerts[0]
            button = self.rule_for(a)
            if button is None:
                raise StageFailed(f"an alert the bot does not expect: {a}")
            self.game.cmd(f"press-alert {button}")
            self.seen_alerts.append((self.game.sim_ms, a["title"], a["message"]))
            answered.append((a["title"], a["message"]))
        raise StageFailed("alerts keep coming")

    def rule_for(self, alert):
        for (title, start), button in self.alert_rules.items():
            if alert["title"] == title and alert["message"].startswith(start):
                return button(alert) if callable(button) else button
        return None

    def expect_alert(self, title, message_start="", within_ms=5000, times=1):
        """Waits until the alert has come `times` times (each answered by its rule); the last
        message. Fails when they do not all come in time."""
        waited, seen = 0, []
        while True:
            seen += [m for t, m in self.answer_alerts() if t == title and m.startswith(message_start)]
            if len(seen) >= times:
                return seen[-1]
            if waited >= within_ms:
                raise StageFailed(f"{len(seen)} of {times} alerts {title!r} {message_start!r} "
                                  f"within {within_ms} ms")
            self.game.advance(100)
            waited += 100

    # ---- the flagship -----------------------------------------------------------------------

    def hold_flagship(self):
        """Puts a finger on the flagship and leaves it there: the gun fires by itself."""
        if self.holding:
            return
        f = self.game.find("flagship")
        self.game.cmd(f"touch began {f['x']} {f['y']} {HOLD_ID}")
        self.holding = True
        self.hold_at = (f["x"], f["y"])

    def release_flagship(self):
        if self.holding:
            x, y = self.hold_at
            self.game.cmd(f"touch ended {x} {y} {HOLD_ID}")
            self.holding = False

    def tap_flagship(self, times, every_ms=150, before=(), after=()):
        """Quick taps, each earning at its release, all in one round trip with the commands
        `before` and `after` (Game.go); their answers."""
        taps = ["tap flagship", f"advance {int(every_ms - 1000 / 30)}"] * times
        return self.game.go(taps, before, after)

    # ---- the bottom panel -------------------------------------------------------------------

    def open_tab(self, tab, first_card=None, within_ms=6000):
        """Opens a tab with its side button unless it is open; waits for `first_card`."""
        button, tab_id = TABS[tab]
        self.answer_alerts()
        if self.value("global.open_tab") != tab_id:
            self.press_side_button(button)
            # The strip slides out, the opener runs, the new strip slides in and its cards come
            # one after another; the ship cards scroll the strip on their way.
            self.game.advance(300 + SCHEDULE_MS.get(tab, 1000))
            self.answer_alerts()
            self.settle_strip()
        if self.value("global.open_tab") != tab_id:
            raise StageFailed(f"the {tab} tab did not open (open_tab "
                              f"{self.value('global.open_tab')})")
        if first_card:
            self.wait_for(first_card, within_ms)

    def settle_strip(self, within_ms=8000):
        """Waits until the strip stands still: a tab's cards scroll or slide it for a while."""
        last = None
        for _ in range(within_ms // 100):
            at = self.game.find("bottom_panel")
            here = (round(at.get("x", 0), 2), round(at.get("y", 0), 2), round(at.get("width", 0)))
            if here == last:
                return
            last = here
            self.game.advance(100)
        raise StageFailed("the strip of cards never stands still")

    def press_side_button(self, button):
        if not self.game.find(button).get("visible"):
            # The buttons were folded away: the fold button brings them back.
            self.game.cmd("tap laboratory7")
            self.game.advance(400)
        self.game.cmd(f"tap {button}")

    def close_tab(self):
        open_tab = self.value("global.open_tab")
        for tab, (button, tab_id) in TABS.items():
            if tab_id == open_tab:
                self.press_side_button(button)
                self.game.advance(400)
                return

    def wait_for(self, name, within_ms=6000, step_ms=100):
        waited = 0
        while not self.game.exists(name):
            if waited >= within_ms:
                raise StageFailed(f"{name} did not appear within {within_ms} ms")
            self.game.advance(step_ms)
            self.answer_alerts()
            waited += step_ms

    def show(self, name):
        """Drags the strip until the named part is on screen; its `find`."""
        part = self.game.find(name)
        if not part.get("exists"):
            raise StageFailed(f"{name} is not there")
        w, vh = self.screen()
        if not 0 < part["y"] < vh:
            self.settle_strip()  # the strip is still sliding in
            part = self.game.find(name)
            if not 0 < part["y"] < vh:
                raise StageFailed(f"{name} is off the screen at y {part['y']}")
        for _ in range(40):
            margin = part["width"] / 2 + 4
            if margin <= part["x"] <= w - margin:
                return part
            self.drag_strip(w / 2 - part["x"], w)
            self.settle_strip()
            moved = self.game.find(name)
            if abs(moved["x"] - part["x"]) < 1:
                # The strip is at its end: a part whose middle is on screen is tapped there.
                if 0 < moved["x"] < w:
                    return moved
                # An alert that came up meanwhile holds the touches until it is answered.
                if not self.answer_alerts():
                    raise StageFailed(f"the strip does not bring {name} on screen "
                                      f"(x {part['x']})")
            part = moved
        raise StageFailed(f"{name} never came on screen")

    def press(self, name):
        """Brings a control on screen and taps it."""
        part = self.show(name)
        self.game.cmd(f"tap {part['x']} {part['y']}")
        return part

    def drag_strip(self, dx, w):
        """One drag of the strip by about dx on a screen w wide: the strip moves twice as far
        as the finger, and a finger that jumps more than a tenth of the screen between two
        moves does not move it."""
        x, y = self.safe_point(dx < 0, w)
        finger = dx / 2
        finger = max(8 - x, min(w - 8 - x, finger))  # the finger stays on the screen
        steps = max(2, math.ceil(abs(finger) / (w / 14)) + 1)  # the first move only sets out
        self.game.cmd_all([f"touch began {x} {y} {DRAG_ID}"] +
                          [f"touch moved {x + finger * k / steps} {y} {DRAG_ID}"
                           for k in range(1, steps + 1)] +
                          [f"touch ended {x + finger} {y} {DRAG_ID}"])

    def safe_point(self, leftwards, w):
        """A point on screen over a card of the strip and off every control of it, where a drag
        can start: on the rightmost card on screen for a drag to the left, else the leftmost.
        Where on a card is worked out once per card kind and orientation."""
        cards = self.on_screen_cards(w)
        if not cards:
            raise StageFailed("no card on screen to drag the strip by")
        name, card = max(cards, key=lambda c: c[1]["x"]) if leftwards else min(cards, key=lambda c: c[1]["x"])
        key = (name.split("/")[0], w)
        if key not in self.safe_points:
            self.safe_points[key] = self._find_safe_offset(name, card)
        fx, fy = self.safe_points[key]
        return card["x"] + fx * card["width"], card["y"] + fy * card["height"]

    def on_screen_cards(self, w):
        """(name, find) of the cards wholly on a screen w wide, the Back card left out: a touch
        on it goes back to the categories."""
        names = [name for name in self.panel_cards() if name != "craft/back"]
        finds = self.game.cmd_all(["find " + name for name in names])
        return [(name, c) for name, c in zip(names, finds)
                if c.get("exists") and 0 <= c["x"] - c["width"] / 2 and
                c["x"] + c["width"] / 2 <= w + 1]

    def panel_cards(self):
        tree = self.game.cmd("tree bottom_panel")["tree"]
        return [c["name"] for c in tree.get("children", []) if c.get("name")]

    def _find_safe_offset(self, name, card):
        boxes = []
        for sub in self.game.cmd(f"tree {name}")["tree"].get("children", []):
            if sub.get("name", "").rsplit("/", 1)[-1] in CONTROLS:
                b = self.game.find(sub["name"])
                boxes.append((b["x"] - b["width"] / 2 - 6, b["x"] + b["width"] / 2 + 6,
                              b["y"] - b["height"] / 2 - 6, b["y"] + b["height"] / 2 + 6))
        for fy in (0.0, -0.15, 0.15, -0.3, 0.3):
            for fx in (-0.35, -0.25, 0.0, 0.25, 0.35):
                x, y = card["x"] + fx * card["width"], card["y"] + fy * card["height"]
                if not any(x0 <= x <= x1 and y0 <= y <= y1 for x0, x1, y0, y1 in boxes):
                    return fx, fy
        raise StageFailed(f"every point of {name} is a control")

    # ---- the shops --------------------------------------------------------------------------

    def buy_ship(self, i):
        """Buy on the ship's card; the card's count shows one more. False when the energy fell
        short of the card's own price."""
        self.open_tab("ships", f"ship/{i}/buy")
        before = self.count_text(f"ship/{i}/count")
        self.press(f"ship/{i}/buy")
        after = self.count_text(f"ship/{i}/count")
        if after == before:
            return False
        if after != before + 1:
            raise StageFailed(f"ship {i}: the count went from {before} to {after}")
        return True

    def count_text(self, name):
        """The number of an "x12 " count text, as format_number wrote it."""
        text = self.text(name)
        if text is None:
            raise StageFailed(f"no {name} on the screen")
        text = text.split("\n")[0].strip()  # a scheme card adds the total needed
        if not text.startswith("x"):
            raise StageFailed(f"{name} reads {text!r}, not a count")
        return parse_shown_number(text[1:])

    def upgrade(self, i, star=False):
        kind = "star" if star else "lab"
        self.open_tab("lab", f"{kind}/{i}/upgrade", within_ms=6000)
        path = f"main.t_star_ups[{i}]" if star else f"main.t_ups[{i}]"
        before = self.number(path)
        price_before = self.text(f"{kind}/{i}/price")
        self.press(f"{kind}/{i}/upgrade")
        self.answer_alerts()
        after = self.number(path)
        if after == before:
            return False
        if after != before + 1:
            raise StageFailed(f"{kind} {i}: the level went from {before} to {after}")
        if self.text(f"{kind}/{i}/price") == price_before:
            raise StageFailed(f"{kind} {i}: bought, and the card still asks {price_before!r}")
        return True

    def conquer(self, i):
        self.open_tab("planets", f"planet/{i}/button")
        if self.number(f"main.t_planets[{i}]") == 1:
            raise StageFailed(f"planet {i} is conquered already")
        self.press(f"planet/{i}/button")
        self.answer_alerts()
        if self.number(f"main.t_planets[{i}]") != 1:
            return False
        text = self.text(f"planet/{i}/text")
        if "Nothing Built" not in text:
            raise StageFailed(f"planet {i} conquered, its card reads {text!r}")
        return True

    def build(self, planet, position):
        """A mine or a factory of the item at catalogue `position` on a conquered planet; it is
        left working. False when the energy is not above the building's price."""
        self.open_tab("planets", f"planet/{planet}/button")
        self.press(f"planet/{planet}/button")  # "Build" opens the building choice
        self.game.advance(200)
        self.answer_alerts()
        self.wait_for(f"factory/{position}/build", within_ms=7000)
        self.settle_strip()
        self.press(f"factory/{position}/build")
        self.game.advance(400)
        self.answer_alerts()
        if self.number(f"main.t_planets_fact[{planet}]") != position:
            return False
        self.wait_for(f"planet/{planet}/button", within_ms=6000)
        self.start_building(planet)
        return True

    def start_building(self, planet):
        """Start on the card of a planet whose building is paused; it works afterwards."""
        self.open_tab("planets", f"planet/{planet}/button")
        if self.number(f"main.t_planets_fact_power[{planet}]") != 1:
            label = self.button_label(f"planet/{planet}/button")
            if label.strip() not in ("Start",):
                raise StageFailed(f"a paused building on planet {planet} offers {label!r}")
            self.press(f"planet/{planet}/button")
        if self.number(f"main.t_planets_fact_power[{planet}]") != 1:
            raise StageFailed(f"the building on planet {planet} does not work")
        text = self.text(f"planet/{planet}/text")
        if "(working)" not in text:
            raise StageFailed(f"planet {planet}'s card reads {text!r}")

    # ---- crafting ---------------------------------------------------------------------------

    def open_items(self, pos):
        """The items page of the category that shows the item at catalogue position pos."""
        if self.value("global.open_tab") == 9 and self.game.exists(f"craft/{pos}"):
            return
        category = catalogue.CATEGORY_OF[catalogue.item_id(pos)]
        self.open_tab("craft", f"category/{category}/go")
        self.press(f"category/{category}/go")
        self.game.advance(400 + 100 * 25)  # the strip slides out, the item cards come
        self.answer_alerts()
        self.settle_strip()
        self.wait_for(f"craft/{pos}")

    def open_scheme(self, pos):
        """The scheme page of the item: it with every ingredient, each with a Craft button."""
        if self.value("global.open_tab") == 5 and self.scheme_item == pos:
            return
        self.open_items(pos)
        self.press(f"craft/{pos}/scheme")
        self.game.advance(400 + 100 * 25)
        self.answer_alerts()
        self.settle_strip()
        self.wait_for(f"craft/{pos}")
        self.scheme_item = pos

    def craft(self, pos, times):
        """Crafts the item `times` times with its card's button on the page open now: a hold
        for many, a tap each for the last few. The count shown rises with every craft. An alert
        that comes up meanwhile takes the touches: it is answered and the crafting goes on.
        None when the page shows no card of the item: it is not the page the bot opened."""
        button = f"craft/{pos}/craft"
        self.answer_alerts()
        if self.text(f"craft/{pos}/count") is None:
            self.scheme_item = None
            return None
        start = self.count_text(f"craft/{pos}/count")
        goal = start + times
        if times >= 8:
            part = self.show(button)
            # A hold crafts at 500 ms, then every 100 ms, once at the release and once more
            # at the step that sees it: stop a few short and tap the rest.
            hold_ms = 500 + (times - 6) * 100
            self.game.cmd(f"touch began {part['x']} {part['y']} {DRAG_ID}")
            self.game.advance(hold_ms)
            self.game.cmd(f"touch ended {part['x']} {part['y']} {DRAG_ID}")
            self.game.advance(200)
        for _ in range(60):
            have = self.count_text(f"craft/{pos}/count")
            if have >= goal:
                break
            self.press(button)
            self.game.advance(34)
            if self.count_text(f"craft/{pos}/count") == have and not self.answer_alerts():
                break  # an ingredient ran short: a factory took it meanwhile
        return self.count_text(f"craft/{pos}/count") - start

    def launch(self, pos):
        """Launch on the item's card; whether the card then shows one fewer. An alert that
        comes up in the frame of the tap takes the touch: it is answered and the tap made
        again."""
        for _ in range(3):
            self.answer_alerts()
            before = self.count_text(f"craft/{pos}/count")
            self.press(f"craft/{pos}/launch")
            after = self.count_text(f"craft/{pos}/count")
            if after not in (before, before - 1):
                raise StageFailed(f"craft/{pos}: Launch took the count from {before} to {after}")
            if after == before - 1 or not self.game.alerts():
                return after == before - 1
        return False

    def button_label(self, name):
        tree = self.game.cmd(f"tree {name}")["tree"]
        texts = [c.get("text", "") for c in tree.get("children", []) if c.get("kind") == "text"]
        return texts[0] if texts else ""

    # ---- enemies ----------------------------------------------------------------------------

    def strike_lines(self, targets):
        """Every target at once: (enemy, 0) is a hit, (enemy, moves) a finger drawn across it
        whose every point is a hit. The commands go with others in one round trip; `struck`
        takes their answers."""
        lines = []
        for enemy, moves in targets:
            if moves:
                lines += self.slice_lines(enemy, moves)
                self.slices += 1
            else:
                lines.append(f"hit {enemy['id']}")
        return lines

    def struck(self, lines, answers):
        for line, answer in zip(lines, answers):
            if "error" in answer and not (line.startswith("hit ") and
                                          answer["error"].startswith("hit: no enemy")):
                raise StageFailed(f"{line}: {answer['error']}")  # "no enemy": a slice took it
            if line.startswith("hit ") and "error" not in answer:
                self.hits += 1

    @staticmethod
    def slice_lines(enemy, moves):
        x, y = enemy["x"], enemy["y"]
        span = 30
        return ([f"touch began {x - span} {y} {DRAG_ID}"] +
                [f"touch moved {x - span + 2 * span * (k + 1) / moves} {y} {DRAG_ID}"
                 for k in range(moves)] +
                [f"touch ended {x + span} {y} {DRAG_ID}"])
