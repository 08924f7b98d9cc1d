"""The bot's purchase rule: of everything it may buy with energy (ships, planets, laboratory
technologies), the one that pays for itself soonest, counting the wait until it is affordable.

The game's own rules for the prices and what each purchase adds are repeated here as a player
who read the cards would know them; the state they start from is read from the game."""

import math

KINDS = ("ship", "planet", "lab")  # what energy buys
HORIZON_S = 1800.0  # how far ahead a planet's growing income is counted

# Laboratory technologies the rule weighs, by number: 2 the power limit, 3 the power gain,
# 4 the fleet's power, 6 the planets' price, 7 the autofire rate, 8 the time speed.
LAB_BOUGHT = (2, 3, 4, 6, 7, 8)


def ship_price(state, i):
    p = state["t_ships_prices"].get(str(i)) or 0.0
    return p if p > 0 else 5.0 ** i


def planet_price(state, i):
    return math.floor(5 ** (0.85 * i + 6) * state["miltiply_planet_cost"])


def planet_eps2(i):
    return math.floor(2.25 ** i * 100) / 100


def lab_price(state, i):
    level = state["t_ups"].get(str(i), 0.0)
    base = 25.0 if i == 1 else 5.0 ** i
    return math.floor(base * 1.5 ** level) * state["miltiply_science_cost"]


def star_price(state, j):
    level = state["t_star_ups"].get(str(j), 0.0)
    return math.floor(2 ** j * 1.5 ** level)


class Income:
    """Energy per second from the fleet and from a finger held on the flagship."""

    def __init__(self, state, holding):
        self.s = state
        eps, army, ts = state["addEnergyOnSec"], state["miltiply_army_power"], state["timespeed"]
        self.per_eps = army * ts  # passive income of one stored EPS
        # Autofire: a step every repiter_rate / timespeed seconds (the faster ones folded into
        # the next), each worth EPS / 10 at the power limit.
        self.afire_per_eps = army * ts * state["maximum_power"] / 1000 / state["repiter_rate"]
        if not holding:
            self.afire_per_eps = 0.0
        self.passive = eps * self.per_eps
        self.autofire = eps * self.afire_per_eps
        self.total = self.passive + self.autofire
        # EPS the conquered planets add every second.
        self.harvest = sum(1.5 / 0.9 * 2.25 ** int(i) * ts
                           for i, v in state["t_planets"].items() if v == 1)

    def of_eps(self, eps):
        """Income per second of `eps` more stored EPS."""
        return eps * (self.per_eps + self.afire_per_eps)


def candidates(state, income):
    """(kind, number, price, income gained per second) of every purchase the rule weighs."""
    out = []
    owned = [int(i) for i, n in state["t_ships"].items() if n > 0 and int(i) <= 41]
    top = max(owned, default=0)
    last_ship = 41 if state["achievPirate"] else 36
    for i in range(1, min(top + 2, last_ship) + 1):
        gain = income.of_eps(3 ** (i - 1) * state["miltiply_army_power"])
        out.append(("ship", i, ship_price(state, i), gain))
    last_planet = 39 if state["achievTrader"] else 33
    for i in range(1, last_planet + 1):
        if state["t_planets"].get(str(i)) != 1:
            grow = 1.5 / 0.9 * 2.25 ** i * state["timespeed"]
            gain = income.of_eps(planet_eps2(i) + grow * HORIZON_S / 2)
            price = max(0.0, planet_price(state, i) - state["planetbombingenergy"])
            out.append(("planet", i, price, gain))
            break  # the cheapest planet left: the next ones only cost more per gain
    for k in LAB_BOUGHT:
        out.append(("lab", k, lab_price(state, k), lab_gain(state, income, k)))
    return out


def lab_gain(state, income, k):
    if k == 2:
        return income.autofire * 0.05
    if k == 7:
        return income.autofire * (1 / 0.95 - 1)
    if k == 4:
        return income.total * 0.01
    if k == 8:
        return income.total * 0.01 + income.of_eps(income.harvest * 0.01 * HORIZON_S / 2)
    if k == 3:
        # The power limit is reached after (limit - start) / gain steps; worth raising while
        # that takes more than a minute of autofire.
        steps = (state["maximum_power"] - state["start_power"]) / state["increase_power_var"]
        period = max(0.1, state["repiter_rate"] / state["timespeed"])
        return income.autofire * 0.05 if steps * period > 60 else 0.0
    if k == 6:
        # One percent off every planet still to come; weighed against the next one's price.
        nxt = next((i for i in range(1, 40) if state["t_planets"].get(str(i)) != 1), None)
        if nxt is None:
            return 0.0
        saved = planet_price(state, nxt) * 0.01
        return saved / HORIZON_S
    return 0.0


def best_purchase(state, income, kinds=KINDS):
    """The purchase of one of the kinds with the least wait plus payback time, and that time in
    seconds."""
    best, best_time = None, math.inf
    energy = state["energyNumber"]
    rate = max(income.total, 1e-9)
    for kind, number, price, gain in candidates(state, income):
        if gain <= 0 or kind not in kinds:
            continue
        wait = max(0.0, price - energy) / rate
        t = wait + price / gain
        if t < best_time:
            best, best_time = (kind, number, price), t
    return best, best_time
