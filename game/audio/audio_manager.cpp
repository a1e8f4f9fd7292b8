/*
 * Plays the game's one-shot sound effects and applies the stored voice and music switches to the
 * sound sources and the toggle images. Messages reach it through the operations registered in
 * describe, and the effects then go through shot to the source on this object. Barks and bird
 * cries also depend on the distance to the player and on a busy flag that SndOFF clears later. The
 * toggles write the stored setting first, and RefreshAudio then brings volumes and images into
 * line with it.
 */
#include "game/audio/audio_manager.h"

#include <cmath>

#include "engine/core/engine.h"
#include "game/core/game_data_manager.h"
#include "game/core/stored_keys.h"

namespace game {

namespace {
// Barks and cries come with the x of the animal as their argument: a position message
// carries it in x, an integer one as it is.
float xOf(const eng::MsgArg& a) {
    // A position message with x = 12.5 gives 12.5, while an integer message 12 gives 12.0.
    return a.kind == eng::MsgArg::Kind::Pos ? a.v.x : float(a.asInt());
}
}  // namespace

void AudioManager::describe(eng::TypeBuilder<AudioManager>& t) {
    t.field("DogBarkSnd", &AudioManager::DogBarkSnd);
    t.field("BirdkSnd", &AudioManager::BirdkSnd);
    t.field("GetBurgarkSnd", &AudioManager::GetBurgarkSnd);
    t.field("FanceSnd", &AudioManager::FanceSnd);
    t.field("SlotMachinMoveSnd", &AudioManager::SlotMachinMoveSnd);
    t.field("WinCharacterSnd", &AudioManager::WinCharacterSnd);
    t.field("ButtonClickSnd", &AudioManager::ButtonClickSnd);
    t.field("GameOverSnd", &AudioManager::GameOverSnd);
    t.field("ReviveSnd", &AudioManager::ReviveSnd);
    t.field("GiftBtnSnd", &AudioManager::GiftBtnSnd);
    t.field("NoMoneySnd", &AudioManager::NoMoneySnd);
    t.field("AddPowerupSnd", &AudioManager::AddPowerupSnd);
    t.field("TntSnd", &AudioManager::TntSnd);
    t.field("BrontazSnd", &AudioManager::BrontazSnd);
    t.field("PlayerSoundSource", &AudioManager::PlayerSoundSource);
    t.field("CameraSoundSource", &AudioManager::CameraSoundSource);
    t.field("VoiceBTN", &AudioManager::VoiceBTN);
    t.field("MusicBTN", &AudioManager::MusicBTN);
    t.field("VoiceBTNoffTexture", &AudioManager::VoiceBTNoffTexture);
    t.field("MusicBTNoffTexture", &AudioManager::MusicBTNoffTexture);
    // DogBark and Bird take a plain float, so these wrappers pull the x out of the message first;
    // the other operations bind their methods directly.
    t.op("DogBark", std::function<void(AudioManager&, const eng::MsgArg&)>(
                        [](AudioManager& a, const eng::MsgArg& m) { a.DogBark(xOf(m)); }));
    t.op("Bird", std::function<void(AudioManager&, const eng::MsgArg&)>(
                     [](AudioManager& a, const eng::MsgArg& m) { a.Bird(xOf(m)); }));
    t.op("GetBurgar", &AudioManager::GetBurgar);
    t.op("Fance", &AudioManager::Fance);
    t.op("TNT", &AudioManager::TNT);
    t.op("Brontaz", &AudioManager::Brontaz);
    t.op("SndOFF", &AudioManager::SndOFF);
    t.op("SlotMachinMove", &AudioManager::SlotMachinMove);
    t.op("WinCharacter", &AudioManager::WinCharacter);
    t.op("ButtonClick", &AudioManager::ButtonClick);
    t.op("GameOver", &AudioManager::GameOver);
    t.op("Revive", &AudioManager::Revive);
    t.op("GiftBTN", &AudioManager::GiftBTN);
    t.op("NoMoney", &AudioManager::NoMoney);
    t.op("AddPowerup", &AudioManager::AddPowerup);
    t.op("VoiceSet", &AudioManager::VoiceSet);
    t.op("MusicSet", &AudioManager::MusicSet);
    t.op("RefreshAudio", &AudioManager::RefreshAudio);
}
ROOFHOP_COMPONENT(AudioManager);

void AudioManager::onFirstFrame() {
    audioS = object()->get<eng::AudioSource>();
    _player.reset(engine().findByTag("Player"));
    // The authored image of each toggle is its "on" look.
    if (!VoiceBTN.empty() && VoiceBTN[0]) VoiceBTNonTexture = VoiceBTN[0]->sprite();
    if (!MusicBTN.empty() && MusicBTN[0]) MusicBTNonTexture = MusicBTN[0]->sprite();
    // Must come after the "on" images are read: with a setting stored as off, this call replaces
    // the sprites, and the "off" look would be remembered as "on".
    RefreshAudio();
}

// A missing source or an empty clip name makes the effect silent, not an error.
void AudioManager::shot(const eng::ClipName& clip, float volumeScale) {
    if (audioS && !clip.empty()) audioS->playOneShot(clip, volumeScale);
}

void AudioManager::DogBark(float dist) {
    if (DogSndOn || !_player) return;
    // Written as a negated "less than" so that a NaN distance is refused as well. Only x counts,
    // and a refused bark neither sets the flag nor draws a random number.
    if (!(std::fabs(dist - _player->transform().position().x) < kHearingDistance)) return;
    DogSndOn = true;
    startRoutine(SndOFF(2));
    shot(DogBarkSnd, engine().random().rangeFloat(0.1f, 0.32f));
}

void AudioManager::Bird(float dist) {
    if (BirdSndOn || !_player) return;
    if (!(std::fabs(dist - _player->transform().position().x) < kHearingDistance)) return;
    BirdSndOn = true;
    startRoutine(SndOFF(1));
    shot(BirdkSnd, engine().random().rangeFloat(0.1f, 0.35f));
}

// Reopens one kind of sound after its pause: 1 for birds, 2 for dogs; other values do nothing.
// After a bark at 0 s, one at 0.1 s is dropped, and one at 0.3 s can play again.
eng::Routine AudioManager::SndOFF(int type) {
    if (type == 1) {
        co_await eng::Wait(0.6f);
        BirdSndOn = false;
    } else if (type == 2) {
        co_await eng::Wait(0.2f);
        DogSndOn = false;
    }
}

void AudioManager::GetBurgar() {
    shot(GetBurgarkSnd, 0.7f);
}
void AudioManager::Fance() {
    shot(FanceSnd, 0.5f);
}
void AudioManager::TNT() {
    shot(TntSnd, 0.35f);
}
void AudioManager::Brontaz() {
    shot(BrontazSnd, 0.9f);
}
void AudioManager::SlotMachinMove() {
    shot(SlotMachinMoveSnd, 0.35f);
}
void AudioManager::WinCharacter() {
    shot(WinCharacterSnd, 0.8f);
}
void AudioManager::ButtonClick() {
    shot(ButtonClickSnd, 0.5f);
}
void AudioManager::GameOver() {
    shot(GameOverSnd, 0.8f);
}
void AudioManager::Revive() {
    shot(ReviveSnd, 1.0f);
}
void AudioManager::GiftBTN() {
    shot(GiftBtnSnd, 0.9f);
}
void AudioManager::NoMoney() {
    shot(NoMoneySnd, 0.6f);
}
void AudioManager::AddPowerup() {
    shot(AddPowerupSnd, 0.7f);
}

void AudioManager::VoiceSet() {
    GameDataManager data;
    // Zero becomes 1 and any other value becomes 0. The write has to precede RefreshAudio, which
    // reads the setting back from the store.
    data.SetData(keys::kVoiceVolium, GameDataManager::GetData(keys::kVoiceVolium) == 0 ? 1 : 0);
    RefreshAudio();
}

void AudioManager::MusicSet() {
    GameDataManager data;
    data.SetData(keys::kMusicVolium, GameDataManager::GetData(keys::kMusicVolium) == 0 ? 1 : 0);
    RefreshAudio();
}

// Lists shorter than two and empty references are fine; elements from index 2 on keep their
// sprite.
void AudioManager::showOn(std::vector<eng::Ref<eng::Image>>& images, const std::string& sprite) {
    // Elements 0 and 1 are the two copies of one toggle.
    for (size_t i = 0; i < images.size() && i < 2; ++i)
        if (images[i]) images[i]->setSprite(sprite);
}

void AudioManager::RefreshAudio() {
    const int voice = GameDataManager::GetData(keys::kVoiceVolium);
    const int music = GameDataManager::GetData(keys::kMusicVolium);
    if (PlayerSoundSource) PlayerSoundSource->setVolume(float(voice));
    if (audioS) audioS->setVolume(float(voice));
    // The voice setting is used directly as a volume, but music is only tested against zero: a
    // stored 1 plays at kMusicVolume, not at 1.
    if (CameraSoundSource) CameraSoundSource->setVolume(music != 0 ? kMusicVolume : 0);
    showOn(MusicBTN, music != 0 ? MusicBTNonTexture : MusicBTNoffTexture.name);
    showOn(VoiceBTN, voice != 0 ? VoiceBTNonTexture : VoiceBTNoffTexture.name);
}

}  // namespace game
