"""The sound controller of the game scene.

Its toggle images and the music source live in parts other engineers write (the settings
panel in menus.py, the camera in world.py). A reference to an object or a sprite that does
not exist yet would stop the scene from loading, so each one is bound only once its target
is there; until the camera carries the music source, a child of the sound controller holds
the loop."""
import os

from scenes import menus, world

ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "art")

CAMERA = "Main Camera"
# Two copies of each toggle (elements 0 and 1): the settings tab's and the pause card's.
# Each path names the "Icon" image of a toggle button (bound to "/AudioManager" "VoiceSet"
# or "MusicSet"); its authored sprite is the "on" look.
VOICE_BUTTONS = ["/Canvas/SettingMenu/Card/SettingTab/VoiceButton/Icon",
                 "/Canvas/PauseMenu/Card/VoiceButton/Icon"]
MUSIC_BUTTONS = ["/Canvas/SettingMenu/Card/SettingTab/MusicButton/Icon",
                 "/Canvas/PauseMenu/Card/MusicButton/Icon"]
VOICE_ON, VOICE_OFF = "ui/icon_sound", "ui/icon_sound_off"
MUSIC_ON, MUSIC_OFF = "ui/icon_music", "ui/icon_music_off"

MUSIC_SOURCE = {"type": "AudioSource", "clip": "music", "loop": True, "playOnStart": True,
                "volume": 0.3}

CLIPS = {
    "DogBarkSnd": "bark", "BirdkSnd": "bird", "GetBurgarkSnd": "burger",
    "FanceSnd": "fence", "SlotMachinMoveSnd": "slot_tick", "WinCharacterSnd": "win",
    "ButtonClickSnd": "button", "GameOverSnd": "gameover", "ReviveSnd": "revive",
    "GiftBtnSnd": "gift", "NoMoneySnd": "nomoney", "AddPowerupSnd": "powerup",
    "TntSnd": "tnt", "BrontazSnd": "special",
}


def _find(objects, path):
    """The entry at a scene path ("/A/B") among these root entries, or None."""
    parts = path.strip("/").split("/")
    level = objects
    found = None
    for part in parts:
        found = next((o for o in level if o.get("name") == part), None)
        if found is None:
            return None
        level = found.get("children", [])
    return found


def _has(entry, type_name):
    return any(c.get("type") == type_name for c in entry.get("components", []))


def _sprite_exists(name):
    return os.path.isfile(os.path.join(ART, name + ".svg"))


def _toggle(paths, off_sprite, menu_objects):
    if not _sprite_exists(off_sprite):
        return None
    for p in paths:
        e = _find(menu_objects, p)
        if e is None or not _has(e, "Image"):
            return None
    return paths


def objects():
    menu_objects = menus.objects()
    camera = _find(world.camera_objects(), "/" + CAMERA)
    camera_has_music = camera is not None and _has(camera, "AudioSource")

    manager = {"type": "AudioManager", "PlayerSoundSource": "/Player"}
    manager.update(CLIPS)
    children = []
    if camera_has_music:
        manager["CameraSoundSource"] = "/" + CAMERA
    else:
        children.append({"name": "Music", "components": [dict(MUSIC_SOURCE)]})
        manager["CameraSoundSource"] = "/AudioManager/Music"
    voice = _toggle(VOICE_BUTTONS, VOICE_OFF, menu_objects)
    if voice:
        manager["VoiceBTN"] = voice
        manager["VoiceBTNoffTexture"] = VOICE_OFF
    music = _toggle(MUSIC_BUTTONS, MUSIC_OFF, menu_objects)
    if music:
        manager["MusicBTN"] = music
        manager["MusicBTNoffTexture"] = MUSIC_OFF

    return [
        {"name": "AudioManager", "tag": "Audio",
         "components": [{"type": "AudioSource", "volume": 1}, manager],
         "children": children},
    ]
