"""The leaderboard and achievements panels, the achievement banner, the achievement rules'
object, and their animations (content/anim/ui_social_*.json).

The panels sit on a canvas of their own above the menus; they open when the local social
provider sends "OpenLeaderboard" or "OpenAchievements" to the object named "SocialBoards".
"""
import json
import os

from scenes.common import ui, write_animations
from scenes.menus import INK, CREAM_INK, animator, button, dim, image, label, state, text, track

ART = "ui/social/"
HERO_NAMES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content",
                          "art", "hero", "names.json")
MUTED = "#6d6275"
GOLD_INK = "#9a5d00"

ROWS_PER_PAGE = 8


def hero_name(n):
    try:
        with open(HERO_NAMES) as f:
            return json.load(f)[n]
    except (OSError, ValueError, IndexError):
        return "a secret flyer"


# Number, name, description, badge picture, picture size (fraction of the badge).
def achievements():
    return [
        (1, "FIRST FLAPS", "Tap to fly 300 times", "ui/menus/finger", 0.58),
        (2, "FLAP HAPPY", "Tap to fly 2,000 times", "ui/menus/finger", 0.58),
        (3, "WING MASTER", "Tap to fly 10,000 times", "ui/menus/finger", 0.58),
        (4, "ROOFTOP REGULAR", "Start 10 runs", "ui/icon_play", 0.56),
        (5, "SKYLINE HABIT", "Start 50 runs", "ui/icon_play", 0.56),
        (6, "CHIMNEY VETERAN", "Start 250 runs", "ui/icon_play", 0.56),
        (7, "LORD OF THE ROOFS", "Start 500 runs", "ui/icon_play", 0.56),
        (8, "TAKING OFF", "Score 50 in one run", ART + "star", 0.62),
        (9, "HIGH FLYER", "Score 150 in one run", ART + "star", 0.62),
        (10, "CLOUD SURFER", "Score 250 in one run", ART + "star", 0.62),
        (11, "SKY LEGEND", "Score 500 in one run", ART + "star", 0.62),
        (12, "SPECIAL GUEST", "Bring %s home" % hero_name(29), "hero/char29", 0.7),
        (13, "BUBBLE BUDDY", "Raise a shield 3 times", "ui/icon_shield", 0.6),
        (14, "AFTERBURNER", "Fire the turbo 5 times", "ui/icon_turbo", 0.6),
        (15, "NEW FRIENDS", "Unlock 3 characters", "hero/char00", 0.7),
        (16, "FLOCK LEADER", "Unlock 10 characters", "hero/char00", 0.7),
        (17, "FULL HOUSE", "Unlock 20 characters", "hero/char00", 0.7),
        (18, "SNACK TIME", "Collect 100 burgers", "ui/icon_burger", 0.64),
        (19, "BURGER RUN", "Collect 500 burgers", "ui/icon_burger", 0.64),
        (20, "BURGER BARON", "Collect 5,000 burgers", "ui/icon_burger", 0.64),
        (21, "MAGNETIC", "Upgrade the magnet", ART + "magnet", 0.6),
        (22, "BOX BUSTER", "Smash 50 boxes", "hazards/box_small", 0.56),
        (23, "DOUBLE DECKER", "Grab 100 big burgers", "world/burger_big", 0.62),
    ]


STEPPED = (1, 2, 3)
# The achievements whose goal is a count (taps, runs, a score, burgers, characters...): their
# rows show how far the player has come, in the goal's own units. 12 and 21 are one-offs.
COUNTED = tuple(n for n in range(1, 24) if n not in (12, 21))

# ---- achievements panel ---------------------------------------------------------------------

# The cards end above the bottom-centre banner strip of the menus (canvas y 92).
CARD_Y = 44
HEADER_Y = 237
FOOTER_Y = -217
PLATE = (500, 84)
COLS = (-256, 256)
ROW_Y = (134, 46, -42, -130)


def achievement_look(lit, number, name, desc, picture, scale):
    """One look of a row: the plate, the badge with its picture, the texts."""
    bw = 72
    pic = image("Picture", picture, (0, 0), (bw * scale, bw * scale),
                color=None if lit else [0.42, 0.4, 0.48, 1])
    badge_kids = [pic]
    if not lit:
        badge_kids.append(image("Lock", ART + "lock", (22, -20), (38, 38)))
    kids = [
        image("Badge", ART + ("badge_lit" if lit else "badge_dark"), (-196, 4), (bw, bw * 125 / 120),
              children=badge_kids),
        label("Name", name, (40, 14), 28, (350, 36), color=INK if lit else MUTED, outline=0,
              align="left"),
        label("Desc", desc, (40, -18), 21, (350, 30), color=CREAM_INK if lit else MUTED,
              outline=0, font="plain", align="left"),
    ]
    if number in COUNTED:
        kids.append(label("Progress", "0/0", (166, -18), 19, (130, 30),
                          color=GOLD_INK if lit else MUTED, outline=0, align="right"))
    return ui("Lit" if lit else "Dark", (0, 0), (1, 1), (0, 0), (0, 0),
              [{"type": "Image", "sprite": ART + ("plate_lit" if lit else "plate_dark")}], kids,
              active=not lit)


def achievement_row(entry, slot):
    number, name, desc, picture, scale = entry
    x = COLS[slot % 2]
    y = ROW_Y[slot // 2]
    return ui("Achievement%d" % number, (0.5, 0.5), (0.5, 0.5), (x, y), PLATE, [], [
        achievement_look(False, number, name, desc, picture, scale),
        achievement_look(True, number, name, desc, picture, scale),
    ])


def achievements_panel():
    entries = achievements()
    pages = []
    for p in range(0, len(entries), ROWS_PER_PAGE):
        chunk = entries[p:p + ROWS_PER_PAGE]
        pages.append(ui("Page%d" % (p // ROWS_PER_PAGE + 1), (0, 0), (1, 1), (0, 0), (0, 0), [],
                        [achievement_row(e, i) for i, e in enumerate(chunk)],
                        active=p == 0))
    counter = ui("Unlocked", (0.5, 0.5), (0.5, 0.5), (-400, HEADER_Y), (200, 64), [], [
        image("Icon", "ui/icon_medal", (-62, 2), (56, 56)),
        label("UnlockedText", "0/23", (22, 0), 36, (130, 50), color=INK, outline=0),
    ])
    card = ui("Card", (0.5, 0.5), (0.5, 0.5), (0, CARD_Y), (1100, 590),
              [{"type": "Image", "sprite": ART + "card_achievements"}], [
                  label("Title", "ACHIEVEMENTS", (0, HEADER_Y), 52, (600, 66), color=INK,
                        outline=0),
                  counter,
                  ui("Pages", (0, 0), (1, 1), (0, 0), (0, 0), [], pages),
                  button("PrevButton", "round", "blue", (-150, FOOTER_Y), (96, 96), "/SocialBoards",
                         "PrevPage", icon=ART + "arrow_left", icon_size=0.55, shadow=10),
                  label("PageText", "1/3", (0, FOOTER_Y + 2), 38, (160, 50), color=INK, outline=0),
                  button("NextButton", "round", "blue", (150, FOOTER_Y), (96, 96), "/SocialBoards",
                         "NextPage", icon=ART + "arrow_right", icon_size=0.55, shadow=10),
                  button("CloseButton", "round", "red", (520, 262), (96, 96), "/SocialBoards",
                         "CloseAchievements", icon="ui/menus/icon_close", icon_size=0.5,
                         shadow=10),
              ])
    return ui("AchievementsMenu", (0, 0), (1, 1), (0, 0), (0, 0),
              [animator("ui_social_panel")], [dim(0.55), card], active=False)


# ---- leaderboard panel ----------------------------------------------------------------------

BOARD_TOP = 166
BOARD_STEP = 35


def board_row(k):
    rank = k + 1
    medal = {1: "medal_gold", 2: "medal_silver", 3: "medal_bronze"}.get(rank)
    kids = []
    if rank % 2 == 1:
        kids.append(image("Band", ART + "row_band", (0, 0), (640, 32)))
    if medal:
        kids.append(image("Medal", ART + medal, (-268, 1), (38, 38)))
    kids += [
        label("Rank", str(rank), (-268, -2 if medal else 0), 22 if medal else 28, (60, 34),
              color=INK, outline=0),
        label("Score", "0", (-60, 0), 32, (220, 36), color=INK, outline=0, align="right"),
        label("When", "", (170, 0), 21, (260, 32), color=MUTED, outline=0, font="plain",
              align="right"),
    ]
    return ui("Row%d" % rank, (0.5, 0.5), (0.5, 0.5), (0, BOARD_TOP - k * BOARD_STEP),
              (640, 34), [], kids, active=False)


def leaderboard_panel():
    card = ui("Card", (0.5, 0.5), (0.5, 0.5), (0, CARD_Y), (780, 590),
              [{"type": "Image", "sprite": ART + "card_board"}], [
                  image("Trophy", "ui/icon_trophy", (-240, HEADER_Y), (66, 66)),
                  label("Title", "BEST SCORES", (20, HEADER_Y), 52, (480, 66), color=INK,
                        outline=0),
                  ui("Rows", (0, 0), (1, 1), (0, 0), (0, 0), [],
                     [board_row(k) for k in range(10)]),
                  ui("Empty", (0.5, 0.5), (0.5, 0.5), (0, 10), (600, 200), [], [
                      image("Star", ART + "star", (0, 60), (96, 96)),
                      label("Caption", "No scores yet", (0, -10), 40, (560, 56), color=INK,
                            outline=0),
                      label("Hint", "Fly a run and your best\nscores will line up here.",
                            (0, -78), 26, (560, 80), color=CREAM_INK, outline=0, font="plain"),
                  ], active=False),
                  label("Footer", "Your own records on this device", (0, FOOTER_Y), 26, (600, 40),
                        color=CREAM_INK, outline=0, font="plain"),
                  button("CloseButton", "round", "red", (360, 262), (96, 96), "/SocialBoards",
                         "CloseLeaderboard", icon="ui/menus/icon_close", icon_size=0.5,
                         shadow=10),
              ])
    return ui("LeaderboardMenu", (0, 0), (1, 1), (0, 0), (0, 0),
              [animator("ui_social_panel")], [dim(0.55), card], active=False)


# ---- the unlocked banner --------------------------------------------------------------------

# Top right, under the burger count: clear of the score, the hero's column and the menus'
# banner strip.
TOAST_POS = (-250, -172)
TOAST_OFF = 110


def toast():
    return ui("AchievementToast", (1, 1), (1, 1), TOAST_POS, (440, 88),
              [{"type": "Image", "sprite": ART + "banner"}, animator("ui_social_toast")], [
                  image("Badge", ART + "badge_lit", (-168, 4), (64, 67),
                        children=[image("Icon", "ui/icon_medal", (0, 0), (42, 42))]),
                  label("Caption", "ACHIEVEMENT UNLOCKED", (32, 16), 19, (340, 26),
                        color="#ffd43b", outline=0),
                  label("ToastText", "", (32, -12), 25, (340, 34), outline=2),
              ], active=False)


# ---- objects --------------------------------------------------------------------------------

def objects():
    write_animations(controllers())
    c = "/SocialCanvas/"
    card = c + "AchievementsMenu/Card/"
    entries = achievements()
    rows = []
    for e in entries:
        page = (e[0] - 1) // ROWS_PER_PAGE + 1
        rows.append(card + "Pages/Page%d/Achievement%d" % (page, e[0]))
    pages = [card + "Pages/Page%d" % (p + 1)
             for p in range((len(entries) + ROWS_PER_PAGE - 1) // ROWS_PER_PAGE)]
    canvas = {
        "name": "SocialCanvas",
        "components": [{"type": "Canvas", "sortOrder": 1},
                       {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
                        "size": [0, 0]}],
        "children": [leaderboard_panel(), achievements_panel(), toast()],
    }
    boards = {"name": "SocialBoards", "components": [{
        "type": "SocialBoards",
        "LeaderboardHolder": c + "LeaderboardMenu",
        "AchievementHolder": c + "AchievementsMenu",
        "BoardRows": [c + "LeaderboardMenu/Card/Rows/Row%d" % (k + 1) for k in range(10)],
        "BoardEmpty": c + "LeaderboardMenu/Card/Empty",
        "AchievementRows": rows,
        "AchievementPages": pages,
        "PageText": card + "PageText",
        "UnlockedText": card + "Unlocked/UnlockedText",
        "PrevPageButton": card + "PrevButton",
        "NextPageButton": card + "NextButton",
        "Toast": c + "AchievementToast",
        "ToastText": c + "AchievementToast/ToastText",
        "ToastCaption": c + "AchievementToast/Caption",
        "AudioManager": "/AudioManager",
        "UnlockSnd": "achievement",
        # The banner waits while one of these is open: it would cover their buttons.
        "QuietPanels": ["/Canvas/" + p for p in ("StoreMenu", "GiftShopMenu", "SettingMenu",
                                                 "BurgerShopMenu", "PauseMenu")] +
                       ["/AdsCanvas/VideoPanel"],
    }]}
    rules = {"name": "AchievmentManager", "components": [{"type": "AchievmentManager"}]}
    return [rules, boards, canvas]


# ---- animations -----------------------------------------------------------------------------

def controllers():
    panel = {"entry": "Come", "states": {
        "Come": state([
            track("Dim", "groupAlpha", [[0, 0], [0.2, 1]]),
            track("Card", "position.y", [[0, -720], [0.24, CARD_Y + 16], [0.32, CARD_Y]]),
            track("Card", "groupAlpha", [[0, 1]]),
        ], length=0.32),
        "Out": state([
            track("Dim", "groupAlpha", [[0, 1], [0.28, 0]]),
            track("Card", "position.y", [[0, CARD_Y], [0.07, CARD_Y + 18], [0.3, -760]]),
            track("Card", "groupAlpha", [[0, 1], [0.22, 1], [0.3, 0]]),
        ], length=0.3),
    }}
    y = TOAST_POS[1]
    off = y + TOAST_OFF + 150
    toast_doc = {"entry": "Show", "states": {
        "Show": state([
            track("", "position.y", [[0, off], [0.26, y - 8], [0.34, y], [2.6, y], [2.68, y - 8],
                                     [2.95, off]]),
            track("Badge", "scale", [[0, 0.6], [0.3, 0.6], [0.45, 1.15], [0.55, 1]]),
        ], length=2.95, nxt="Hidden"),
        "Hidden": state([track("", "position.y", [[0, off]])], length=0),
    }}
    return {"ui_social_panel": panel, "ui_social_toast": toast_doc}

