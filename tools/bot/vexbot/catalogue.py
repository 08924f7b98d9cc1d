"""The craft items as the cards show them: catalogue position, id, name and recipe (what one
craft consumes), as a player who read the craft tab knows them."""

# position: (id, global, recipe {position: count}, launched rather than held)
ITEMS = {
    1: (1, "P", {}, False), 2: (2, "N", {}, False), 3: (3, "S", {}, False),
    4: (4, "Q", {}, False),
    5: (5, "PY", {1: 4, 3: 4}, False), 6: (6, "SA", {1: 4, 2: 4}, False),
    7: (7, "AJ", {2: 4, 4: 4}, False), 8: (8, "QY", {4: 4, 3: 4}, False),
    9: (9, "AB1", {5: 2, 6: 6}, True), 10: (10, "GB1", {6: 2, 7: 6}, True),
    11: (11, "QB1", {8: 6, 7: 2}, True), 12: (12, "SB1", {8: 2, 5: 6}, True),
    13: (35, "FT1", {5: 24, 7: 24}, False), 14: (36, "RT1", {5: 24, 7: 24}, False),
    15: (37, "LT1", {5: 24, 7: 24}, False), 16: (38, "BT1", {5: 24, 7: 24}, False),
    17: (13, "PYA", {1: 4}, False), 18: (14, "GYA", {2: 4}, False),
    19: (15, "QYA", {4: 4}, False), 20: (16, "SYA", {3: 4}, False),
    21: (17, "PLAC", {17: 24, 5: 4}, False), 22: (18, "GLUC", {18: 16, 6: 4}, False),
    23: (19, "QUAC", {19: 24, 8: 4}, False), 24: (20, "SINC", {20: 16, 7: 4}, False),
    25: (25, "AB2", {21: 2, 17: 32}, True), 26: (26, "GB2", {22: 3, 18: 32}, True),
    27: (27, "QB2", {23: 2, 19: 32}, True), 28: (28, "SB2", {24: 3, 20: 32}, True),
    29: (39, "FT2", {13: 1, 21: 8}, False), 30: (40, "RT2", {14: 1, 21: 8}, False),
    31: (41, "LT2", {15: 1, 21: 8}, False), 32: (42, "BT2", {16: 1, 21: 8}, False),
    33: (21, "KRAK", {21: 2, 22: 3}, False), 34: (22, "BELK", {22: 3, 23: 2}, False),
    35: (23, "JELK", {23: 2, 24: 3}, False), 36: (24, "CHEK", {24: 3, 21: 2}, False),
    37: (33, "GRAV", {33: 2, 36: 2}, False), 38: (34, "CIKL", {34: 2, 35: 2}, False),
    39: (29, "AB3", {38: 1, 17: 48}, True), 40: (30, "GB3", {37: 1, 18: 48}, True),
    41: (31, "QB3", {38: 1, 19: 48}, True), 42: (32, "SB3", {37: 1, 20: 48}, True),
    43: (43, "FT3", {29: 1, 38: 2}, False), 44: (44, "RT3", {30: 1, 38: 2}, False),
    45: (45, "LT3", {31: 1, 38: 2}, False), 46: (46, "BT3", {32: 1, 38: 2}, False),
    47: (48, "UNIVERSECORE", {}, False), 48: (47, "NULLBOMB", {47: 1}, True),
    49: (49, "DARKENERGY", {}, False), 50: (50, "T4", {5: 500, 7: 500}, False),
    51: (51, "B4", {5: 500, 7: 500}, True), 52: (52, "DM", {49: 1}, False),
    53: (53, "DM_DRONE_1", {52: 5}, False), 54: (54, "DM_DRONE_2", {52: 10, 53: 1}, False),
    55: (55, "DM_STATION_1", {52: 20}, False), 56: (56, "DM_STATION_2", {52: 30, 55: 1}, False),
    57: (57, "DM_STATION_3", {52: 40, 56: 1}, False), 58: (58, "DM_STATION_4", {52: 50, 57: 1}, False),
}

POSITION = {g: pos for pos, (_, g, _, _) in ITEMS.items()}
RAW = (1, 2, 3, 4)
# The craft tab's categories and the items each shows, by id.
CATEGORY_OF = {}
for category, ids in {0: (48, 47, 49, 52, 53, 54, 55, 56, 57, 58),
                      1: (1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                          33, 34),
                      2: (9, 10, 11, 12), 3: (35, 36, 37, 38), 4: (25, 26, 27, 28),
                      5: (39, 40, 41, 42), 6: (29, 30, 31, 32), 7: (43, 44, 45, 46)}.items():
    for item_id in ids:
        CATEGORY_OF[item_id] = category


def recipe(pos):
    return ITEMS[pos][2]


def item_id(pos):
    return ITEMS[pos][0]


def raw_needs(pos, n=1.0, into=None):
    """The raw materials n of the item take from nothing, by position."""
    into = {} if into is None else into
    if pos in RAW:
        into[pos] = into.get(pos, 0) + n
    for part, k in recipe(pos).items():
        raw_needs(part, n * k, into)
    return into


def craft_order(pos, n, have):
    """What to craft, deepest first, to hold n of the item: a list of (position, times), using
    what is held; `have` is changed as the plan takes from it. None when raw materials (or
    items nobody crafts) are short."""
    plan = []
    if not _plan(pos, n, dict(have), plan):
        return None
    return plan


def _plan(pos, n, have, plan):
    held = have.get(pos, 0)
    if held >= n:
        have[pos] = held - n
        return True
    missing = n - held
    have[pos] = 0
    if not recipe(pos):
        return False
    for part, k in recipe(pos).items():
        if not _plan(part, k * missing, have, plan):
            return False
    plan.append((pos, missing))
    return True


def count_of(state, pos):
    """The count of the item at catalogue position pos in the state the bot looked at."""
    return state["crafttable"][pos - 1]["count"]


def held(state):
    return {q: count_of(state, q) for q in ITEMS}


def can_craft(state, pos, n=1):
    """Whether what is held makes n more of the item."""
    return craft_order(pos, count_of(state, pos) + n, held(state)) is not None


def raw_held(state):
    return sum(count_of(state, q) for q in RAW)
