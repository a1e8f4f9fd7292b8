"""Physics layers and the layer collision matrix of the game scene."""

# Physics layers: 0 default, 8 ground, 9 hazards, 10 turbo surfaces, 11 hero,
# 12 protected hero, 13 items (burgers, gates, pick-ups), 14 kill zones, 15 magnet zone.
ALLOWED = {
    0: {0, 8, 9, 10, 11, 12, 13, 14, 15},
    8: {0, 9, 11, 12},
    9: {0, 8, 11, 14},
    10: {0, 11, 12},
    11: {0, 8, 9, 10, 13},
    12: {0, 8, 10, 13},
    13: {0, 11, 12, 15},
    14: {0, 9},
    15: {0, 13},
}


def ignore_pairs():
    layers = sorted(ALLOWED)
    pairs = []
    for i, a in enumerate(layers):
        for b in layers[i:]:
            if b not in ALLOWED[a] or a not in ALLOWED[b]:
                pairs.append([a, b])
    return pairs


def ignore_pairs():
    layers = sorted(ALLOWED)
    pairs = []
    for i, a in enumerate(layers):
        for b in layers[i:]:
            if b not in ALLOWED[a] or a not in ALLOWED[b]:
                pairs.append([a, b])
    return pairs

