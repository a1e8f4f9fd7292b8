"""The hero object of the game scene."""


def hero():
    kill = lambda name, r: {
        "name": name, "tag": "KillTrigger", "layer": 14,
        "components": [{"type": "Collider2D", "shape": "circle", "radius": r, "trigger": True,
                        "enabled": False}]}
    return {
        "name": "Player", "tag": "Player", "layer": 11, "position": [0, 1, 0],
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
             "PowerTrail": "/PowerTrail"},
        ],
        "children": [
            {"name": "Wings", "position": [0.25, 0.1, 0.01],
             "components": [{"type": "SpriteRenderer", "sprite": "hero/wing", "order": 9,
                             "flipX": True}]},
            {"name": "Body", "components": [{"type": "SpriteRenderer", "sprite": "hero/char00",
                                              "order": 10, "flipX": True}]},
            {"name": "JetEffect", "position": [0.7, -0.05, 0.02],
             "components": [{"type": "SpriteRenderer", "sprite": "hero/jetflame", "order": 8,
                             "flipX": True, "enabled": False}]},
            kill("KillTrigger", 1.6), kill("KillTriggerSmall", 0.9),
            kill("KillTriggerRiveve", 1.3),
            {"name": "Magnet", "layer": 15, "active": False,
             "components": [{"type": "Collider2D", "shape": "circle", "radius": 1.5,
                             "trigger": True}]},
        ],
    }



def objects():
    """The hero and its companions that live at the scene root."""
    return [
        hero(),
        {"name": "Shield",
         "components": [{"type": "SpriteRenderer", "sprite": "hero/shield", "order": 20,
                         "enabled": False}]},
        {"name": "PowerTrail", "active": False,
         "components": [{"type": "SpriteRenderer", "sprite": "hero/trail", "order": 7}]},
    ]
