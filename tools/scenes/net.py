"""The game's links to the outside: the other-games button of the main menu (its links come
from the settings and the remote store-data document) and the country lookup object of the
start-up scene."""

from scenes import menus


def _named(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
    raise KeyError(name)


def with_other_games(objects):
    """Adds the other-games button to the main menu's row of round buttons, left of the gift
    and store buttons and clear of the bottom-centre banner, hidden until the menu flow shows
    it (from the third run on)."""
    main_menu = _named(_named(objects, "Canvas")["children"], "MainMenu")
    button = menus.button("OtherGamesButton", "round", "green", (-340, 85), (110, 110),
                          "/MenuManager", "OtherGames", anchor=(1, 0),
                          icon="ui/icon_more_games", icon_size=0.62)
    button["active"] = False
    main_menu["children"].append(button)
    manager = _named(objects, "MenuManager")
    for c in manager["components"]:
        if c["type"] == "MenuManager":
            c["OtherGamesButton"] = "/Canvas/MainMenu/OtherGamesButton"
    return objects


def with_country_lookup(scene):
    """The country lookup runs once per launch: its object survives the load of the game."""
    scene["objects"].append({"name": "IPCheck", "components": [{"type": "IPCheck"}]})
    return scene
