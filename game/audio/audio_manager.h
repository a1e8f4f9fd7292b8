#pragma once
// The sound controller on the object named "AudioManager" (tag "Audio"): the game's event and
// interface one-shots, the distance and interval guards of barks and bird cries, and the two
// stored sound settings with their toggle images.
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image.h"

namespace game {

class AudioManager : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<AudioManager>& t);

    // ---- authored ----
    eng::ClipName DogBarkSnd, BirdkSnd, GetBurgarkSnd, FanceSnd, SlotMachinMoveSnd, WinCharacterSnd,
        ButtonClickSnd, GameOverSnd, ReviveSnd, GiftBtnSnd, NoMoneySnd, AddPowerupSnd, TntSnd,
        BrontazSnd;
    eng::Ref<eng::AudioSource> PlayerSoundSource;
    eng::Ref<eng::AudioSource> CameraSoundSource;
    std::vector<eng::Ref<eng::Image>> VoiceBTN, MusicBTN;
    eng::SpriteName VoiceBTNoffTexture, MusicBTNoffTexture;

    // ---- operations ----
    void onFirstFrame() override;  // start
    virtual void DogBark(float dist);
    virtual void Bird(float dist);
    virtual void GetBurgar();
    virtual void Fance();
    virtual void TNT();
    virtual void Brontaz();
    virtual eng::Routine SndOFF(int type);
    virtual void SlotMachinMove();
    virtual void WinCharacter();
    virtual void ButtonClick();
    virtual void GameOver();
    virtual void Revive();
    virtual void GiftBTN();
    virtual void NoMoney();
    virtual void AddPowerup();
    virtual void VoiceSet();
    virtual void MusicSet();
    virtual void RefreshAudio();

    // ---- read by tests ----
    bool birdGuard() const { return BirdSndOn; }
    bool dogGuard() const { return DogSndOn; }

    static constexpr float kMusicVolume = 0.3f;
    static constexpr float kHearingDistance = 11;

private:
    void shot(const eng::ClipName& clip, float volumeScale);
    static void showOn(std::vector<eng::Ref<eng::Image>>& images, const std::string& sprite);

    eng::AudioSource* audioS = nullptr;
    eng::Ref<eng::SceneObject> _player;
    bool BirdSndOn = false;
    bool DogSndOn = false;
    std::string VoiceBTNonTexture, MusicBTNonTexture;
};

}  // namespace game
