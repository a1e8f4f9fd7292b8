"""The user interface of the game scene: the menu flow object and the canvas.

Layout is for a phone held sideways on the 1280 x 720 canvas (origin bottom left). Every
control is at least 96 units across. The panel animations (content/anim/ui_*.json) are
written here too, because their keys repeat the rest positions of the layout below.
"""
from scenes.common import pulse_holder, store_alarm_badge, ui, write_animations

ART = "ui/menus/"
INK = "#2b2233"
CREAM_INK = "#5a4a3f"


# ---- building blocks ------------------------------------------------------------------------

def text(value, size, color="#ffffff", outline=3, font="display", align="center",
         valign="middle"):
    return {"type": "Text", "text": value, "font": font, "size": size, "color": color,
            "outline": outline, "align": align, "valign": valign}


def label(name, value, pos, size, box, anchor=(0.5, 0.5), **kw):
    return ui(name, anchor, anchor, pos, box, [text(value, size, **kw)])


def image(name, sprite, pos, size, anchor=(0.5, 0.5), color=None, extra=(), children=(),
          active=True):
    img = {"type": "Image", "sprite": sprite}
    if color:
        img["color"] = color
    return ui(name, anchor, anchor, pos, size, [img] + list(extra), children, active=active)


def stretch(name, children=(), components=(), active=True):
    """A group that fills its parent: moved as a whole by the animations."""
    return ui(name, (0, 0), (1, 1), (0, 0), (0, 0), list(components), list(children),
              active=active)


def button(name, shape, colour, pos, size, target, op, anchor=(0.5, 0.5), arg=None,
           icon=None, icon_size=0.55, icon_pos=(0, 4), caption=None, caption_size=40,
           caption_pos=(0, 4), children=(), shadow=12):
    """A chunky button: its face, a "Shadow" child that the engine keeps in place while the
    face is held down (so the shadow looks shorter), an optional icon and caption."""
    kids = [ui("Shadow", (0, 0), (1, 1), (0, -shadow), (0, 0),
               [{"type": "Image", "sprite": ART + "%s_%s_shadow" % (shape, colour)}])]
    if icon:
        kids.append(image("Icon", icon, icon_pos, (size[1] * icon_size, size[1] * icon_size)))
    if caption:
        kids.append(ui("Caption", (0, 0), (1, 1), caption_pos, (0, 0),
                       [text(caption, caption_size, outline=3)]))
    kids += list(children)
    b = {"type": "Button", "target": target, "operation": op}
    if arg is not None:
        b["argument"] = arg
    return ui(name, anchor, anchor, pos, size,
              [{"type": "Image", "sprite": ART + "%s_%s" % (shape, colour)}, b], kids)


def dim(alpha=0.5):
    """A dark veil over everything below a panel; presses on it reach nothing beneath."""
    return ui("Dim", (0, 0), (1, 1), (0, 0), (0, 0),
              [{"type": "Image", "color": [0.1, 0.08, 0.15, alpha], "blocksPresses": True}])


def animator(controller, unscaled=False):
    a = {"type": "Animator", "controller": controller}
    if unscaled:
        a["unscaledTime"] = True
    return a


# ---- the panels -----------------------------------------------------------------------------

# Rest positions the animations return to.
LOGO_Y = -135
SCORE_CARD_Y = 128
FLOW_Y = -150
# Low enough that its top stays clear of the score at the top of the run's view.
PAUSE_CARD = (0, -50)


def burger_bar():
    """The burger count, top right, over every panel of the run."""
    return ui("BurgerBar", (1, 1), (1, 1), (-150, -58), (240, 78),
              [{"type": "Image", "sprite": ART + "pill"}], [
                  image("Icon", "ui/icon_burger", (-82, 2), (72, 72)),
                  label("BurgarNumber", "0", (28, 0), 44, (160, 70), color="#ffffff",
                        outline=3),
              ])


def main_menu():
    score_pill = lambda name, caption, field, x, icon: ui(  # noqa: E731
        name, (0.5, 0.5), (0.5, 0.5), (x, 0), (240, 78),
        [{"type": "Image", "sprite": ART + "pill"}],
        ([image("Icon", icon, (-92, 2), (50, 50))] if icon else []) + [
            label("Caption", caption, (-28 if icon else -58, 1), 24, (80, 40),
                  color="#ffe7a8", outline=0),
            label(field, "0", (52, 0), 44, (120, 70)),
        ])
    return ui("MainMenu", (0, 0), (1, 1), (0, 0), (0, 0), [animator("ui_main_menu")], [
        image("Logo", "ui/logo", (0, LOGO_Y), (600, 150), anchor=(0.5, 1)),
        button("PlayButton", "round", "green", (0, -10), (200, 200), "/GameManager",
               "GameStart", icon="ui/icon_play", icon_size=0.5, icon_pos=(8, 4), shadow=16),
        ui("ScoreBoard", (0.5, 0.5), (0.5, 0.5), (0, -175), (520, 80), [], [
            score_pill("LastScore", "LAST", "LastScoreText", -130, None),
            score_pill("BestScore", "BEST", "BestScoreText", 130, "ui/icon_trophy"),
        ]),
        button("SettingsButton", "round", "orange", (90, 85), (110, 110), "/MenuManager",
               "SettingEnter", anchor=(0, 0), arg=0, icon="ui/icon_settings"),
        button("LeaderboardButton", "round", "blue", (215, 85), (110, 110), "/GameManager",
               "ShowLeaderboard", anchor=(0, 0), icon="ui/icon_trophy"),
        button("AchievementButton", "round", "blue", (340, 85), (110, 110), "/GameManager",
               "ShowAchivment", anchor=(0, 0), icon="ui/icon_medal"),
        # The store's attention pulse breathes the store button's holder; the gift button
        # carries the gift-available badge.
        button("GiftButton", "round", "red", (-215, 85), (110, 110), "/StoreSystem",
               "GiftShopEnter", anchor=(1, 0), icon="ui/icon_gift",
               children=[store_alarm_badge()]),
        pulse_holder("StoreButtonPulse", (1, 0), (-90, 85),
                     button("StoreButton", "round", "orange", (0, 0), (110, 110),
                            "/MenuManager", "StoreEnter", icon="ui/icon_store")),
    ])


def play_menu():
    def power(name, sprite, x, op, count, key):
        # The count top right, the key that presses it top left (shown on a desktop).
        return ui(name, (0, 0), (0, 0), (x, 92), (130, 130), [
            {"type": "Image", "sprite": ART + sprite, "color": [1, 1, 1, 0]},
            {"type": "Button", "target": "/GameManager", "operation": op},
        ], [ui(count, (0.5, 0.5), (0.5, 0.5), (40, 41), (50, 50),
               [text("0", 30, color=[1, 1, 1, 0], outline=2)]),
            ui(count.replace("Number", "Key"), (0.5, 0.5), (0.5, 0.5), (-42, 41), (44, 44),
               [text(key, 26, color=[1, 0.91, 0.66, 0], outline=3)])])

    return ui("PlayMenu", (0, 0), (1, 1), (0, 0), (0, 0), [animator("ui_play_menu")], [
        stretch("TopBar", [
            # The score sits on a pill like the burger count's, so the world passing behind
            # it (chimney puffs, hanging ropes, clouds) never mixes with its digits.
            image("ScoreBack", "ui/score_pill", (0, -70), (250, 104), anchor=(0.5, 1)),
            label("ScoreText", "0", (0, -72), 84, (400, 110), anchor=(0.5, 1), outline=5),
            button("PauseButton", "round", "orange", (78, -74), (110, 110), "/GameManager",
                   "Pause", anchor=(0, 1), icon="ui/icon_pause", icon_size=0.5),
        ]),
        stretch("PowerUps", [
            power("ShieldButton", "shield_button", 88, "SetShield", "ShieldNumber", "S"),
            power("TurboButton", "turbo_button", 232, "SetTurbo", "TurboNumber", "T"),
        ]),
        # The hint on a pill of its own, readable over every town's sky.
        ui("HelpFinger", (0.5, 0.5), (0.5, 0.5), (0, -30), (300, 200),
           [animator("ui_help_finger")], [
               image("Finger", ART + "finger", (0, 16), (96, 112)),
               image("HintBack", "ui/score_pill", (0, -74), (300, 60)),
               label("Hint", "TAP TO FLY", (0, -74), 36, (300, 50), outline=3),
           ], active=False),
    ])


def game_over_menu():
    revive = stretch("ReviveGroup", [
        ui("Ring", (0.5, 0.5), (0.5, 0.5), (0, FLOW_Y), (190, 190), [], [
            image("Track", "ui/ring", (0, 0), (190, 190), color=[0.17, 0.13, 0.2, 0.6]),
            ui("ReviveCircle", (0.5, 0.5), (0.5, 0.5), (0, 0), (190, 190),
               [{"type": "Image", "sprite": "ui/ring", "color": "#ffd43b", "fill": "radial",
                 "fillAmount": 0, "fillClockwise": True, "fillOrigin": "top"}]),
            image("Heart", ART + "heart", (0, 2), (96, 96)),
        ]),
        label("ReviveCaption", "REVIVE?", (0, FLOW_Y + 130), 46, (400, 60), outline=4),
        button("BurgerReviveBTN", "wide", "orange", (-300, FLOW_Y), (300, 110), "/GameManager",
               "Revive", icon="ui/icon_burger", icon_size=0.62, icon_pos=(-90, 4), children=[
                   ui("ReviveNumberText", (0.5, 0.5), (0.5, 0.5), (38, 4), (170, 80),
                      [text("20", 48, outline=3)])]),
        button("VideoReviveBTN", "wide", "blue", (300, FLOW_Y), (300, 110), "/GameManager",
               "WatchVideo", icon="ui/icon_video", icon_size=0.62, icon_pos=(-90, 4),
               caption="FREE", caption_size=46, caption_pos=(38, 4)),
    ])
    final = stretch("FinalGroup", [
        # One tap to fly again: the next run starts straight after the reload. Home (top
        # left, where the run's pause button was) goes back to the menu.
        button("RetryButton", "round", "green", (0, FLOW_Y), (170, 170), "/MenuManager",
               "Retry", icon="ui/icon_restart", icon_size=0.55, shadow=14),
        button("HomeButton", "round", "blue", (78, -74), (110, 110), "/GameManager",
               "Restart", anchor=(0, 1), icon="ui/icon_home", icon_size=0.55),
        button("LeaderboardButton", "round", "blue", (-250, FLOW_Y), (120, 120),
               "/GameManager", "ShowLeaderboard", icon="ui/icon_trophy"),
        # Exactly one of the two gift groups shows; both open the gift shop.
        ui("WinPrize", (0.5, 0.5), (0.5, 0.5), (330, FLOW_Y), (320, 120), [], [
            button("WinPrizeButton", "wide", "purple", (0, 0), (320, 120), "/StoreSystem",
                   "GiftShopEnter", icon="ui/icon_gift", icon_size=0.6, icon_pos=(-100, 4),
                   children=[ui("WinPrizeText", (0.5, 0.5), (0.5, 0.5), (36, 4), (210, 96),
                                [text("WIN A PRIZE", 30, outline=3)])]),
        ]),
        ui("FreeGift", (0.5, 0.5), (0.5, 0.5), (330, FLOW_Y), (320, 120), [], [
            button("FreeGiftButton", "wide", "green", (0, 0), (320, 120), "/StoreSystem",
                   "GiftShopEnter", icon="ui/icon_gift", icon_size=0.6, icon_pos=(-100, 4),
                   caption="FREE GIFT", caption_size=34, caption_pos=(36, 4)),
        ], active=False),
    ], active=False)
    card = ui("ScoreCard", (0.5, 0.5), (0.5, 0.5), (0, SCORE_CARD_Y), (440, 220),
              [{"type": "Image", "sprite": ART + "card_wide"}], [
                  label("Caption", "SCORE", (0, 70), 34, (300, 44), color=CREAM_INK,
                        outline=0),
                  label("FinalScoreText", "0", (0, 4), 96, (400, 100), color=INK, outline=0),
                  image("BurgerIcon", "ui/icon_burger", (-40, -76), (50, 50)),
                  label("FinalBurger", "0", (30, -74), 36, (90, 46), color=INK, outline=0),
              ])
    # The caption sits like a stamp beside the score card, tilted, over its effect: the
    # burst stays clear of the card on its left and of the burger count above it.
    record_pos = (400, SCORE_CARD_Y - 14)
    fx = ui("NewRecordFX", (0.5, 0.5), (0.5, 0.5), record_pos, (250, 250),
            [animator("ui_new_record_fx")], [
                image("Rays", ART + "rays", (0, 0), (250, 250)),
                image("Sparkles", ART + "sparkles", (0, 0), (260, 140)),
            ], active=False)
    caption = ui("NewRecord", (0.5, 0.5), (0.5, 0.5), record_pos, (270, 120),
                 [text("NEW\nRECORD!", 46, color=[1, 0.83, 0.23, 0], outline=5)])
    caption["rotation"] = [0, 0, 12]
    record = [fx, caption]
    return ui("GameOverMenu", (0, 0), (1, 1), (0, 0), (0, 0), [animator("ui_game_over")], [
        dim(0.5),
        label("Title", "GAME OVER", (0, -72), 72, (700, 90), anchor=(0.5, 1),
              color="#ffd43b", outline=5),
        card,
        revive,
        final,
    ] + record, active=False)


def pause_menu():
    return ui("PauseMenu", (0, 0), (1, 1), (0, 0), (0, 0), [animator("ui_pause", True)], [
        dim(0.55),
        ui("Card", (0.5, 0.5), (0.5, 0.5), PAUSE_CARD, (480, 540),
           [{"type": "Image", "sprite": ART + "card"}], [
               label("Title", "PAUSED", (0, 190), 60, (400, 70), color=INK, outline=0),
               button("ResumeButton", "wide", "green", (0, 84), (340, 112), "/GameManager",
                      "Resume", caption="RESUME", caption_size=44),
               button("RestartButton", "wide", "orange", (0, -48), (340, 112),
                      "/GameManager", "Restart", caption="RESTART", caption_size=44),
           ] + sound_toggles(-172)),
    ], active=False)


def sound_toggles(y):
    """The sound and music switches; the sound controller swaps their icons."""
    return [
        button("VoiceButton", "round", "blue", (-70, y), (104, 104), "/AudioManager",
               "VoiceSet", icon="ui/icon_sound", icon_size=0.6, shadow=10),
        button("MusicButton", "round", "purple", (70, y), (104, 104), "/AudioManager",
               "MusicSet", icon="ui/icon_music", icon_size=0.6, shadow=10),
    ]


def objects():
    write_animations(controllers())
    canvas = {
        "name": "Canvas",
        "components": [{"type": "Canvas", "sortOrder": 0},
                       {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
                        "size": [0, 0]}],
        # The burger count stays bright over the game-over veil; pop-ups cover it.
        # The burger shop and the settings pop-up follow (side_menus.py).
        "children": [main_menu(), play_menu(), game_over_menu(), burger_bar(), pause_menu()],
    }
    c = "/Canvas/"
    go = c + "GameOverMenu/"
    menu_manager = {"name": "MenuManager", "components": [{
        "type": "MenuManager",
        "MainMenuHolder": c + "MainMenu",
        "PlayMenuHolder": c + "PlayMenu",
        "GameOverMenuHolder": c + "GameOverMenu",
        # The settings pop-up and its first three tabs are side_menus.py's; the other tabs
        # and the burger shop are named there.
        "SettingMenuHolder": c + "SettingMenu",
        "PauseMenu": c + "PauseMenu",
        "LastScoreText": c + "MainMenu/ScoreBoard/LastScore/LastScoreText",
        "BestScoreText": c + "MainMenu/ScoreBoard/BestScore/BestScoreText",
        "ScoreText": c + "PlayMenu/TopBar/ScoreText",
        "ReviveCircle": go + "ReviveGroup/Ring/ReviveCircle",
        "BurgarNumber": c + "BurgerBar/BurgarNumber",
        "FinalScoreText": go + "ScoreCard/FinalScoreText",
        "HelpFinger": c + "PlayMenu/HelpFinger",
        "ReviveNumberText": go + "ReviveGroup/BurgerReviveBTN/ReviveNumberText",
        "ShieldIGM": c + "PlayMenu/PowerUps/ShieldButton",
        "TurboIGM": c + "PlayMenu/PowerUps/TurboButton",
        "ShieldNumberIGM": c + "PlayMenu/PowerUps/ShieldButton/ShieldNumber",
        "TurboNumberIGM": c + "PlayMenu/PowerUps/TurboButton/TurboNumber",
        "ShieldKeyIGM": c + "PlayMenu/PowerUps/ShieldButton/ShieldKey",
        "TurboKeyIGM": c + "PlayMenu/PowerUps/TurboButton/TurboKey",
        "NewRecord": go + "NewRecord",
        "NewRecordFX": go + "NewRecordFX",
        "WinPrizeBTN": go + "FinalGroup/WinPrize",
        "FreeGiftBTN": go + "FinalGroup/FreeGift",
        "SettingTabMenu": c + "SettingMenu/Card/SettingTab",
        "RateUsTabMenu": c + "SettingMenu/Card/RateUsTab",
        "RateUsFirstTabMenu": c + "SettingMenu/Card/RateUsFirstTab",
        "AudioManager": "/AudioManager",
        "BurgerReviveBTN": go + "ReviveGroup/BurgerReviveBTN",
        "VideoReviveBTN": go + "ReviveGroup/VideoReviveBTN",
        "WinPrizeButton": go + "FinalGroup/WinPrize/WinPrizeButton",
        "WinPrizeText": go + "FinalGroup/WinPrize/WinPrizeButton/WinPrizeText",
        "FinalBurger": go + "ScoreCard/FinalBurger",
    }]}
    return [menu_manager, canvas]


# ---- the panel animations -------------------------------------------------------------------

def track(path, prop, keys, ease="smooth"):
    return {"path": path, "property": prop, "keys": keys, "ease": ease}


def state(tracks, length=None, loop=False, nxt=None):
    s = {"loop": loop, "next": nxt, "tracks": tracks}
    if length is not None:
        s["length"] = length
    return s


def controllers():
    main = {"entry": "idle", "states": {
        "idle": state([
            track("", "position", [[0, [0, 0]]]),
            track("Logo", "position.y", [[0, LOGO_Y], [0.8, LOGO_Y + 8], [1.6, LOGO_Y]]),
            track("PlayButton", "scale", [[0, 1], [0.8, 1.06], [1.6, 1]]),
        ], length=1.6, loop=True),
        "GoUp": state([
            track("", "position.y", [[0, 0], [0.08, -18], [0.35, 760]]),
            track("PlayButton", "scale", [[0, 1], [0.08, 0.92], [0.2, 1]]),
        ], length=0.35),
    }}
    play = {"entry": "Hidden", "states": {
        "Hidden": state([
            track("TopBar", "position.y", [[0, 240]]),
            track("PowerUps", "position.x", [[0, -340]]),
        ], length=0),
        # In place at once (a pause before the overlay had come down).
        "Shown": state([
            track("TopBar", "position.y", [[0, 0]]),
            track("PowerUps", "position.x", [[0, 0]]),
        ], length=0),
        "GoDown": state([
            track("TopBar", "position.y", [[0, 240], [0.24, -14], [0.32, 0]]),
            track("PowerUps", "position.x", [[0, -340], [0.24, 14], [0.32, 0]]),
        ], length=0.32),
        "GoUp": state([
            track("TopBar", "position.y", [[0, 0], [0.06, -10], [0.3, 240]]),
            track("PowerUps", "position.x", [[0, 0], [0.06, 10], [0.3, -340]]),
        ], length=0.3),
    }}
    off = SCORE_CARD_Y + 620
    game_over = {"entry": "Hidden", "states": {
        "Hidden": state([
            track("", "groupAlpha", [[0, 1]]),
            track("Dim", "groupAlpha", [[0, 0]]),
            track("Title", "scale", [[0, 0]]),
            track("ScoreCard", "position.y", [[0, off]]),
            track("ReviveGroup", "active", [[0, True]]),
            track("ReviveGroup", "scale", [[0, 0]]),
            track("FinalGroup", "active", [[0, False]]),
        ], length=0),
        "Come": state([
            track("", "groupAlpha", [[0, 1]]),
            track("Dim", "groupAlpha", [[0, 0], [0.25, 1]]),
            track("Title", "scale", [[0, 0], [0.22, 1.15], [0.32, 1]]),
            track("ScoreCard", "position.y", [[0, off], [0.26, SCORE_CARD_Y - 14],
                                             [0.34, SCORE_CARD_Y]]),
            track("ReviveGroup", "active", [[0, True]]),
            track("ReviveGroup", "scale", [[0, 0], [0.1, 0], [0.28, 1.12], [0.35, 1]]),
            track("FinalGroup", "active", [[0, False]]),
        ], length=0.35),
        "Come2": state([
            track("ReviveGroup", "scale", [[0, 1], [0.06, 1.06], [0.2, 0]]),
            track("ReviveGroup", "active", [[0, True], [0.2, False]]),
            track("FinalGroup", "active", [[0, True]]),
            track("FinalGroup", "scale", [[0, 0], [0.14, 0], [0.3, 1.12], [0.38, 1]]),
        ], length=0.38),
        "Out": state([
            track("", "groupAlpha", [[0, 1], [0.3, 0]]),
            track("ScoreCard", "position.y", [[0, SCORE_CARD_Y], [0.06, SCORE_CARD_Y - 12],
                                             [0.3, off]]),
            track("ReviveGroup", "scale", [[0, 1], [0.25, 0]]),
            track("Title", "scale", [[0, 1], [0.25, 0]]),
        ], length=0.3),
    }}
    pop = [[0, 0.6], [0.2, 1.08], [0.3, 1]]
    pause = {"entry": "Come", "states": {
        "Come": state([
            track("Dim", "groupAlpha", [[0, 0], [0.2, 1]]),
            track("Card", "scale", pop),
            track("Card", "groupAlpha", [[0, 0], [0.12, 1]]),
        ], length=0.3),
    }}
    settings = {"entry": "Come", "states": {
        "Come": state([
            track("Dim", "groupAlpha", [[0, 0], [0.2, 1]]),
            track("Card", "scale", pop),
            track("Card", "groupAlpha", [[0, 0], [0.12, 1]]),
        ], length=0.3),
        "Out": state([
            track("Dim", "groupAlpha", [[0, 1], [0.28, 0]]),
            track("Card", "scale", [[0, 1], [0.08, 1.06], [0.28, 0.5]]),
            track("Card", "groupAlpha", [[0, 1], [0.16, 1], [0.28, 0]]),
        ], length=0.3),
    }}
    finger = {"entry": "Tap", "states": {
        "Tap": state([
            track("Finger", "position.y", [[0, 16], [0.3, 0], [0.42, 6], [0.8, 16]]),
            track("Finger", "scale", [[0, 1], [0.3, 0.88], [0.42, 0.95], [0.8, 1]]),
            track("Hint", "scale", [[0, 1], [0.3, 1.08], [0.8, 1]]),
        ], length=0.8, loop=True),
    }}
    record_fx = {"entry": "Burst", "states": {
        "Burst": state([
            track("", "scale", [[0, 0.3], [0.25, 1.1], [0.35, 1]]),
            track("Rays", "rotation.z", [[0, 0], [0.35, 20]]),
            track("Sparkles", "scale", [[0, 0.5], [0.3, 1.15], [0.35, 1]]),
        ], length=0.35, nxt="Glow"),
        "Glow": state([
            track("Rays", "rotation.z", [[0, 20], [6, 380]], ease="linear"),
            track("Sparkles", "scale", [[0, 1], [0.75, 1.08], [1.5, 1], [2.25, 1.08], [3, 1],
                                        [3.75, 1.08], [4.5, 1], [5.25, 1.08], [6, 1]]),
        ], length=6, loop=True),
    }}
    return {"ui_main_menu": main, "ui_play_menu": play, "ui_game_over": game_over,
            "ui_pause": pause, "ui_settings": settings, "ui_help_finger": finger,
            "ui_new_record_fx": record_fx}

