// The sound controller: its one-shots and volumes, the guards of barks and bird cries, the
// two sound settings with their toggle images, and the music volume.
#include "game/audio/audio_manager.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/store/pref_store.h"
#include "engine/ui/image.h"

using game::AudioManager;

namespace {

// Each test builds an AudioRig, which stores the two settings, sets up the scene and runs one
// frame. The test then calls the controller directly or by operation name and reads back the log
// of played clips, the source volumes and the image sprites. Guard times pass only when frames or
// seconds is called, in steps of 1/60 s of engine time. Both settings live in the engine's prefs,
// so a toggle is checked there as well as on the sources and images it changes.
constexpr float kFrame = 1.0f / 60.0f;

// A sound controller with its own source, a hero with one, a music source, and two copies
// of each toggle image.
struct AudioRig {
    // The pointers below refer to objects made through this engine, so they are of use only while
    // the rig lives.
    eng::Engine engine;
    AudioManager* audio = nullptr;
    eng::SceneObject* hero = nullptr;
    eng::AudioSource* heroSource = nullptr;
    eng::AudioSource* music = nullptr;
    eng::AudioSource* own = nullptr;
    eng::Image* voice[2] = {};
    eng::Image* musicImg[2] = {};

    explicit AudioRig(int voiceSetting = 1, int musicSetting = 1) {
        // The settings go into the prefs before the controller exists, so a test can start with a
        // sound already off without toggling it first.
        engine.prefs().setInt("VoiceVolium", voiceSetting);
        engine.prefs().setInt("MusicVolium", musicSetting);
        hero = engine.create("Player");
        hero->setTag("Player");
        heroSource = hero->add<eng::AudioSource>();
        eng::SceneObject* cam = engine.create("Main Camera");
        music = cam->add<eng::AudioSource>();
        music->clip_.name = "music";
        music->loop_ = true;
        eng::SceneObject* o = engine.create("AudioManager");
        o->setTag("Audio");
        own = o->add<eng::AudioSource>();
        audio = o->add<AudioManager>();
        audio->DogBarkSnd.name = "bark";
        audio->BirdkSnd.name = "bird";
        audio->GetBurgarkSnd.name = "burger";
        audio->FanceSnd.name = "fence";
        audio->SlotMachinMoveSnd.name = "slot_tick";
        audio->WinCharacterSnd.name = "win";
        audio->ButtonClickSnd.name = "button";
        audio->GameOverSnd.name = "gameover";
        audio->ReviveSnd.name = "revive";
        audio->GiftBtnSnd.name = "gift";
        audio->NoMoneySnd.name = "nomoney";
        audio->AddPowerupSnd.name = "powerup";
        audio->TntSnd.name = "tnt";
        audio->BrontazSnd.name = "special";
        audio->PlayerSoundSource.reset(heroSource);
        audio->CameraSoundSource.reset(music);
        for (int i = 0; i < 2; ++i) {
            voice[i] = engine.create("Voice" + std::to_string(i))->add<eng::Image>();
            // The rig gives the controller only the "off" texture names, so the "on" sprite that
            // returns after a second toggle has to come from what is set on these images.
            voice[i]->setSprite("ui/voice_on");
            audio->VoiceBTN.emplace_back(voice[i]);
            musicImg[i] = engine.create("Music" + std::to_string(i))->add<eng::Image>();
            musicImg[i]->setSprite("ui/music_on");
            audio->MusicBTN.emplace_back(musicImg[i]);
        }
        audio->VoiceBTNoffTexture.name = "ui/voice_off";
        audio->MusicBTNoffTexture.name = "ui/music_off";
        // Tests read volumes and sprites straight after construction. This frame lets the
        // controller apply the stored settings first.
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    // Rounds to the nearest whole frame: 0.25 s gives int(15.5) = 15 frames. Without the 0.5, a
    // product that lands just under a whole number would lose a frame.
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    // Copies the matching records in the order they were played, so a result stays as it is when
    // more sounds follow.
    std::vector<eng::AudioSystem::Played> played(const std::string& clip) {
        std::vector<eng::AudioSystem::Played> out;
        for (auto& p : engine.audio().played())
            if (p.clip == clip) out.push_back(p);
        return out;
    }
};

TEST(AudioManager, OneShotsPlayOnTheControllersSourceAtTheirVolumes) {
    struct Case {
        const char* op;
        const char* clip;
        float volume;
    };
    const Case cases[] = {
        {"GetBurgar", "burger", 0.7f},
        {"Fance", "fence", 0.5f},
        {"TNT", "tnt", 0.35f},
        {"Brontaz", "special", 0.9f},
        {"SlotMachinMove", "slot_tick", 0.35f},
        {"WinCharacter", "win", 0.8f},
        {"ButtonClick", "button", 0.5f},
        {"GameOver", "gameover", 0.8f},
        {"Revive", "revive", 1.0f},
        {"GiftBTN", "gift", 0.9f},
        {"NoMoney", "nomoney", 0.6f},
        {"AddPowerup", "powerup", 0.7f},
    };
    AudioRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // The log is emptied for each case, so exactly one entry must remain and it must be this
        // operation's.
        rig.engine.audio().clearPlayed();
        // The operations are found by their text at run time, so renaming a method breaks this
        // table and not the build.
        rig.audio->object()->send(c.op);  // as the menus and hazards send them
        const auto& p = rig.engine.audio().played();
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].clip, c.clip);
        EXPECT_EQ(p[0].source, "AudioManager");
        // The logged volume takes in the volume of the source, as the test with the sound off
        // shows. Here the source is at 1, so the table's value arrives unchanged.
        EXPECT_FLOAT_EQ(p[0].volume, c.volume);
        EXPECT_FALSE(p[0].loop);
    }
}

TEST(AudioManager, BarksAndCriesHaveARandomVolumeInTheirRange) {
    AudioRig rig;
    for (int i = 0; i < 40; ++i) {
        rig.audio->DogBark(0);
        rig.audio->Bird(0);
        // A pause of 0.7 s is longer than both the 0.2 s bark guard and the 0.6 s cry guard, so
        // all 40 calls of each kind play. At 0.5 s some cries would be dropped and the count would
        // fail.
        rig.seconds(0.7);
    }
    const auto barks = rig.played("bark"), cries = rig.played("bird");
    ASSERT_EQ(barks.size(), 40u);
    ASSERT_EQ(cries.size(), 40u);
    // The start values lie outside the allowed range of 0.1 to 0.32, so the first bark replaces
    // both.
    float lo = 1, hi = 0;
    for (auto& p : barks) {
        EXPECT_GE(p.volume, 0.1f);
        EXPECT_LE(p.volume, 0.32f);
        lo = std::min(lo, p.volume);
        hi = std::max(hi, p.volume);
    }
    // Forty draws over a range 0.22 wide are almost certain to spread by more than 0.05, while a
    // fixed volume would give exactly 0.
    EXPECT_GT(hi - lo, 0.05f) << "the volume is drawn, not fixed";
    for (auto& p : cries) {
        EXPECT_GE(p.volume, 0.1f);
        EXPECT_LE(p.volume, 0.35f);
    }
}

TEST(AudioManager, OnlyAnimalsNearTheHeroAreHeard) {
    struct Case {
        float offset;
        bool heard;
    };
    // The limit itself is out of earshot: a distance of 10.9 is heard and 11 is not, on both
    // sides.
    const Case cases[] = {{10.9f, true}, {-10.9f, true}, {11, false},
                          {-11, false},  {0, true},      {30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // A new rig for each case keeps the guard of an earlier bark or cry from dropping this
        // one.
        AudioRig rig;
        // With the hero at x = 100, an offset of -10.9 calls with 89.1. That is heard only if the
        // distance is taken from the hero and not from the origin.
        rig.hero->transform().setPosition({100, 2, 0});
        rig.audio->DogBark(100 + c.offset);
        rig.audio->Bird(100 + c.offset);
        EXPECT_EQ(rig.played("bark").size(), c.heard ? 1u : 0u);
        EXPECT_EQ(rig.played("bird").size(), c.heard ? 1u : 0u);
        // An unheard call sets no guard.
        EXPECT_EQ(rig.audio->dogGuard(), c.heard);
    }
}

TEST(AudioManager, RepeatsInsideTheGuardIntervalAreDropped) {
    struct Case {
        bool dog;
        double gap;
        size_t plays;
    };
    // A bark guards 0.2 s, a cry 0.6 s.
    const Case cases[] = {{true, 0.1, 1}, {true, 0.25, 2}, {false, 0.5, 1}, {false, 0.65, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dog) + " " + std::to_string(c.gap));
        AudioRig rig;
        auto call = [&] { c.dog ? rig.audio->DogBark(1) : rig.audio->Bird(1); };
        call();
        // In frames, the bark cases wait 6 and 15 against a guard of 12, and the cry cases wait 30
        // and 39 against a guard of 36.
        rig.seconds(c.gap);
        call();
        EXPECT_EQ(rig.played(c.dog ? "bark" : "bird").size(), c.plays);
    }
}

TEST(AudioManager, GuardsStaySetWhileThePauseHoldsTheClock) {
    AudioRig rig;
    rig.audio->DogBark(0);
    rig.engine.clock().setTimeScale(0);
    // These 120 frames would be 2 s of running time, ten times the bark guard. The guard follows
    // the scaled clock, so it has not moved and the next bark is dropped.
    rig.frames(120);
    EXPECT_TRUE(rig.audio->dogGuard());
    rig.audio->DogBark(0);
    EXPECT_EQ(rig.played("bark").size(), 1u);
    rig.engine.clock().setTimeScale(1);
    // Once the clock runs again, 15 frames are enough to use up the 0.2 s that were held.
    rig.seconds(0.25);
    EXPECT_FALSE(rig.audio->dogGuard());
}

TEST(AudioManager, MusicPlaysAt0_3WhenOnAndIsSilentWhenOff) {
    // The 5 checks that an unusual non-zero setting plays at the same 0.3 as 1 does.
    for (int setting : {1, 0, 5}) {
        SCOPED_TRACE(setting);
        AudioRig rig(1, setting);
        EXPECT_FLOAT_EQ(rig.music->volume(), setting != 0 ? 0.3f : 0.0f);
        // The sound setting does not touch the music.
        EXPECT_FLOAT_EQ(rig.own->volume(), 1);
    }
}

TEST(AudioManager, SoundOffSilencesTheControllerAndTheHero) {
    AudioRig rig(0, 1);
    EXPECT_FLOAT_EQ(rig.own->volume(), 0);
    EXPECT_FLOAT_EQ(rig.heroSource->volume(), 0);
    EXPECT_FLOAT_EQ(rig.music->volume(), 0.3f);
    rig.audio->ButtonClick();
    // The click is still logged, at volume 0: turning the sound off mutes the source and does not
    // skip the call.
    ASSERT_EQ(rig.played("button").size(), 1u);
    EXPECT_FLOAT_EQ(rig.played("button")[0].volume, 0);
    // The images show "off" from the start.
    EXPECT_EQ(rig.voice[0]->sprite(), "ui/voice_off");
    EXPECT_EQ(rig.voice[1]->sprite(), "ui/voice_off");
    EXPECT_EQ(rig.musicImg[0]->sprite(), "ui/music_on");
}

TEST(AudioManager, TogglesRoundTripTheSettingAndTheirImages) {
    AudioRig rig;
    // Both settings start at 1. After each toggle the stored value, the volumes and both copies of
    // the image must agree, while the images of the other setting stay as they were.
    rig.audio->object()->send("VoiceSet");
    EXPECT_EQ(rig.engine.prefs().getInt("VoiceVolium"), 0);
    EXPECT_FLOAT_EQ(rig.own->volume(), 0);
    EXPECT_FLOAT_EQ(rig.heroSource->volume(), 0);
    for (auto* img : rig.voice) EXPECT_EQ(img->sprite(), "ui/voice_off");
    for (auto* img : rig.musicImg) EXPECT_EQ(img->sprite(), "ui/music_on");
    rig.audio->object()->send("VoiceSet");
    EXPECT_EQ(rig.engine.prefs().getInt("VoiceVolium"), 1);
    EXPECT_FLOAT_EQ(rig.own->volume(), 1);
    for (auto* img : rig.voice) EXPECT_EQ(img->sprite(), "ui/voice_on");

    rig.audio->object()->send("MusicSet");
    EXPECT_EQ(rig.engine.prefs().getInt("MusicVolium"), 0);
    EXPECT_FLOAT_EQ(rig.music->volume(), 0);
    for (auto* img : rig.musicImg) EXPECT_EQ(img->sprite(), "ui/music_off");
    EXPECT_FLOAT_EQ(rig.own->volume(), 1) << "music does not touch the sounds";
    rig.audio->object()->send("MusicSet");
    EXPECT_EQ(rig.engine.prefs().getInt("MusicVolium"), 1);
    // Switching the music back on returns its source to 0.3 and not to full volume.
    EXPECT_FLOAT_EQ(rig.music->volume(), 0.3f);
    for (auto* img : rig.musicImg) EXPECT_EQ(img->sprite(), "ui/music_on");
}

TEST(AudioManager, AnOddStoredSettingTogglesToOff) {
    AudioRig rig(3, 1);
    // A stored 3 counts as on, so the toggle writes 0. Code that compared with exactly 1 would
    // take 3 for off and write 1 instead.
    rig.audio->VoiceSet();
    EXPECT_EQ(rig.engine.prefs().getInt("VoiceVolium"), 0);
}

}  // namespace
