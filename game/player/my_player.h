/*
 * Declares the hero and the state other code reads from him. The flags isDead, Direction and Turbo
 * are static, so they can be read without a pointer to him, and onFirstFrame resets them. The
 * routines span several frames and leave early when their conditions fail. Shield and jet stay
 * private behind accessors, and the table functions are static, so they need no hero.
 */
#pragma once
// The hero: flight under taps, the score, every contact rule, the power-ups, death and
// revive.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/game_data_manager.h"

namespace eng {
class Animator;
}

namespace game {

class MapGenerator;
class GameManager;
class AudioManager;

class MyPlayer : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<MyPlayer>& t);

    // ---- hero flags, shared by the whole game ----
    static inline bool isDead = false;
    // Multiplies the horizontal speeds: 1 flies toward larger x, 0 is set by Die, and Revive
    // returns it to 1.
    static inline int32_t Direction = 1;
    static inline bool Turbo = false;

    // ---- authored ----
    float Velocity = 6;
    float DirectionVelocity = 3.2f;
    float DirectionForce = 2;
    eng::Ref<MapGenerator> Map;
    eng::Ref<eng::SpriteRenderer> CharacterSprite;
    std::vector<eng::SpriteName> CharactersTexture;
    // The underscore keeps the member apart from the class, whose static members the hero's code
    // reaches by that name. It is registered without it.
    eng::Ref<GameManager> GameManager_;
    eng::Ref<eng::SceneObject> FxManager;
    eng::ClipName TapSnd, BunceSnd, DieSnd;
    eng::Ref<eng::SceneObject> JetEffect;
    eng::Ref<eng::SpriteRenderer> ShieldEffect;
    eng::Ref<eng::SceneObject> Magnet;
    eng::Ref<eng::Collider2D> KillTrigger, KillTriggerSmall, KillTriggerRiveve;
    eng::Ref<eng::SceneObject> PowerTrail;
    std::vector<eng::TemplateRef> PowerText;

    // ---- operations ----
    void onFirstFrame() override;  // the creation step
    virtual void SetMagnet();
    virtual void CharacterSelect();
    virtual eng::Routine PowerTextBird();
    virtual eng::Routine GameStart();
    void onFrame() override;
    virtual eng::Routine JetStart();
    virtual eng::Routine ShieldStart(int type);
    virtual eng::Routine TurboStart(int type);
    void onTriggerEnter(const eng::Contact& c) override;
    virtual eng::Routine BurgerText();
    void onCollisionEnter(const eng::Contact& c) override;
    virtual eng::Routine Revive();
    virtual eng::Routine BoxForce();
    virtual eng::Routine Hurt();
    virtual eng::Routine Die();

    // ---- read by tests, the report and companions ----
    bool shieldOn() const { return Shield; }
    bool jetOn() const { return Jet; }
    float firstPos() const { return FirsPos; }
    // Null before the first frame, and afterwards too if the object has no rigid body.
    eng::RigidBody2D* body() const { return Body; }

    static float shieldTime(int level);
    static float turboTime(int level);
    // Writes scale only when it returns true.
    static bool magnetScale(int level, float& scale);
    static int burgersFor(bool big, int playerSelect);

private:
    void turboBounce(float factor);
    void play(const char* state);
    void playSound(const eng::ClipName& clip, float volume);
    void sendFx(const char* message, eng::Vec3 pos);
    eng::Collider2D* ownCollider() const;

    // The authored gravity scale, kept because onFirstFrame sets the body's own to 0.
    float GravityS = 1;
    eng::Animator* animator = nullptr;
    // The x at which the run started; the score is counted from it.
    float FirsPos = 0;
    eng::RigidBody2D* Body = nullptr;
    std::unique_ptr<GameDataManager> DataManager;
    eng::AudioSource* audioS = nullptr;
    AudioManager* AudioManager_ = nullptr;
    bool Shield = false;
    bool Jet = false;
    // An engine time, not a duration: turbo bounces in onFrame wait until it has passed.
    double TurboCicleTime = 0;
    double BirdTextTime = 0;
};

}  // namespace game
