"""Keyboard play of the menus and the settings card's comfort switches.

attach(objects) adds the "KeyboardMenus" object (each screen, topmost first, with the button
Space or Enter presses and the one Escape presses) and lays the settings card's switch row
out as five round switches: sound, music, fewer flashes, the battery saver and hiding the
ghosts, each with a caption under it.
"""
from scenes.common import ui
from scenes.menus import ART, CREAM_INK, button, label, text

C = "/Canvas/"
CARD = C + "SettingMenu/Card/"
TAB = CARD + "SettingTab/"

SWITCH_Y = 106
SWITCH_SIZE = (96, 96)
SWITCH_X = (-196, -98, 0, 98, 196)


def find(objects, name):
    for o in objects:
        if o["name"] == name:
            return o
    raise KeyError(name)


def on_badge():
    """The small "ON" pill at the top right of a comfort switch, shown while it is on."""
    return ui("OnBadge", (1, 1), (1, 1), (-6, -8), (58, 32),
              [{"type": "Image", "color": "#5fd36a", "radius": 16}],
              [ui("Mark", (0, 0), (1, 1), (0, 1), (0, 0), [text("ON", 20, outline=2)])],
              active=False)


def comfort_switch(name, colour, x, key, off_icon, on_icon):
    path = TAB + name
    b = button(name, "round", colour, (x, SWITCH_Y), SWITCH_SIZE, path, "Toggle",
               icon=off_icon, icon_size=0.62, shadow=10, children=[on_badge()])
    b["components"].append({"type": "SettingSwitch", "Key": key, "Icon": path + "/Icon",
                            "OnSprite": on_icon, "OffSprite": off_icon,
                            "OnBadge": path + "/OnBadge"})
    return b


def caption(name, value, x):
    return label(name, value, (x, SWITCH_Y - 84), 18, (98, 44), color=CREAM_INK, outline=0,
                 font="plain")


def lay_out_switches(objects):
    canvas = find(objects, "Canvas")
    card = find(find(canvas["children"], "SettingMenu")["children"], "Card")
    tab = find(card["children"], "SettingTab")
    kids = [k for k in tab["children"] if k["name"] != "Body"]
    for name, x in (("VoiceButton", SWITCH_X[0]), ("MusicButton", SWITCH_X[1])):
        b = find(kids, name)
        b["position"] = [x, SWITCH_Y, 0]
        b["components"][0]["size"] = list(SWITCH_SIZE)
    kids += [
        comfort_switch("FlashButton", "orange", SWITCH_X[2], "ReducedFlashing",
                       "ui/icon_flash", "ui/icon_flash_soft"),
        comfort_switch("BatteryButton", "green", SWITCH_X[3], "BatterySaver",
                       "ui/icon_battery", "ui/icon_battery_saver"),
        comfort_switch("GhostButton", "blue", SWITCH_X[4], "HideGhosts",
                       "ui/icon_ghost", "ui/icon_ghost_off"),
        caption("SoundCaption", "Sound", SWITCH_X[0]),
        caption("MusicCaption", "Music", SWITCH_X[1]),
        caption("FlashCaption", "Fewer\nflashes", SWITCH_X[2]),
        caption("BatteryCaption", "Battery\nsaver", SWITCH_X[3]),
        caption("GhostCaption", "Hide\nghosts", SWITCH_X[4]),
    ]
    tab["children"] = kids


# (screen, main button, back button), topmost first. Nothing that spends burgers is a main
# button: the gift shop's paid spin is pressed only by focusing it.
SCREENS = [
    ("/AdsCanvas/VideoPanel", None, "/AdsCanvas/VideoPanel/VideoPlaying/Screen/CloseVideoButton"),
    (C + "SharedRunCard", C + "SharedRunCard/Card/BeatButton",
     C + "SharedRunCard/Card/CloseButton"),
    (C + "GiftShopMenu", C + "GiftShopMenu/FreeGiftBTN", C + "GiftShopMenu/BackBTN"),
    (CARD + "ExitTab", CARD + "ExitTab/NoButton", CARD + "CloseButton"),
    (CARD + "RateUsTab", CARD + "RateUsTab/RateButton", CARD + "CloseButton"),
    (CARD + "RateUsFirstTab", CARD + "RateUsFirstTab/RateButton", CARD + "CloseButton"),
    (CARD + "PopUpTab", CARD + "PopUpTab/OkButton", CARD + "CloseButton"),
    (CARD + "CreditsTab", None, CARD + "CloseButton"),
    (CARD + "SettingTab", None, CARD + "CloseButton"),
    (C + "BurgerShopMenu", C + "BurgerShopMenu/Card/WatchVideoButton",
     C + "BurgerShopMenu/Card/CloseButton"),
    (C + "StoreMenu", None, C + "StoreMenu/Card/CloseButton"),
    (C + "PauseMenu", C + "PauseMenu/Card/ResumeButton", C + "PauseMenu/Card/ResumeButton"),
    (C + "GameOverMenu", C + "GameOverMenu/FinalGroup/RestartButton", None),
    (C + "MainMenu", C + "MainMenu/PlayButton", None),
]


def keyboard_menus():
    return {"name": "KeyboardMenus", "components": [{
        "type": "KeyboardMenus",
        "Screens": [s for s, _, _ in SCREENS],
        "MainButtons": [m for _, m, _ in SCREENS],
        "BackButtons": [b for _, _, b in SCREENS],
        "ArrowPage": C + "StoreMenu/Card/PlayersPage",
    }]}


def attach(objects):
    lay_out_switches(objects)
    objects.append(keyboard_menus())
    return objects
