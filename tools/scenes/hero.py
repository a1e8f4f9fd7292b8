"""The hero object of the game scene and the companions that follow it."""

# Physics layers of the hero's parts (see layers.py).
HERO, KILL_ZONE, MAGNET_ZONE = 11, 14, 15


def kill_zone(name, radius):
    """One of the three kill zones: a switched-off trigger on its own child object, so
    what it touches reaches only the hazard's own behaviour, never the hero's rules."""
    return {
        "name": name, "tag": "KillTrigger", "layer": KILL_ZONE,
        "components": [{"type": "Collider2D", "shape": "circle", "radius": radius,
                        "trigger": True, "enabled": False}]}


def hero():
    return {
        "name": "Player", "tag": "Player", "layer": HERO, "position": [0, 1, 0],
        "components": [
            {"type": "RigidBody2D", "mass": 1.31, "gravityScale": 2.8, "angularDamping": 1.5},
            {"type": "Collider2D", "shape": "circle", "radius": 0.4, "friction": 0},
            {"type": "Animator", "controller": "hero"},
            {"type": "AudioSource", "volume": 1},
            {"type": "MyPlayer",
             "Velocity": 6, "DirectionVelocity": 3.2, "DirectionForce": 2,
             "Map": "/MapGenerator", "CharacterSprite": "Player/Body",
             "CharactersTexture": ["hero/char%02d" % i for i in range(38)],
             "GameManager": "/GameManager", "FxManager": "/FxManager",
             "TapSnd": "tap", "BunceSnd": "bounce", "DieSnd": "die",
             "JetEffect": "Player/JetEffect", "ShieldEffect": "/Shield",
             "Magnet": "Player/Magnet",
             "KillTrigger": "Player/KillTrigger", "KillTriggerSmall": "Player/KillTriggerSmall",
             "KillTriggerRiveve": "Player/KillTriggerRiveve",
             "PowerTrail": "/PowerTrail",
             "PowerText": ["popups/burger_text", "popups/bird_text"]},
        ],
        "children": [
            {"name": "Wings", "position": [0.25, 0.1, 0.01],
             "components": [{"type": "SpriteRenderer", "sprite": "hero/wing", "order": 9,
                             "flipX": True}]},
            {"name": "Body", "components": [{"type": "SpriteRenderer", "sprite": "hero/char00",
                                              "order": 10, "flipX": True}]},
            # The jet flame: shown and spun about its own centre during a jet.
            {"name": "JetEffect", "position": [0.7, -0.05, 0.02],
             "components": [{"type": "SpriteRenderer", "sprite": "hero/jetflame", "order": 8,
                             "flipX": True, "enabled": False}]},
            kill_zone("KillTrigger", 1.6), kill_zone("KillTriggerSmall", 0.9),
            kill_zone("KillTriggerRiveve", 1.3),
            # Starts inactive: only an owned magnet pulls burgers (SetMagnet switches it on).
            {"name": "Magnet", "layer": MAGNET_ZONE, "active": False,
             "components": [{"type": "Collider2D", "shape": "circle", "radius": 1.5,
                             "trigger": True},
                            {"type": "Magnet", "_Player": "/Player", "smoothTime": 1}]},
        ],
    }


def objects():
    """The hero and its companions that live at the scene root."""
    return [
        hero(),
        # The bubble: white while the shield is at full strength, red for its last 2 s.
        {"name": "Shield", "position": [0, 1, 0.1],
         "components": [{"type": "SpriteRenderer", "sprite": "hero/shield", "order": 20,
                         "size": [1.5, 1.5], "enabled": False},
                        {"type": "Shield", "_Player": "/Player"}]},
        # The streak's bright head sits at the hero; the rest of it trails behind.
        {"name": "PowerTrail", "active": False, "position": [0, 1, 0.1],
         "components": [{"type": "PowerTrail", "_Player": "/Player", "smoothDampTime": 0.2}],
         "children": [{"name": "Streak", "position": [-1.05, 0, 0],
                       "components": [{"type": "SpriteRenderer", "sprite": "hero/trail",
                                       "order": 7, "size": [2.4, 0.6],
                                       "color": [1, 0.93, 0.6, 0.9]}]}]},
    ]
