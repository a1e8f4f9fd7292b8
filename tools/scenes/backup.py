"""Backing up and restoring the player's progress from the settings card.

The settings tab carries BACK UP and RESTORE (side_menus.py lays them out); this part adds
the two tabs they open on the card's face and the BackupCard object that serves them:

- BackupTab: what was backed up ("1,240 burgers, 7 characters, best 116") and where it went.
- RestoreTab: what a backup holds next to what the player has now, PASTE CODE (a code from
  the clipboard; in the browser a file), and KEEP MINE (the keys' default: it changes
  nothing) or REPLACE.
- A short "PROGRESS RESTORED" notice shown after the game scene reloads with it.
- In a browser that may clear the game's data: the card that asks, after a run the player
  enjoyed, to install the game or back up (StorageNudge), and the card that says the data
  was cleared and offers RESTORE (WipeCheck).

install(objects) adds them to the objects written by the other parts.
"""
from scenes.common import ui
from scenes.menus import ART, CREAM_INK, INK, button, dim, label, stretch, text

C = "/Canvas/"
CARD = C + "SettingMenu/Card/"


def find(items, name):
    for item in items:
        if item.get("name") == name:
            return item
    raise KeyError(name)


def title(value):
    # Sized for the longest title the tab shows ("WELCOME BACK!", "NOT BACKED UP").
    return label("Title", value, (-10, 212), 44, (400, 70), color=INK, outline=0)


def line(name, value, y, size, box, color=CREAM_INK, font="plain"):
    return label(name, value, (0, y), size, box, color=color, outline=0, font=font)


def backup_tab():
    return stretch("BackupTab", [
        title("BACKED UP!"),
        line("Summary", "", 112, 30, (470, 90), color=INK, font="display"),
        line("Body", "", -6, 24, (470, 120)),
        button("OkButton", "wide", "green", (0, -180), (240, 96), "/BackupCard", "Keep",
               caption="OK", caption_size=40),
    ], active=False)


def restore_tab():
    return stretch("RestoreTab", [
        title("RESTORE?"),
        line("From", "", 154, 22, (470, 56)),
        line("Holds", "", 86, 28, (470, 70), color=INK, font="display"),
        line("Now", "", 22, 21, (470, 60)),
        line("Why", "", 92, 22, (470, 150)),
        button("PasteButton", "wide", "blue", (0, -62), (250, 80), "/BackupCard", "Paste",
               caption="PASTE CODE", caption_size=26),
        button("KeepButton", "wide", "green", (-122, -180), (220, 96), "/BackupCard", "Keep",
               caption="KEEP MINE", caption_size=30),
        button("ReplaceButton", "wide", "red", (122, -180), (220, 96), "/BackupCard",
               "Replace", caption="REPLACE", caption_size=30),
    ], active=False)


def restored_notice():
    # Between the logo and the play button of the main menu the reload brings up.
    return ui("RestoredNotice", (0.5, 0.5), (0.5, 0.5), (0, 128), (460, 64),
              [{"type": "Image", "sprite": ART + "pill"}],
              [ui("Label", (0, 0), (1, 1), (0, 2), (0, 0),
                  [text("PROGRESS RESTORED", 32, outline=3)])],
              active=False)


def card(name, body, width=620, height=470):
    return ui(name, (0, 0), (1, 1), (0, 0), (0, 0), [], [
        dim(0.55),
        ui("Card", (0.5, 0.5), (0.5, 0.5), (0, 6), (width, height),
           [{"type": "Image", "sprite": ART + "card"}], body),
    ], active=False)


def nudge_card():
    """Keep your progress: said once after a run the player enjoyed, in a browser that may
    clear the game's data."""
    return card("StorageNudgeCard", [
        label("Title", "KEEP YOUR PROGRESS", (0, 176), 42, (560, 60), color=INK, outline=0),
        line("Body", "", 82, 22, (560, 120)),
        button("InstallButton", "wide", "green", (-140, -40), (250, 92), "/StorageNudge",
               "Install", caption="INSTALL", caption_size=34),
        button("BackUpButton", "wide", "purple", (140, -40), (250, 92), "/StorageNudge",
               "BackUp", caption="BACK UP", caption_size=34),
        button("NotNowButton", "wide", "blue", (-120, -160), (210, 80), "/StorageNudge",
               "NotNow", caption="NOT NOW", caption_size=28),
        button("NeverAskButton", "wide", "orange", (120, -160), (210, 80), "/StorageNudge",
               "NeverAsk", caption="NEVER ASK", caption_size=28),
    ])


def wipe_card():
    """The browser cleared the game's data on its own: RESTORE from a backup file."""
    return card("WipeCard", [
        label("Title", "PROGRESS CLEARED", (0, 150), 44, (560, 60), color=INK, outline=0),
        line("Body", "This browser cleared the game's data.\nIf you backed up your progress,\n"
             "RESTORE it from your file now.", 40, 24, (560, 110)),
        button("RestoreButton", "wide", "orange", (-130, -120), (240, 96), "/WipeCheck",
               "Restore", caption="RESTORE", caption_size=34),
        button("NotNowButton", "wide", "green", (130, -120), (240, 96), "/WipeCheck",
               "NotNow", caption="NOT NOW", caption_size=34),
    ], height=400)


def install(objects):
    canvas = find(objects, "Canvas")
    card = find(find(canvas["children"], "SettingMenu")["children"], "Card")
    # Before the close button, which stays on top of every tab.
    at = next(i for i, k in enumerate(card["children"]) if k["name"] == "CloseButton")
    card["children"][at:at] = [backup_tab(), restore_tab()]
    canvas["children"] += [restored_notice(), nudge_card(), wipe_card()]
    b, r = CARD + "BackupTab/", CARD + "RestoreTab/"
    objects.append({"name": "BackupCard", "components": [{
        "type": "BackupCard",
        "SettingTab": CARD + "SettingTab",
        "BackupTab": CARD + "BackupTab",
        "RestoreTab": CARD + "RestoreTab",
        "BackupTitle": b + "Title",
        "BackupSummary": b + "Summary",
        "BackupBody": b + "Body",
        "RestoreTitle": r + "Title",
        "RestoreFrom": r + "From",
        "RestoreHolds": r + "Holds",
        "RestoreNow": r + "Now",
        "RestoreWhy": r + "Why",
        "ReplaceButton": r + "ReplaceButton",
        "KeepButton": r + "KeepButton",
        "KeepCaption": r + "KeepButton/Caption",
        "PasteCaption": r + "PasteButton/Caption",
        "Notice": C + "RestoredNotice",
    }]})
    objects.append({"name": "StorageNudge", "components": [{
        "type": "StorageNudge", "Card": C + "StorageNudgeCard",
        "Body": C + "StorageNudgeCard/Card/Body"}]})
    objects.append({"name": "WipeCheck", "components": [{
        "type": "WipeCheck", "Card": C + "WipeCard"}]})
    return objects
