"""The store: the store behaviour's object, the store panel with its three pages (power-ups,
characters, burgers) and the gift shop with its slot machine. Their animations
(content/anim/ui_store.json, ui_gift_shop.json) are written here too, because their keys
repeat the rest positions of the layout.

Layout is for the 1280 x 720 canvas; the store card covers the menus, the burger count stays
visible at the top right.
"""
import json
import os

from scenes.common import pulse_holder, ui, write_animations
from scenes.menus import ART, CREAM_INK, INK, animator, button, dim, image, label, stretch, text

HERE = os.path.dirname(os.path.abspath(__file__))
NAMES = os.path.join(HERE, "..", "..", "content", "art", "hero", "names.json")
STORE_ART = "ui/store/"
CHARACTERS = 38
SPACING = 200          # strip units between two characters
ROW = 42.67            # reel row height
REEL_ROWS = range(-3, 35)  # rows below 0 fill the window at rest; the deepest stop is 29
CREAM = "#fff4e0"
CARD_Y = 10            # the store card's centre: clear of the bottom banner
MACHINE_Y = 70         # the slot machine's centre in the gift shop


def names():
    with open(NAMES) as f:
        return json.load(f)


def prices():
    """Burgers by character: the first ones cost a few runs' takings, the price then grows by
    about a tenth a character; 30 and up (premium, doubled burgers) are a long-term goal."""
    out = [0]
    for n in range(1, 30):
        out.append(int(round(150 * 1.115 ** (n - 1) / 50.0)) * 50)
    out += [5000, 5500, 6000, 7000, 8000, 10000, 12500, 15000]
    assert len(out) == CHARACTERS
    return out


UPGRADE_PRICES = [300, 600, 1200, 2400, 4800]  # by current level 0..4


def panel(name, pos, size, colour, radius, children=(), border=INK, bw=6, active=True):
    """A rounded flat panel with the game's dark outline."""
    kids = [ui("Face", (0, 0), (1, 1), (0, 0), (-2 * bw, -2 * bw),
               [{"type": "Image", "color": colour, "radius": max(0, radius - bw)}])]
    return ui(name, (0.5, 0.5), (0.5, 0.5), pos, size,
              [{"type": "Image", "color": border, "radius": radius}], kids + list(children),
              active=active)


def price_tag(name, field_name, value, pos, width=200):
    return ui(name, (0.5, 0.5), (0.5, 0.5), pos, (width, 70),
              [{"type": "Image", "sprite": ART + "pill"}], [
                  image("Icon", "ui/icon_burger", (-width / 2 + 38, 2), (54, 54)),
                  label(field_name, str(value), (22, 0), 38, (width - 70, 60)),
              ])


# ---- the power-ups page ---------------------------------------------------------------------

def power_card(key, title, icon, x, price, counter, buy_op, up_arg):
    segments = [ui("Level%d" % i, (0.5, 0.5), (0.5, 0.5), (-87 + 58 * i, 0), (50, 24),
                   [{"type": "Image", "color": "#ffffff", "radius": 8}]) for i in range(4)]
    return panel(key + "Card", (x, -85), (340, 350), "#ffffff", 30, [
        image("Icon", icon, (0, 132), (106, 106)),
        label("Title", title, (0, 76), 38, (300, 50), color=INK, outline=0),
        label(key + "NumberText", counter, (0, 40), 34, (200, 44), color=CREAM_INK, outline=0),
        button(key + "Buy", "wide", "green", (0, -10), (250, 78), "/StoreSystem", buy_op,
               icon="ui/icon_burger", icon_size=0.6, icon_pos=(-70, 4),
               caption=str(price), caption_size=40, caption_pos=(28, 4), shadow=10),
        ui("LevelBar", (0.5, 0.5), (0.5, 0.5), (0, -70), (240, 36),
           [{"type": "Image", "color": INK, "radius": 12}], segments),
        label("Max", "MAX", (0, -126), 40, (250, 80), color="#ff8a3c", outline=0),
        button(key + "UpBTN", "wide", "orange", (0, -126), (250, 78), "/StoreSystem", "Upgrade",
               arg=up_arg, icon="ui/icon_burger", icon_size=0.5, icon_pos=(-84, 4),
               shadow=10, children=[
                   label("UpCaption", "UPGRADE", (22, 20), 22, (170, 30), outline=2),
                   label("UpgradePrice", str(UPGRADE_PRICES[0]), (22, -8), 34, (170, 40)),
               ]),
    ])


def powerups_page():
    return stretch("PowerupsPage", [
        power_card("Shield", "SHIELD", "ui/icon_shield", -375, 50, "0/20", "AddShield", 0),
        power_card("Turbo", "TURBO", "ui/icon_turbo", 0, 75, "0/20", "AddTurbo", 1),
        power_card("Magnet", "MAGNET", STORE_ART + "icon_magnet", 375, 500, "0/1",
                   "AddMagnet", 2),
    ], active=False)


# ---- the characters page --------------------------------------------------------------------

def lock():
    """The padlock on a character not owned yet, at the icon's lower right (the store shows
    it): the gray look alone does not tell a white character from an owned one."""
    return ui("Lock", (1, 0), (1, 0), (-30, 30), (64, 64),
              [{"type": "Image", "sprite": "ui/icon_lock"}], active=False)


def players_page():
    icons = [ui("Player%02d" % n, (0.5, 0.5), (0.5, 0.5), (SPACING * n, 0), (180, 180),
                [{"type": "Image", "sprite": "hero/char%02d" % n, "material": "store_normal",
                  "preserveAspect": True}], [lock()] if n else [])
             for n in range(CHARACTERS)]
    window = ui("StripWindow", (0.5, 0.5), (0.5, 0.5), (0, 12), (1090, 236),
                [{"type": "Image", "color": "#ffe2b8", "radius": 28}], [
                    image("Spotlight", ART + "rays", (0, 0), (310, 310),
                          color=[1, 0.86, 0.4, 0.75]),
                    ui("PlayersMenuRect", (0.5, 0.5), (0.5, 0.5), (0, 0), (SPACING, 260), [],
                       icons),
                ])
    window["components"][0]["clip"] = True
    # The name over the row of price and buttons, clear of them (descenders included); the
    # row's shadows inside the card. An owned character shows OWNED or IN USE in place of
    # its price.
    return stretch("PlayersPage", [
        window,
        label("PlayersNamesText", "Sunny", (0, -134), 44, (600, 52), color=INK, outline=0),
        price_tag("PriceTag", "PlayersPrice", 0, (-330, -210), width=230),
        label("OwnedText", "OWNED", (-330, -210), 40, (280, 70), color="#5cc94a", outline=0),
        button("PlayersBuyBTN", "wide", "green", (60, -212), (300, 84), "/StoreSystem",
               "BuyPlayer", caption="BUY", caption_size=44, shadow=8),
        button("PlayerSelected", "wide", "blue", (60, -212), (300, 84), "/StoreSystem",
               "SelectPlayer", caption="SELECT", caption_size=44, shadow=8),
        button("RandomButton", "round", "purple", (380, -206), (96, 96), "/StoreSystem",
               "RandomCharacter", shadow=8, children=[
                   image("RandomIcon", STORE_ART + "random_off", (0, 14), (62, 62)),
                   label("RandomText", "OFF", (0, -30), 26, (90, 34), outline=2),
               ]),
        label("RandomCaption", "RANDOM", (520, -206), 26, (120, 36), color=CREAM_INK,
              outline=0),
    ])


# ---- the burgers page -----------------------------------------------------------------------

def burgers_page():
    def offer(name, title, body, icon, x, target, op, caption, colour):
        return panel(name, (x, -85), (420, 350), "#ffffff", 30, [
            image("Icon", icon, (0, 105), (116, 116)),
            label("Title", title, (0, 32), 42, (380, 54), color=INK, outline=0),
            label("Body", body, (0, -30), 28, (380, 80), color=CREAM_INK, outline=0,
                  font="plain"),
            button(name + "Button", "wide", colour, (0, -115), (300, 90), target, op,
                   caption=caption, caption_size=40),
        ])
    return stretch("BurgersPage", [
        offer("VideoOffer", "FREE BURGERS", "Watch a short video\nfor 50 burgers.",
              "ui/icon_video", -240, "/GameManager", "WatchVideoBurgar", "+50", "blue"),
        offer("GiftOffer", "FREE GIFT", "Spin the prize machine:\na character or power-ups!",
              "ui/icon_gift", 240, "/StoreSystem", "GiftShopEnter", "OPEN", "purple"),
    ], active=False)


TABS = [("PowerupsTab", "orange", -340, "ShowPowerups", "POWER-UPS"),
        ("PlayersTab", "purple", 0, "ShowPlayer", "CHARACTERS"),
        ("BurgersTab", "green", 340, "ShowBurger", "BURGERS")]


def store_menu():
    # The open page's tab is drawn as it is with a mark under it; the store greys the others.
    def tab(name, colour, x, op, caption):
        mark = ui("Mark", (0.5, 0), (0.5, 0), (0, -24), (120, 10),
                  [{"type": "Image", "color": INK, "radius": 5}], active=False)
        return button(name, "wide", colour, (x, 172), (300, 76), "/StoreSystem", op,
                      caption=caption, caption_size=34, shadow=10, children=[mark])
    tabs = [tab(*t) for t in TABS]
    card = panel("Card", (0, CARD_Y), (1180, 540), CREAM, 40, [
        label("Title", "STORE", (0, 236), 42, (400, 50), color=INK, outline=0),
        button("CloseButton", "round", "red", (-540, 226), (100, 100), "/MenuManager",
               "StoreExit", icon=ART + "icon_close", icon_size=0.5, shadow=10),
    ] + tabs + [powerups_page(), players_page(), burgers_page()])
    return ui("StoreMenu", (0, 0), (1, 1), (0, 0), (0, 0), [animator("ui_store")],
              [dim(0.6), card], active=False)


# ---- the gift shop --------------------------------------------------------------------------

def reel_row(k, all_names):
    """Row k of the reel: a character and its name, and on every seventh row the power-up
    prize. Rows repeat their pictures so the reel always looks full while it spins; the row
    the reel stops on is made to show the prize before each spin (GiftReelRows). Every row
    has both icons and a name, so any row can show either kind of prize."""
    power = k % 7 == 1
    n = (k * 7) % 33 + 1
    kids = [image("Icon", "ui/icon_shield" if power else "hero/char%02d" % n, (-120, 0),
                  (38, 38)),
            image("Icon2", "ui/icon_turbo", (-78, 0), (38, 38), active=power),
            label("Name", "POWER-UPS" if power else all_names[n].upper(), (54, 0), 28,
                  (220, 40), color=INK, outline=0)]
    stripe = "#fff8ea" if k % 2 else "#ffe9c7"
    return ui("Row%d" % k, (0.5, 0.5), (0.5, 0.5), (0, ROW * k), (360, ROW),
              [{"type": "Image", "color": stripe}], kids)


def reel_rows(all_names):
    """The reel's behaviour: its rows in strip order and how each prize looks on a row."""
    reel = "/Canvas/GiftShopMenu/Machine/ReelWindow/GiftNames/"
    return {"type": "GiftReelRows",
            "Rows": [reel + "Row%d" % k for k in REEL_ROWS],
            "FirstRow": REEL_ROWS[0],
            "Names": [n.upper() for n in all_names],
            "Icons": ["hero/char%02d" % n for n in range(CHARACTERS)],
            "PowerIcons": ["ui/icon_shield", "ui/icon_turbo"],
            "PowerName": "POWER-UPS"}


def prize_answers():
    """The prize card's answers, shown once the prize is revealed: a won character is
    offered (USE NOW puts it on, LATER keeps the one in use), power-ups are taken with OK."""
    choice = ui("PrizeChoice", (0.5, 0.5), (0.5, 0.5), (0, -172), (360, 100), [], [
        button("UseNowButton", "wide", "green", (-90, 0), (176, 96), "/StoreSystem",
               "PrizeChosen", arg=1, caption="USE NOW", caption_size=28, shadow=10),
        button("LaterButton", "wide", "orange", (90, 0), (176, 96), "/StoreSystem",
               "PrizeChosen", arg=0, caption="LATER", caption_size=28, shadow=10),
    ], active=False)
    collect = ui("PrizeCollect", (0.5, 0.5), (0.5, 0.5), (0, -172), (360, 100), [], [
        button("OkButton", "wide", "green", (0, 0), (220, 96), "/StoreSystem", "PrizeChosen",
               arg=0, caption="OK", caption_size=40, shadow=10),
    ], active=False)
    return [choice, collect]


def gift_shop_menu():
    all_names = names()
    reel = ui("GiftNames", (0.5, 0.5), (0.5, 0.5), (0, 0), (360, ROW), [reel_rows(all_names)],
              [reel_row(k, all_names) for k in REEL_ROWS])
    window = ui("ReelWindow", (0.5, 0.5), (0.5, 0.5), (0, 5), (380, 190),
                [{"type": "Image", "color": "#fff8ea"}], [
                    reel,
                    ui("Shade", (0, 0), (1, 1), (0, 0), (0, 0), [], [
                        ui("Top", (0, 1), (1, 1), (0, -18), (0, 36),
                           [{"type": "Image", "color": [0.17, 0.13, 0.2, 0.25]}]),
                        ui("Bottom", (0, 0), (1, 0), (0, 18), (0, 36),
                           [{"type": "Image", "color": [0.17, 0.13, 0.2, 0.25]}]),
                    ]),
                ])
    window["components"][0]["clip"] = True
    machine = ui("Machine", (0.5, 0.5), (0.5, 0.5), (0, MACHINE_Y), (520, 360), [], [
        window,
        image("Cabinet", STORE_ART + "slot_cabinet", (0, 0), (520, 360)),
    ])
    prize = ui("CharacterRect", (0.5, 0.5), (0.5, 0.5), (0, MACHINE_Y), (0, 0), [], [
        image("Rays", ART + "rays", (0, 10), (560, 560), color=[1, 0.86, 0.4, 0.9]),
        image("Sparkles", ART + "sparkles", (0, 20), (520, 280)),
        panel("Card", (0, -40), (400, 500), "#ffffff", 36, [
            label("Won", "YOU WON!", (0, 196), 44, (300, 56), color="#e8465a", outline=0),
            ui("CharacterIcon", (0.5, 0.5), (0.5, 0.5), (0, 70), (180, 180),
               [{"type": "Image", "sprite": "hero/char01", "preserveAspect": True}]),
            label("BurgarGiftText", "", (122, 20), 64, (90, 76), color=INK, outline=0),
            label("CharacterNameText", "", (0, -72), 40, (360, 56), color=INK, outline=0),
        ] + prize_answers()),
    ])
    # What a spin costs now and when the next free one comes (the store writes it).
    badge = ui("Hint", (0.5, 0.5), (0.5, 0.5), (0, -128), (600, 32),
               [text("", 22, color="#ffe7a8", outline=0, font="plain")])
    # The title on a plate of its own, so whatever the dim lets through behind it (the
    # logo, "GAME OVER") never mixes with it; narrow enough to keep clear of the "+".
    plate = ui("TitlePlate", (0.5, 0.5), (0.5, 0.5), (-50, 292), (520, 76),
               [{"type": "Image", "color": [0.17, 0.13, 0.2, 0.96], "radius": 38}])
    return ui("GiftShopMenu", (0, 0), (1, 1), (0, 0), (0, 0), [animator("ui_gift_shop")], [
        dim(0.8),
        plate,
        label("GiftShopText", "FREE DAILY GIFT", (-50, 292), 38, (500, 70), outline=4,
              color="#ffd43b"),
        machine,
        badge,
        # Clear of the main menu's banner strip under the gift shop.
        button("FreeGiftBTN", "wide", "green", (0, -200), (360, 104), "/StoreSystem",
               "GetGift", arg=1, icon="ui/icon_gift", icon_size=0.6, icon_pos=(-110, 4),
               caption="SPIN FREE", caption_size=42, caption_pos=(34, 4)),
        button("GiftBTN", "wide", "purple", (0, -200), (360, 104), "/StoreSystem", "GetGift",
               arg=0, icon="ui/icon_burger", icon_size=0.6, icon_pos=(-110, 4),
               caption="SPIN 100", caption_size=42, caption_pos=(34, 4)),
        button("BackBTN", "round", "red", (270, MACHINE_Y + 175), (96, 96), "/StoreSystem",
               "GiftShopExit", icon=ART + "icon_close", icon_size=0.5, shadow=10),
        prize,
    ], active=False)


# ---- the store behaviour --------------------------------------------------------------------

def store_system():
    c = "/Canvas/"
    card = c + "StoreMenu/Card/"
    pw = card + "PowerupsPage/"
    pl = card + "PlayersPage/"
    gs = c + "GiftShopMenu/"
    prize = gs + "CharacterRect/Card/"

    def line(key):
        return [pw + "%sCard/LevelBar/Level%d" % (key, i) for i in range(4)]

    # Entries 0..32 serve characters 1..33; 33..37 are never prizes; 38 turbo, 39 shield.
    prize_icons = (["hero/char%02d" % n for n in range(1, 34)] +
                   ["hero/char%02d" % n for n in (34, 35, 36, 37, 0)] +
                   ["ui/icon_turbo", "ui/icon_shield"])
    return {"name": "StoreSystem", "components": [{
        "type": "StoreSystem",
        "StoreItems": [card + "PowerupsPage", card + "PlayersPage", card + "BurgersPage"],
        "_Player": "/Player",
        "MenuManager": "/MenuManager",
        "ShieldNumberText": pw + "ShieldCard/ShieldNumberText",
        "TurboNumberText": pw + "TurboCard/TurboNumberText",
        "MagnetNumberText": pw + "MagnetCard/MagnetNumberText",
        "PlayersMenuRect": pl + "StripWindow/PlayersMenuRect",
        "Players": [pl + "StripWindow/PlayersMenuRect/Player%02d" % n
                    for n in range(CHARACTERS)],
        "PlayersNamesText": pl + "PlayersNamesText",
        "PlayersNames": names(),
        "PlayersBuyPrice": prices(),
        "PlayersBuyBTN": pl + "PlayersBuyBTN",
        "PlayerSelected": pl + "PlayerSelected",
        "NormalMaterial": "store_normal",
        "GrayMaterial": "store_gray",
        "PlayersPrice": pl + "PriceTag/PlayersPrice",
        "GiftShopMenu": gs[:-1],
        "GiftNames": gs + "Machine/ReelWindow/GiftNames",
        "CharacterIcon": prize + "CharacterIcon",
        "CharacterRect": gs + "CharacterRect",
        "CharacterTexture": prize_icons,
        "GiftBTN": gs + "GiftBTN",
        "FreeGiftBTN": gs + "FreeGiftBTN",
        "GiftShopText": gs + "GiftShopText",
        "BurgarGiftText": prize + "BurgarGiftText",
        "BackBTN": gs + "BackBTN",
        "CharacterNameText": prize + "CharacterNameText",
        "ShieldLine": line("Shield"),
        "TurboLine": line("Turbo"),
        "MagnetLine": line("Magnet"),
        "ShieldUpBTN": pw + "ShieldCard/ShieldUpBTN",
        "TurboUpBTN": pw + "TurboCard/TurboUpBTN",
        "MagnetUpBTN": pw + "MagnetCard/MagnetUpBTN",
        "UpgradePrices": [pw + "%sCard/%sUpBTN/UpgradePrice" % (k, k)
                          for k in ("Shield", "Turbo", "Magnet")],
        "UpgradePricesAmount": UPGRADE_PRICES,
        "AudioManager": "/AudioManager",
        "ModeManager": "/ModeManager",
        "ButtonAlarm": c + "MainMenu/GiftButton/ButtonAlarm",
        "ShopBtnRect": c + "MainMenu/StoreButtonPulse",
        "EarnBurgerBtnRect": c + "MainMenu/EarnBurgerButtonPulse",
        "RandomCharacterBtn": pl + "RandomButton/RandomIcon",
        "RandomCharacterBtnTexture": [STORE_ART + "random_off", STORE_ART + "random_on"],
        "RandomText": pl + "RandomButton/RandomText",
        "GiftHintText": gs + "Hint",
        "PrizeChoice": prize + "PrizeChoice",
        "PrizeCollect": prize + "PrizeCollect",
        "PageTabs": [card + t[0] for t in TABS],
        "PriceTag": pl + "PriceTag",
        "OwnedText": pl + "OwnedText",
        "StockBuyButtons": [pw + "%sCard/%sBuy" % (k, k) for k in ("Shield", "Turbo", "Magnet")],
    }]}


def attach(objects):
    """Adds the store to the game scene's objects: the behaviour's object, the two panels on
    the canvas (over the menus, under the burger count and the pop-ups), and the menu flow's
    references to them."""
    write_animations(controllers())
    for o in objects:
        if o.get("name") == "Canvas":
            kids = o["children"]
            at = next(i for i, k in enumerate(kids) if k["name"] == "BurgerBar")
            kids[at:at] = [store_menu(), gift_shop_menu()]
            # The earn-burger pulse breathes a holder round the main menu's more-burgers button.
            main = next(k for k in kids if k["name"] == "MainMenu")
            for i, k in enumerate(main["children"]):
                if k["name"] == "MoreBurgersButton":
                    rect = k["components"][0]
                    anchor = tuple(rect["anchorMin"])
                    pos = tuple(k["position"][:2])
                    main["children"][i] = pulse_holder("EarnBurgerButtonPulse", anchor, pos, k)
        if o.get("name") == "MenuManager":
            mm = o["components"][0]
            mm["StoreMenuHolder"] = "/Canvas/StoreMenu"
            mm["StoreSystem"] = "/StoreSystem"
    objects.append(store_system())
    return objects


# ---- the panel animations -------------------------------------------------------------------

def track(path, prop, keys, ease="smooth"):
    return {"path": path, "property": prop, "keys": keys, "ease": ease}


def state(tracks, length, loop=False, nxt=None):
    return {"loop": loop, "next": nxt, "tracks": tracks, "length": length}


def controllers():
    off = CARD_Y - 760
    store = {"entry": "StoreCome", "states": {
        "StoreCome": state([
            track("Dim", "groupAlpha", [[0, 0], [0.2, 1]]),
            track("Card", "position.y", [[0, off], [0.24, CARD_Y + 16], [0.32, CARD_Y]]),
        ], 0.32),
        "StoreOut": state([
            track("Dim", "groupAlpha", [[0, 1], [0.28, 0]]),
            track("Card", "position.y", [[0, CARD_Y], [0.06, CARD_Y + 14], [0.3, off]]),
        ], 0.3),
    }}
    spin = [[0, 0], [6, 360]]
    gift = {"entry": "Idle", "states": {
        "Idle": state([
            track("", "groupAlpha", [[0, 1]]),
            track("CharacterRect", "scale", [[0, 0]]),
            track("Machine", "scale", [[0, 1]]),
        ], 0),
        "GiftCome": state([
            track("", "groupAlpha", [[0, 1]]),
            track("Dim", "groupAlpha", [[0, 0], [0.2, 1]]),
            track("Machine", "scale", [[0, 0.4], [0.22, 1.08], [0.32, 1]]),
            track("GiftShopText", "scale", [[0, 0], [0.12, 0], [0.28, 1.1], [0.34, 1]]),
            track("TitlePlate", "scale", [[0, 0], [0.12, 0], [0.28, 1.1], [0.34, 1]]),
            track("CharacterRect", "scale", [[0, 0]]),
        ], 0.34),
        "GiftOut": state([
            track("", "groupAlpha", [[0, 1], [0.28, 0]]),
            track("Machine", "scale", [[0, 1], [0.08, 1.05], [0.28, 0.5]]),
        ], 0.3),
        "Win": state([
            track("CharacterRect", "scale", [[0, 0], [0.25, 1.12], [0.35, 1]]),
            track("CharacterRect/Rays", "rotation.z", [[0, 0], [0.35, 20]]),
            track("Machine", "scale", [[0, 1], [0.2, 0.92]]),
        ], 0.35, nxt="WinGlow"),
        "WinGlow": state([
            track("CharacterRect", "scale", [[0, 1]]),
            track("CharacterRect/Rays", "rotation.z", [[0, 20], [6, 380]], ease="linear"),
            track("CharacterRect/Sparkles", "scale", [[0, 1], [0.5, 1.08], [1, 1]]),
        ], 6, loop=True),
        "WinOut": state([
            track("CharacterRect", "scale", [[0, 1], [0.08, 1.08], [0.3, 0]]),
            track("Machine", "scale", [[0, 0.92], [0.3, 1]]),
        ], 0.3),
    }}
    return {"ui_store": store, "ui_gift_shop": gift}

