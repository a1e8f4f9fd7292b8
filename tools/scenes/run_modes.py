"""The daily run and the best-run playback on the menus of the game scene.

- The main menu gains a mode switch right of play, ENDLESS | DAILY: the kind of run set is
  drawn bright, the other greyed; pressing the other half loads its town. In a daily run a
  caption under it names the day's seed (the menu's LAST and BEST are the daily run's own).
- The game-over panel says DAILY RUN on its score card and the day's seed in its final view,
  and its final row gains a watch button that plays the best run back; a caption along the
  bottom says so while it plays.

install() adds these to the objects written by the other parts, with the RunModeButtons
object that the buttons call.
"""
from scenes.menus import FLOW_Y, button, label, text
from scenes.common import ui

SWITCH_X = 340  # the switch's centre, right of play


def find(items, name):
    for item in items:
        if item.get("name") == name:
            return item
    raise KeyError(name)


def mode_switch():
    """Two halves side by side on a dark rail; RunModeButtons greys the one not set."""
    def half(name, x, caption, op, icon):
        return button(name, "wide", "purple", (x, 0), (196, 96), "/RunModeButtons", op,
                      icon=icon, icon_size=0.44, icon_pos=(-70, 4), caption=caption,
                      caption_size=26, caption_pos=(20, 4), shadow=10)
    return ui("ModeSwitch", (0.5, 0.5), (0.5, 0.5), (SWITCH_X, -10), (420, 116),
              [{"type": "Image", "color": "#2b2233", "radius": 40}], [
                  half("EndlessButton", -102, "ENDLESS", "Endless", "ui/icon_play"),
                  half("DailyButton", 102, "DAILY", "Daily", "ui/icon_calendar"),
              ])


def seed_caption():
    return label("SeedText", "", (SWITCH_X, -92), 24, (440, 40), color="#ffffff", outline=3)


def game_over_seed():
    """The day's seed on the final game-over view, where the revive offer's caption was."""
    return label("ModeText", "", (0, FLOW_Y + 130), 30, (700, 44), color="#ffe7a8", outline=3)


def watch_button():
    return button("WatchButton", "round", "purple", (-430, FLOW_Y), (120, 120), "/RunModeButtons",
                  "Watch", icon="ui/icon_replay", children=[
                      ui("Caption", (0.5, 0.5), (0.5, 0.5), (0, -86), (200, 40),
                         [text("BEST RUN", 26, outline=3)])])


def replay_caption():
    return ui("ReplayCaption", (0.5, 0), (0.5, 0), (0, 40), (900, 44),
              [text("REPLAY  -  TAP OR PRESS A KEY TO GO BACK", 26, outline=3)],
              active=False)


def install(objects):
    canvas = find(objects, "Canvas")
    canvas["children"].append(replay_caption())
    main = find(canvas["children"], "MainMenu")
    main["children"] += [mode_switch(), seed_caption()]
    over = find(canvas["children"], "GameOverMenu")
    final = find(over["children"], "FinalGroup")
    final["children"] += [watch_button(), game_over_seed()]
    c = "/Canvas/"
    objects.append({"name": "RunModeButtons", "components": [{
        "type": "RunModeButtons",
        "EndlessButton": c + "MainMenu/ModeSwitch/EndlessButton",
        "DailyButton": c + "MainMenu/ModeSwitch/DailyButton",
        "SeedText": c + "MainMenu/SeedText",
        "ScoreCaption": c + "GameOverMenu/ScoreCard/Caption",
        "GameOverSeedText": c + "GameOverMenu/FinalGroup/ModeText",
        "WatchButton": c + "GameOverMenu/FinalGroup/WatchButton",
        "ReplayCaption": c + "ReplayCaption",
    }]})
    return objects
