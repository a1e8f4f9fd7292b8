"""The start-up scene."""

from scenes.common import ui


def startup_scene():
    canvas = {
        "name": "StartupCanvas",
        "components": [{"type": "Canvas", "sortOrder": 100},
                       {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                       {"type": "StartupCanvas"}],
        "children": [
            ui("WhitePage", (0, 0), (1, 1), (0, 0), (0, 0),
               [{"type": "Image", "sprite": "ui/loading_bg"},
                {"type": "Animator", "controller": "white_page"}],
               [ui("Logo", (0.5, 0.5), (0.5, 0.5), (0, 90), (800, 200),
                   [{"type": "Image", "sprite": "ui/logo"}])]),
            # Bottom right, where no button of the game-over or pause panels sits: a restart
            # shows it over them while the scene reloads. Left-aligned, so the dots grow
            # to the right and the word stays still.
            ui("LoadingText", (1, 0), (1, 0), (-190, 58), (320, 80),
               [{"type": "Text", "text": "LOADING", "font": "display", "size": 48,
                 "color": "#ffffff", "outline": 3, "align": "left"},
                {"type": "LoadingText"}]),
        ],
    }
    return {
        "objects": [
            {"name": "Startup", "components": [{"type": "Startup"}]},
            {"name": "CBSocial", "components": [{"type": "CBSocial"}]},
            {"name": "StartupCamera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 4.8,
                             "background": "#7cc8f5"}]},
            canvas,
        ]
    }

