"""Shared runs and ghosts in the game scene.

- The ghost: a figure at the root with the hero's parts (its sprites come from the ghost's
  own world each frame), drawn just behind the player's hero, a puff for where its run
  ended, and a small name/score tag on the canvas under every panel.
- The game-over panel's final view gains SHARE (left of the score card), and so does the
  screen of a playback (bottom right); a short notice ("LINK COPIED") shows over them.
- The card of a shared run opened from a link: whether it verified, what it was, WATCH and
  BEAT IT, and a close button.

install() adds these to the objects written by the other parts, with the ShareButtons
object that the buttons call.
"""
from scenes.common import ui
from scenes.menus import ART, CREAM_INK, INK, SCORE_CARD_Y, button, dim, label, text

C = "/Canvas/"
CARD = (660, 440)
GHOST_Z = 0.02  # just behind the player's hero (z 0), in front of what lies behind it
GHOST_ALPHA = 0.45


def find(items, name):
    for item in items:
        if item.get("name") == name:
            return item
    raise KeyError(name)


def ghost():
    def part(name, sprite, pos, order):
        return {"name": name, "position": list(pos),
                "components": [{"type": "SpriteRenderer", "sprite": sprite, "order": order,
                                "flipX": True, "enabled": False,
                                "color": [1, 1, 1, GHOST_ALPHA]}]}
    return {
        "name": "Ghost", "position": [0, 1, GHOST_Z],
        "components": [{"type": "GhostFigure",
                        "Parts": ["/Ghost/Wings", "/Ghost/Body", "/Ghost/JetEffect"],
                        "Puff": "/Ghost/Puff", "Tag": C + "GhostTag",
                        "TagText": C + "GhostTag/Label", "Alpha": GHOST_ALPHA}],
        "children": [
            part("Wings", "hero/wing", (0.25, 0.1, 0.01), 9),
            part("Body", "hero/char00", (0, 0, 0), 10),
            part("JetEffect", "hero/jetflame", (0.7, -0.05, 0.02), 8),
            {"name": "Puff", "components": [{"type": "SpriteRenderer", "sprite": "fx/dust_puff",
                                             "order": 11, "size": [1.4, 1.4],
                                             "enabled": False, "color": [1, 1, 1, 0]}]},
        ],
    }


def ghost_tag():
    # Placed by the figure in canvas units from the bottom left, its pivot at its foot.
    return ui("GhostTag", (0, 0), (0, 0), (0, 0), (230, 40),
              [{"type": "Image", "color": [0.1, 0.08, 0.15, 0.55], "radius": 18}],
              [ui("Label", (0, 0), (1, 1), (0, 1), (0, 0),
                  [text("", 22, color=[1, 1, 1, 0.9], outline=2)])],
              active=False, pivot=(0.5, 0))


def share_button():
    return button("ShareButton", "round", "blue", (-400, SCORE_CARD_Y - 10), (116, 116),
                  "/ShareButtons", "Share", icon="ui/icon_share", icon_size=0.55, children=[
                      ui("Caption", (0.5, 0.5), (0.5, 0.5), (0, -84), (200, 40),
                         [text("SHARE", 26, outline=3)])])


def watch_share_button():
    # Shown over a playback only; the front end serves a press on it (a playback takes no
    # input of the viewer's).
    b = button("WatchShareButton", "round", "blue", (-96, 130), (116, 116), "/ShareButtons",
               "Share", anchor=(1, 0), icon="ui/icon_share", icon_size=0.55, children=[
                   ui("Caption", (0.5, 0.5), (0.5, 0.5), (0, -84), (200, 40),
                      [text("SHARE", 26, outline=3)])])
    b["active"] = False
    return b


def share_notice():
    return ui("ShareNotice", (0.5, 0.5), (0.5, 0.5), (0, -24), (360, 64),
              [{"type": "Image", "sprite": ART + "pill"}],
              [ui("Label", (0, 0), (1, 1), (0, 2), (0, 0), [text("LINK COPIED", 32, outline=3)])],
              active=False)


def shared_run_card():
    track = ui("Progress", (0.5, 0.5), (0.5, 0.5), (0, -40), (420, 18),
               [{"type": "Image", "color": [0.17, 0.13, 0.2, 0.35], "radius": 9}],
               [ui("Fill", (0, 0), (1, 1), (0, 0), (0, 0),
                   [{"type": "Image", "color": "#ffd43b", "fill": "horizontal",
                     "fillAmount": 0}])])
    card = ui("Card", (0.5, 0.5), (0.5, 0.5), (0, 10), CARD,
              [{"type": "Image", "sprite": ART + "card"}], [
                  label("Title", "SHARED RUN", (0, 158), 52, (460, 64), color=INK, outline=0),
                  label("Headline", "VERIFYING...", (0, 78), 50, (600, 64), color=INK,
                        outline=0),
                  label("Detail", "", (0, 8), 24, (600, 70), color=CREAM_INK, outline=0,
                        font="plain"),
                  track,
                  button("WatchButton", "wide", "purple", (-150, -132), (270, 104),
                         "/ShareButtons", "WatchShared", icon="ui/icon_replay", icon_size=0.6,
                         icon_pos=(-86, 4), caption="WATCH", caption_size=36,
                         caption_pos=(30, 4)),
                  button("BeatButton", "wide", "green", (150, -132), (270, 104),
                         "/ShareButtons", "BeatShared", caption="BEAT IT", caption_size=40),
                  button("CloseButton", "round", "red", (CARD[0] / 2 - 20, CARD[1] / 2 - 14),
                         (96, 96), "/ShareButtons", "CloseShared", icon=ART + "icon_close",
                         icon_size=0.5, shadow=10),
              ])
    return ui("SharedRunCard", (0, 0), (1, 1), (0, 0), (0, 0), [], [dim(0.55), card],
              active=False)


def install(objects):
    canvas = find(objects, "Canvas")
    # The tag first: under every panel.
    canvas["children"].insert(0, ghost_tag())
    canvas["children"] += [watch_share_button(), share_notice(), shared_run_card()]
    over = find(canvas["children"], "GameOverMenu")
    final = find(over["children"], "FinalGroup")
    final["children"].append(share_button())
    objects.append(ghost())
    card = C + "SharedRunCard/Card/"
    objects.append({"name": "ShareButtons", "components": [{
        "type": "ShareButtons",
        "ShareButton": C + "GameOverMenu/FinalGroup/ShareButton",
        "WatchShareButton": C + "WatchShareButton",
        "Notice": C + "ShareNotice",
        "NoticeText": C + "ShareNotice/Label",
        "Card": C + "SharedRunCard",
        "CardHeadline": card + "Headline",
        "CardDetail": card + "Detail",
        "CardProgress": card + "Progress/Fill",
        "CardWatch": card + "WatchButton",
        "CardBeat": card + "BeatButton",
    }]})
    return objects
