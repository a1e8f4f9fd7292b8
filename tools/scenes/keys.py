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

SWITCH_Y = 118
# Five switches across the card's face (487 units): 92 across, 96 apart, shadows inside.
SWITCH_SIZE = (92, 92)
SWITCH_X = (-192, -96, 0, 96, 192)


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
    return label(name, value, (x, SWITCH_Y - 84), 18, (96, 44), color=CREAM_INK, outline=0,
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


PRIZE = C + "GiftShopMenu/CharacterRect/Card/"
# A screen that comes up by itself ignores the keys this long after it appears.
GUARD = 0.5

# (screen, main button, back button[, guard seconds]), topmost first. Nothing that spends
# burgers or leaves the game is a main button: the gift shop's paid spin is pressed only by
# focusing it, and the rate prompts (which open by themselves) default to LATER. The gift
# shop's back button is hidden during a spin, so the back key does nothing then.
SCREENS = [
    ("/AdsCanvas/VideoPanel", None, "/AdsCanvas/VideoPanel/VideoPlaying/Screen/CloseVideoButton"),
    # The progress cards come up by themselves: the keys' answer is NOT NOW.
    (C + "WipeCard", C + "WipeCard/Card/NotNowButton", C + "WipeCard/Card/NotNowButton", GUARD),
    (C + "StorageNudgeCard", C + "StorageNudgeCard/Card/NotNowButton",
     C + "StorageNudgeCard/Card/NotNowButton", GUARD),
    (C + "SharedRunCard", C + "SharedRunCard/Card/BeatButton",
     C + "SharedRunCard/Card/CloseButton"),
    (PRIZE + "PrizeChoice", PRIZE + "PrizeChoice/UseNowButton", C + "GiftShopMenu/BackBTN",
     GUARD),
    (PRIZE + "PrizeCollect", PRIZE + "PrizeCollect/OkButton", C + "GiftShopMenu/BackBTN", GUARD),
    (C + "GiftShopMenu", C + "GiftShopMenu/FreeGiftBTN", C + "GiftShopMenu/BackBTN"),
    (CARD + "ExitTab", CARD + "ExitTab/NoButton", CARD + "CloseButton"),
    # Restoring replaces the player's progress: the keys' answer is to keep it, and the tab
    # that offers itself after an empty start takes no key at first.
    (CARD + "RestoreTab", CARD + "RestoreTab/KeepButton", CARD + "CloseButton", GUARD),
    (CARD + "BackupTab", CARD + "BackupTab/OkButton", CARD + "CloseButton"),
    (CARD + "RateUsTab", CARD + "RateUsTab/LaterButton", CARD + "CloseButton", GUARD),
    (CARD + "RateUsFirstTab", CARD + "RateUsFirstTab/LaterButton", CARD + "CloseButton", GUARD),
    (CARD + "PopUpTab", CARD + "PopUpTab/OkButton", CARD + "CloseButton"),
    (CARD + "CreditsTab", None, CARD + "CloseButton"),
    (CARD + "SettingTab", None, CARD + "CloseButton"),
    (C + "BurgerShopMenu", C + "BurgerShopMenu/Card/WatchVideoButton",
     C + "BurgerShopMenu/Card/CloseButton"),
    (C + "StoreMenu", None, C + "StoreMenu/Card/CloseButton"),
    (C + "PauseMenu", C + "PauseMenu/Card/ResumeButton", C + "PauseMenu/Card/ResumeButton"),
    # The final view of the game over (it comes up by itself after the revive offer): retry
    # flies again, the back key goes home. During the revive offer the back key does nothing.
    (C + "GameOverMenu/FinalGroup", C + "GameOverMenu/FinalGroup/RetryButton",
     C + "GameOverMenu/FinalGroup/HomeButton", GUARD),
    # The revive offer comes in half a second after the death and takes 0.35 s to show: keys
    # flapping on past the death must not reach its revives.
    (C + "GameOverMenu", None, None, 1.5),
    (C + "MainMenu", C + "MainMenu/PlayButton", None),
]


def keyboard_menus():
    return {"name": "KeyboardMenus", "components": [{
        "type": "KeyboardMenus",
        "Screens": [s[0] for s in SCREENS],
        "MainButtons": [s[1] for s in SCREENS],
        "BackButtons": [s[2] for s in SCREENS],
        "GuardSeconds": [s[3] if len(s) > 3 else 0 for s in SCREENS],
        "ArrowPage": C + "StoreMenu/Card/PlayersPage",
        "ShieldButton": C + "PlayMenu/PowerUps/ShieldButton",
        "TurboButton": C + "PlayMenu/PowerUps/TurboButton",
    }]}


def attach(objects):
    lay_out_switches(objects)
    objects.append(keyboard_menus())
    return objects
