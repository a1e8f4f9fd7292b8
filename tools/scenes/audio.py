"""The sound controller of the game scene.

Its toggle images live on the settings tab (side_menus.py) and the pause card (menus.py);
the music loop plays on the camera's source (world.py)."""

CAMERA = "Main Camera"
# Two copies of each toggle (elements 0 and 1): the settings tab's and the pause card's.
# Each path names the "Icon" image of a toggle button (bound to "/AudioManager" "VoiceSet"
# or "MusicSet"); its authored sprite is the "on" look.
VOICE_BUTTONS = ["/Canvas/SettingMenu/Card/SettingTab/VoiceButton/Icon",
                 "/Canvas/PauseMenu/Card/VoiceButton/Icon"]
MUSIC_BUTTONS = ["/Canvas/SettingMenu/Card/SettingTab/MusicButton/Icon",
                 "/Canvas/PauseMenu/Card/MusicButton/Icon"]
VOICE_OFF = "ui/icon_sound_off"
MUSIC_OFF = "ui/icon_music_off"

CLIPS = {
    "DogBarkSnd": "bark", "BirdkSnd": "bird", "GetBurgarkSnd": "burger",
    "FanceSnd": "fence", "SlotMachinMoveSnd": "slot_tick", "WinCharacterSnd": "win",
    "ButtonClickSnd": "button", "GameOverSnd": "gameover", "ReviveSnd": "revive",
    "GiftBtnSnd": "gift", "NoMoneySnd": "nomoney", "AddPowerupSnd": "powerup",
    "TntSnd": "tnt", "BrontazSnd": "special",
}


def objects():
    manager = {"type": "AudioManager", "PlayerSoundSource": "/Player"}
    manager.update(CLIPS)
    manager.update({
        "CameraSoundSource": "/" + CAMERA,
        "VoiceBTN": VOICE_BUTTONS, "VoiceBTNoffTexture": VOICE_OFF,
        "MusicBTN": MUSIC_BUTTONS, "MusicBTNoffTexture": MUSIC_OFF,
    })
    return [
        {"name": "AudioManager", "tag": "Audio",
         "components": [{"type": "AudioSource", "volume": 1}, manager],
         "children": []},
    ]
