"""Physics layers and the layer collision matrix of the game scene.

Layers: 0 default, 8 ground, 9 hazards and dead zones (everything that kills), 10 turbo
bounce surfaces, 11 hero, 12 protected hero (shield, turbo, just after a revive), 13 items
(burgers, gates, pick-ups), 14 the hero's kill zones, 15 the magnet zone.

The protected hero touches only what is known to be harmless (ground, turbo surfaces,
items), so a deadly thing authored on any other layer cannot reach it. The kill zones touch
hazards and nothing else, and the magnet zone only items.
"""

GROUND, HAZARD, TURBO_SURFACE, HERO, PROTECTED, ITEM, KILL_ZONE, MAGNET_ZONE = range(8, 16)

ALLOWED = {
    0: {0, GROUND, HAZARD, TURBO_SURFACE, HERO, ITEM},
    GROUND: {0, HAZARD, HERO, PROTECTED},
    HAZARD: {0, GROUND, HERO, KILL_ZONE},
    TURBO_SURFACE: {0, HERO, PROTECTED},
    HERO: {0, GROUND, HAZARD, TURBO_SURFACE, ITEM},
    PROTECTED: {GROUND, TURBO_SURFACE, ITEM},
    ITEM: {0, HERO, PROTECTED, MAGNET_ZONE},
    KILL_ZONE: {HAZARD},
    MAGNET_ZONE: {ITEM},
}


# Layers whose list is exhaustive against every layer, listed here or not.
STRICT = {PROTECTED, KILL_ZONE, MAGNET_ZONE}


def collide(a, b):
    """Whether layers a and b produce contacts. Between two listed layers both lists must
    allow it; an unlisted layer (1-7) touches everything except the strict layers."""
    if a in STRICT or b in STRICT:
        return b in ALLOWED.get(a, set()) and a in ALLOWED.get(b, set())
    if a not in ALLOWED or b not in ALLOWED:
        return True
    return b in ALLOWED[a] and a in ALLOWED[b]


def ignore_pairs():
    """Every pair of layers 0-15 that must not touch, for the scene's physics section."""
    pairs = []
    for a in range(16):
        for b in range(a, 16):
            if not collide(a, b):
                pairs.append([a, b])
    return pairs
