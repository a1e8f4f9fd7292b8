"""The daily run and the best-run playback on the menus of the game scene.

- The main menu gains a "DAILY" button right of play (it switches to the town of the day's
  seed and back to the endless run) and, in a daily run, a caption with the day's seed and
  best.
- The game-over panel's final row gains a watch button that plays the best run back; a
  caption along the bottom says so while it plays.

install() adds these to the objects written by the other parts, with the RunModeButtons
object that the buttons call.
"""
from scenes.menus import FLOW_Y, button, label, text
from scenes.common import ui


def find(items, name):
    for item in items:
        if item.get("name") == name:
            return item
    raise KeyError(name)


def daily_button():
    return button("DailyButton", "wide", "purple", (340, -10), (280, 104), "/RunModeButtons",
                  "Daily", icon="ui/icon_calendar", icon_size=0.62, icon_pos=(-88, 4),
                  caption="DAILY", caption_size=36, caption_pos=(34, 4))


def seed_caption():
    return label("SeedText", "", (340, -92), 24, (440, 40), color="#ffffff", outline=3)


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
    main["children"] += [daily_button(), seed_caption()]
    over = find(canvas["children"], "GameOverMenu")
    final = find(over["children"], "FinalGroup")
    final["children"].append(watch_button())
    c = "/Canvas/"
    objects.append({"name": "RunModeButtons", "components": [{
        "type": "RunModeButtons",
        "DailyCaption": c + "MainMenu/DailyButton/Caption",
        "SeedText": c + "MainMenu/SeedText",
        "WatchButton": c + "GameOverMenu/FinalGroup/WatchButton",
        "ReplayCaption": c + "ReplayCaption",
    }]})
    return objects
