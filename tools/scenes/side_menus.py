"""The side menus of the game scene and the house ads.

- The burger shop (burgers for a rewarded video), opened by the "+" beside the burger count
  on the main menu and by the store when the player cannot afford something.
- The settings pop-up with its six tabs: settings, rate us, first rate us, pop-up (how to
  play), credits and the exit prompt.
- The house-ads canvas: the strips at the six banner positions, the box at its nine
  positions and the rewarded-video panel, all drawn over everything else.
- The banner handlers of the panels, placed so that no banner covers a button of its panel.

install() puts these into the objects written by the other parts: it adds the burger shop,
the settings pop-up and the ads canvas to the canvas and fills in the menu flow's references
that the menus part leaves out.
"""
from scenes.common import ui, write_animations
from scenes.menus import (ART, CREAM_INK, INK, animator, button, dim, image, label,
                          sound_toggles, state, stretch, text, track)

ADS = "ui/ads/"
SIDE = "ui/side/"

# Tall enough that every tab's buttons, shadows included, sit on the card's face.
CARD = (500, 560)

# ---- banner and box positions (canvas 1280 x 720, origin bottom left) -----------------------

STRIP = (460, 80)
STRIP_MARGIN = 12
BOX = (300, 250)
BOX_MARGIN = 20

# In the order of the advertising service's banner positions.
BANNER_SLOTS = [
    ("BottomLeft", (0, 0), (1, 1)),
    ("BottomRight", (1, 0), (-1, 1)),
    ("TopLeft", (0, 1), (1, -1)),
    ("TopRight", (1, 1), (-1, -1)),
    ("BottomCentre", (0.5, 0), (0, 1)),
    ("TopCentre", (0.5, 1), (0, -1)),
]
# By box position number 0 to 8.
BOX_SLOTS = [
    ("BottomLeft", (0, 0), (1, 1)),
    ("BottomRight", (1, 0), (-1, 1)),
    ("TopLeft", (0, 1), (1, -1)),
    ("TopRight", (1, 1), (-1, -1)),
    ("Center", (0.5, 0.5), (0, 0)),
    ("Top", (0.5, 1), (0, -1)),
    ("Bottom", (0.5, 0), (0, 1)),
    ("CenterLeft", (0, 0.5), (1, 0)),
    ("CenterRight", (1, 0.5), (-1, 0)),
]

# What each ad advertises, something of the game itself, and what a tap on it opens
# (HouseAds.Open: 0 the store, 1 its power-ups page, 2 the gift shop, 3 today's run).
STORE, POWER_UPS, GIFT, TODAY = 0, 1, 2, 3
STRIP_ADS = [
    ("orange", "ui/icon_store", "NEW HEROES IN THE STORE", "38 flyers, each with its own town",
     STORE),
    ("red", "ui/icon_gift", "A FREE GIFT IS WAITING", "Spin for a hero or power-ups", GIFT),
    ("blue", "ui/icon_calendar", "TODAY'S RUN", "The same town for everyone today", TODAY),
    ("purple", "ui/icon_shield", "SHIELD & TURBO", "Stock up in the store", POWER_UPS),
    ("green", "ui/icon_gift", "FREE SPINS", "Win a hero or power-ups", GIFT),
    ("blue", "ui/icon_store", "NEW TOWNS", "Every hero flies in a town of its own", STORE),
]
BOX_ADS = [
    ("red", "ui/icon_gift", "FREE GIFT", "Spin for a hero\nor power-ups.", GIFT),
    ("orange", "ui/icon_store", "THE STORE", "38 heroes and their\nown towns to unlock.", STORE),
    ("blue", "ui/icon_calendar", "TODAY'S RUN", "Everyone flies the\nsame town today.",
     TODAY),
]


def opens(what):
    """A tap on the ad opens what it advertises."""
    return {"type": "Button", "target": "/AdsCanvas", "operation": "Open", "argument": what}


def strip_ad(name, anchor, direction, ad):
    colour, icon, headline, line, what = ad
    pos = (direction[0] * (STRIP[0] / 2 + STRIP_MARGIN), direction[1] * (STRIP[1] / 2 + STRIP_MARGIN))
    return ui(name, anchor, anchor, pos, STRIP, [{"type": "Image", "sprite": ADS + "strip_" + colour},
                                                opens(what)], [
        ui("IconBack", (0, 0.5), (0, 0.5), (46, 2), (62, 62),
           [{"type": "Image", "sprite": ADS + "strip_" + colour, "color": [1, 1, 1, 0]}],
           [image("Icon", icon, (0, 0), (58, 58))]),
        ui("Headline", (0, 0.5), (0, 0.5), (250, 12), (320, 34),
           [text(headline, 24, outline=2, align="left")]),
        ui("Line", (0, 0.5), (0, 0.5), (250, -16), (320, 26),
           [text(line, 17, outline=0, font="plain", align="left")]),
    ], active=False)


def box_ad(name, anchor, direction, ad):
    colour, icon, headline, body, what = ad
    pos = (direction[0] * (BOX[0] / 2 + BOX_MARGIN), direction[1] * (BOX[1] / 2 + BOX_MARGIN))
    return ui(name, anchor, anchor, pos, BOX, [{"type": "Image", "sprite": ADS + "box_" + colour},
                                              opens(what)], [
        image("Icon", icon, (-102, 76), (62, 62)),
        ui("Headline", (0.5, 0.5), (0.5, 0.5), (30, 78), (200, 44),
           [text(headline, 26, outline=3)]),
        ui("Hero", (0.5, 0.5), (0.5, 0.5), (-88, -40), (92, 92),
           [{"type": "Image", "sprite": "hero/char0%d" % (3 + len(name) % 5)}]),
        ui("Body", (0.5, 0.5), (0.5, 0.5), (54, -34), (172, 80),
           [text(body, 16, color=CREAM_INK, outline=0, font="plain", align="left")]),
        ui("Tag", (0.5, 0.5), (0.5, 0.5), (118, -96), (40, 22),
           [text("AD", 14, color=CREAM_INK, outline=0, font="plain")]),
    ], active=False)


def video_panel():
    """The rewarded video: a short house ad of the game playing in a frame, the seconds left
    in a ring, a progress bar, and a close button; then a card when the reward is earned."""
    screen = ui("Screen", (0.5, 0.5), (0.5, 0.5), (0, 20), (960, 540),
                [{"type": "Image", "sprite": "sky/day"}, animator("ui_house_video", True)], [
        image("Sun", "sky/sun", (300, 150), (150, 150)),
        image("CloudA", "sky/cloud_1", (-260, 150), (220, 110)),
        image("CloudB", "sky/cloud_3", (140, 60), (180, 90)),
        image("FarHouses", "sky/far_houses_day", (0, -150), (960, 240)),
        image("RoofA", "world/roof_a", (-330, -215), (300, 110)),
        image("RoofB", "world/roof_b", (0, -230), (320, 90)),
        image("RoofC", "world/roof_c", (330, -205), (300, 130)),
        image("Burger1", "world/burger", (-60, 20), (64, 54)),
        image("Burger2", "world/burger", (60, 50), (64, 54)),
        image("Burger3", "world/burger_big", (190, 10), (90, 76)),
        image("Hero", "hero/char05", (-300, -20), (130, 130)),
        image("Logo", "ui/logo", (0, 196), (420, 105)),
        label("Caption", "FLY OVER THE TOWN!", (0, 110), 44, (700, 60), outline=5),
        button("CloseVideoButton", "round", "red", (-418, 212), (96, 96), "/AdsCanvas",
               "CloseVideo", icon=ART + "icon_close", icon_size=0.5, shadow=8),
        ui("Countdown", (0.5, 0.5), (0.5, 0.5), (410, 208), (110, 110), [], [
            image("Back", "ui/ring", (0, 0), (110, 110), color=[0.17, 0.13, 0.2, 0.75]),
            ui("VideoProgressRing", (0.5, 0.5), (0.5, 0.5), (0, 0), (110, 110),
               [{"type": "Image", "sprite": "ui/ring", "color": "#ffd43b", "fill": "radial",
                 "fillAmount": 0, "fillClockwise": True, "fillOrigin": "top"}]),
            ui("VideoCountdown", (0.5, 0.5), (0.5, 0.5), (0, 2), (90, 70),
               [text("5", 46, outline=4)]),
        ]),
    ])
    playing = stretch("VideoPlaying", [
        image("Bezel", ADS + "video_frame", (0, 20), (1000, 580)),
        screen,
        label("RewardHint", "WATCH TO THE END FOR YOUR REWARD", (0, 42), 26, (900, 40),
              anchor=(0.5, 0), outline=3),
    ], active=False)
    earned = ui("VideoEarned", (0.5, 0.5), (0.5, 0.5), (0, 0), (520, 320),
                [{"type": "Image", "sprite": ART + "card_wide"}, animator("ui_video_earned", True)], [
        image("Check", SIDE + "check", (0, 70), (120, 120)),
        label("Title", "REWARD EARNED!", (0, -40), 46, (480, 60), color=INK, outline=0),
        label("Hint", "Back to the game...", (0, -96), 26, (480, 40), color=CREAM_INK,
              outline=0, font="plain"),
    ], active=False)
    return ui("VideoPanel", (0, 0), (1, 1), (0, 0), (0, 0), [], [
        ui("Veil", (0, 0), (1, 1), (0, 0), (0, 0),
           [{"type": "Image", "color": [0.07, 0.05, 0.11, 0.94], "blocksPresses": True}]),
        playing, earned,
    ], active=False)


def no_video_notice():
    """Shown for a moment when a video was asked for and none could be shown."""
    return ui("NoVideoNotice", (0.5, 0.5), (0.5, 0.5), (0, 40), (560, 120),
              [{"type": "Image", "color": [0.17, 0.13, 0.2, 0.96], "radius": 40},
               animator("ui_no_video", True)], [
                  image("Icon", "ui/icon_video", (-222, 2), (72, 72)),
                  label("Line1", "NO VIDEO RIGHT NOW", (36, 18), 32, (440, 44), outline=3),
                  label("Line2", "Please try again in a moment", (36, -22), 22, (440, 32),
                        color="#ffe7a8", outline=0, font="plain"),
              ], active=False)


def ads_canvas():
    banners = [strip_ad("Banner" + n, a, d, STRIP_ADS[i])
               for i, (n, a, d) in enumerate(BANNER_SLOTS)]
    boxes = [box_ad("Box" + n, a, d, BOX_ADS[i % len(BOX_ADS)])
             for i, (n, a, d) in enumerate(BOX_SLOTS)]
    p = "/AdsCanvas/"
    return {
        "name": "AdsCanvas",
        "components": [
            {"type": "Canvas", "sortOrder": 10},
            {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
            {"type": "HouseAds",
             "Banners": [p + "Banners/" + b["name"] for b in banners],
             "Boxes": [p + "Boxes/" + b["name"] for b in boxes],
             "VideoPanel": p + "VideoPanel",
             "VideoPlaying": p + "VideoPanel/VideoPlaying",
             "VideoEarned": p + "VideoPanel/VideoEarned",
             "VideoCountdown": p + "VideoPanel/VideoPlaying/Screen/Countdown/VideoCountdown",
             "VideoProgress": p + "VideoPanel/VideoPlaying/Screen/Countdown/VideoProgressRing",
             "NoVideoNotice": p + "NoVideoNotice"},
        ],
        "children": [stretch("Banners", banners), stretch("Boxes", boxes), no_video_notice(),
                     video_panel()],
    }


# ---- the burger shop ------------------------------------------------------------------------

def close_button(op):
    return button("CloseButton", "round", "red", (CARD[0] / 2 - 20, CARD[1] / 2 - 14),
                  (100, 100), "/MenuManager", op, icon=ART + "icon_close", icon_size=0.5,
                  shadow=10)


def burger_shop():
    card = ui("Card", (0.5, 0.5), (0.5, 0.5), (0, 0), CARD,
              [{"type": "Image", "sprite": ART + "card"}], [
                  label("Title", "BURGERS", (-10, 212), 54, (380, 70), color=INK, outline=0),
                  image("Pile", SIDE + "burger_pile", (0, 102), (240, 192)),
                  label("Amount", "+50", (0, -10), 64, (300, 76), color="#ffd43b", outline=5),
                  label("Line", "Watch a short video\nand the burgers are yours.", (0, -80),
                        24, (440, 64), color=CREAM_INK, outline=0, font="plain"),
                  button("WatchVideoButton", "wide", "green", (0, -180), (340, 104),
                         "/GameManager", "WatchVideoBurgar", icon="ui/icon_video",
                         icon_size=0.6, icon_pos=(-110, 4), caption="WATCH",
                         caption_size=44, caption_pos=(30, 4)),
                  close_button("BurgerShopExit"),
              ])
    return ui("BurgerShopMenu", (0, 0), (1, 1), (0, 0), (0, 0),
              [animator("ui_burger_shop", True),
               banner_handler(BannerBox=True, bannerBoxPos=7)],
              [dim(0.55), card], active=False)


# ---- the settings pop-up --------------------------------------------------------------------

def title(value):
    return label("Title", value, (-10, 212), 44 if len(value) > 10 else 54, (380, 70),
                 color=INK, outline=0)


def body(value, y, size=28, box=(460, 120)):
    return label("Body", value, (0, y), size, box, color=CREAM_INK, outline=0, font="plain")


def wide(name, colour, pos, op, caption, size=(320, 108), target="/MenuManager", arg=None,
         caption_size=40):
    return button(name, "wide", colour, pos, size, target, op, arg=arg, caption=caption,
                  caption_size=caption_size)


def setting_tab():
    return stretch("SettingTab", [
        title("SETTINGS"),
        body("Sound and music", 148, 26, (400, 40)),
    ] + sound_toggles(70) + [
        # The player's progress: backup.py's tabs answer these two.
        wide("BackUpButton", "purple", (-122, -56), "BackUp", "BACK UP", size=(220, 92),
             target="/BackupCard", caption_size=32),
        wide("RestoreButton", "orange", (122, -56), "Restore", "RESTORE", size=(220, 92),
             target="/BackupCard", caption_size=32),
        wide("RateButton", "green", (-150, -178), "GoToRate", "RATE US", size=(140, 84),
             caption_size=25),
        wide("CreditsButton", "blue", (0, -178), "GoToCridits", "CREDITS", size=(140, 84),
             caption_size=25),
        wide("ExitButton", "red", (150, -178), "GoToExit", "EXIT", size=(140, 84),
             caption_size=25),
    ])


def rate_tab(name, heading, line):
    return stretch(name, [
        title(heading),
        image("Stars", SIDE + "stars", (0, 126), (380, 83)),
        body(line, 30),
        wide("RateButton", "green", (0, -70), "RateUs", "RATE", size=(320, 100)),
        wide("LaterButton", "orange", (0, -182), "SettingExit", "LATER", size=(240, 88),
             caption_size=32),
    ], active=False)


def pop_up_tab():
    return stretch("PopUpTab", [
        title("HOW TO FLY"),
        image("Finger", ART + "finger", (-150, 110), (80, 94)),
        image("Hero", "hero/char00", (40, 120), (110, 110)),
        image("Burger", "world/burger", (160, 140), (70, 60)),
        body("Tap to flap up and forward.\nBounce on the rooftops, smash\nthe boxes, grab the burgers,\n"
             "keep clear of birds, dogs and TNT.", -36, 26, (470, 150)),
        wide("OkButton", "green", (0, -184), "SettingExit", "GOT IT", size=(320, 100)),
    ], active=False)


CREDITS = ("A game by the Roofhop team\n\n"
           "Built with SDL2, SDL2_image, SDL2_mixer,\n"
           "SDL2_ttf, Box2D, SQLite, libcurl\n"
           "and nlohmann-json.\n\n"
           "Fonts: Comfortaa by Johan Aakerlund,\n"
           "DejaVu Sans by the DejaVu fonts team.\n\n"
           "Thank you for playing!")


def credits_tab():
    # Back to the settings tab it was opened from, in the card's footer.
    return stretch("CreditsTab", [
        title("CREDITS"),
        body(CREDITS, 22, 22, (480, 320)),
        wide("BackButton", "blue", (0, -186), "GoToSettings", "BACK", size=(240, 92),
             caption_size=34),
    ], active=False)


def exit_tab():
    return stretch("ExitTab", [
        title("LEAVING?"),
        image("Hero", "hero/char00", (0, 110), (130, 130)),
        body("Your burgers and scores\nare kept. Quit the game?", -14, 26, (440, 90)),
        wide("YesButton", "red", (-122, -176), "ExitGame", "YES", size=(220, 100)),
        wide("NoButton", "green", (122, -176), "SettingExit", "NO", size=(220, 100)),
    ], active=False)


def setting_menu():
    card = ui("Card", (0.5, 0.5), (0.5, 0.5), (0, 0), CARD,
              [{"type": "Image", "sprite": ART + "card"}], [
                  setting_tab(),
                  rate_tab("RateUsTab", "RATE US", "Having fun?\nFive stars keep us flying!"),
                  rate_tab("RateUsFirstTab", "ENJOYING IT?",
                           "A quick rating helps\nthe game grow."),
                  pop_up_tab(),
                  credits_tab(),
                  exit_tab(),
                  close_button("SettingExit"),
              ])
    return ui("SettingMenu", (0, 0), (1, 1), (0, 0), (0, 0),
              [animator("ui_settings", True), banner_handler(BannerBox=True, bannerBoxPos=8)],
              [dim(0.55), card], active=False)


# ---- banner handlers ------------------------------------------------------------------------

def banner_handler(**flags):
    h = {"type": "BannerHandler"}
    h.update(flags)
    return h


def main_menu_extras():
    """Buttons of the main menu that lead to the side menus: more burgers beside the burger
    count, and how to play."""
    return [
        button("MoreBurgersButton", "round", "green", (-300, -62), (96, 96), "/MenuManager",
               "BurgerShopEnter", anchor=(1, 1), caption="+", caption_size=56,
               caption_pos=(0, 0), shadow=8),
        button("HelpButton", "round", "blue", (78, -74), (110, 110), "/MenuManager",
               "SettingEnter", anchor=(0, 1), arg=3, caption="?", caption_size=60,
               caption_pos=(0, 6)),
    ]


# ---- putting it into the scene --------------------------------------------------------------

def find(objects, name):
    for o in objects:
        if o["name"] == name:
            return o
    raise KeyError(name)


def component(obj, kind):
    for c in obj["components"]:
        if c["type"] == kind:
            return c
    raise KeyError(kind)


def install(objects):
    write_animations(controllers())
    kids = find(objects, "Canvas")["children"]
    kids += [burger_shop(), setting_menu()]

    find(kids, "MainMenu")["children"] += main_menu_extras()
    find(kids, "MainMenu")["components"].append(banner_handler(bannerBottomCentre=True))
    find(kids, "GameOverMenu")["components"].append(banner_handler(bannerBottomCentre=True))
    # The pause menu carries none: banners come 0.01 s of game time after a panel appears,
    # and the pause holds the game's time.

    c = "/Canvas/"
    tabs = c + "SettingMenu/Card/"
    menu = component(find(objects, "MenuManager"), "MenuManager")
    menu.update({
        "BurgerShopMenuHolder": c + "BurgerShopMenu",
        "PopUpTabMenu": tabs + "PopUpTab",
        "CriditsTabMenu": tabs + "CreditsTab",
        "ExitTabMenu": tabs + "ExitTab",
    })
    objects.append(ads_canvas())
    return objects


# ---- animations -----------------------------------------------------------------------------

def controllers():
    pop = [[0, 0.6], [0.2, 1.08], [0.3, 1]]
    shop = {"entry": "Come", "states": {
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
    # The house video: the hero hops over the roofs and takes the burgers, on a loop.
    video = {"entry": "Play", "states": {
        "Play": state([
            track("Hero", "position", [[0, [-330, -60]], [0.5, [-220, 40]], [1.0, [-110, -10]],
                                       [1.5, [0, 70]], [2.0, [110, 10]], [2.5, [220, 60]],
                                       [3.0, [330, -40]]]),
            track("Hero", "rotation.z", [[0, -8], [0.5, 10], [1.0, -6], [1.5, 10], [2.0, -6],
                                         [2.5, 10], [3.0, -8]]),
            track("Burger1", "scale", [[0, 1], [1.05, 1], [1.2, 1.4], [1.35, 0], [3.0, 0]]),
            track("Burger2", "scale", [[0, 1], [1.55, 1], [1.7, 1.4], [1.85, 0], [3.0, 0]]),
            track("Burger3", "scale", [[0, 1], [2.15, 1], [2.3, 1.4], [2.45, 0], [3.0, 0]]),
            track("Caption", "scale", [[0, 1], [0.4, 1.08], [0.8, 1], [1.2, 1.08], [1.6, 1],
                                       [2.0, 1.08], [2.4, 1], [2.8, 1.08], [3.0, 1]]),
            track("CloudA", "position.x", [[0, -260], [3.0, -330]], ease="linear"),
            track("CloudB", "position.x", [[0, 140], [3.0, 90]], ease="linear"),
        ], length=3.0, loop=True),
    }}
    earned = {"entry": "Come", "states": {
        "Come": state([
            track("", "scale", [[0, 0.6], [0.2, 1.08], [0.3, 1]]),
            track("Check", "scale", [[0, 0], [0.15, 0], [0.35, 1.2], [0.45, 1]]),
        ], length=0.45),
    }}
    notice = {"entry": "Come", "states": {
        "Come": state([
            track("", "scale", [[0, 0.6], [0.18, 1.06], [0.26, 1]]),
            track("", "groupAlpha", [[0, 0], [0.12, 1], [1.7, 1], [2.0, 0]]),
        ], length=2.0),
    }}
    return {"ui_burger_shop": shop, "ui_house_video": video, "ui_video_earned": earned,
            "ui_no_video": notice}

