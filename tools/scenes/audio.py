"""The sound controller of the game scene."""


def objects():
    return [
        {"name": "AudioManager", "tag": "Audio", "components": [{"type": "AudioManager"}]},
    ]
