"""The user interface of the game scene."""

from scenes.common import ui, button


def objects():
    canvas = {
        "name": "Canvas",
        "components": [{"type": "Canvas", "sortOrder": 0},
                       {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}],
        "children": [
            ui("MainMenu", (0, 0), (1, 1), (0, 0), (0, 0), [], [
                ui("Logo", (0.5, 1), (0.5, 1), (0, -150), (640, 160),
                   [{"type": "Image", "sprite": "ui/logo"}]),
                button("PlayButton", "ui/button_play", (0, -40), (220, 220), "/GameManager",
                       "GameStart"),
            ]),
            ui("PlayMenu", (0, 0), (1, 1), (0, 0), (0, 0), [], [
                button("PauseButton", "ui/button_round", (-80, -80), (120, 120), "/GameManager",
                       "Pause", anchor=(1, 1), icon="ui/icon_pause"),
            ], active=False),
            ui("PauseMenu", (0, 0), (1, 1), (0, 0), (0, 0),
               [{"type": "Image", "color": [0.1, 0.08, 0.15, 0.55]}], [
                button("ResumeButton", "ui/button_wide", (0, 70), (360, 120), "/GameManager",
                       "Resume", label="RESUME"),
                button("RestartButton", "ui/button_wide", (0, -80), (360, 120), "/GameManager",
                       "Restart", label="RESTART"),
            ], active=False),
            ui("GameOverMenu", (0, 0), (1, 1), (0, 0), (0, 0),
               [{"type": "Image", "color": [0.1, 0.08, 0.15, 0.45]}], [
                button("RestartButton", "ui/button_wide", (0, -40), (360, 120), "/GameManager",
                       "Restart", label="AGAIN"),
            ], active=False),
        ],
    }
    menu_manager = {"name": "MenuManager",
         "components": [{"type": "MenuManager", "MainMenuHolder": "/Canvas/MainMenu",
                 "PlayMenu": "/Canvas/PlayMenu", "PauseMenu": "/Canvas/PauseMenu",
                 "GameOverMenu": "/Canvas/GameOverMenu"}]}
    return [menu_manager, canvas]
