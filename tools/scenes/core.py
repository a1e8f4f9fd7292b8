"""The game scene's game manager."""


def objects():
    # The game manager comes first: its first frame resets the run state before any other
    # behaviour reads it in its own first frame.
    return [
        {"name": "GameManager",
         "components": [{"type": "GameManager", "Player": "/Player",
                         "MenuManager": "/MenuManager",
                         "AndroidRateURL": "https://play.example.com/store/apps/roofhop",
                         "iOSRateURL": "https://apps.example.com/app/roofhop",
                         "EarnGameURL": "https://play.example.com/store/apps/skyrunner"}]},
    ]
