/*
 * Runs the hero from hanging at the start, through the flight, to death and a possible revive.
 * Setup finds the components and holds the body weightless until GameStart turns gravity and the
 * frame step on. From then on the frame step keeps the score, answers taps and bounces a turbo
 * flight, while the contact handlers collect pickups or start Die. Shield, turbo and jet are
 * routines that run beside the frame step and share the flags Shield, Turbo and Jet, and a new one
 * is refused while one of these is set. Die clears Direction and stops the body; Revive undoes
 * both and starts Hurt for a short protected spell.
 */
#include "game/player/my_player.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/store/pref_store.h"
#include "game/audio/audio_manager.h"
#include "game/core/game_manager.h"
#include "game/core/stored_keys.h"
#include "game/world/map_generator.h"

namespace game {

namespace {
// Shield, turbo and Hurt move the hero to the protected layer and put him back on the hero layer
// when they end, so a new routine that changes the layer must restore it too.
constexpr int kHeroLayer = 11;
constexpr int kProtectedLayer = 12;
constexpr int kTurboSurfaceLayer = 10;
}  // namespace

void MyPlayer::describe(eng::TypeBuilder<MyPlayer>& t) {
    t.field("Velocity", &MyPlayer::Velocity);
    t.field("DirectionVelocity", &MyPlayer::DirectionVelocity);
    t.field("DirectionForce", &MyPlayer::DirectionForce);
    t.field("Map", &MyPlayer::Map);
    t.field("CharacterSprite", &MyPlayer::CharacterSprite);
    t.field("CharactersTexture", &MyPlayer::CharactersTexture);
    // The registered name has no trailing underscore although the member does, so renaming the
    // member must leave the string alone.
    t.field("GameManager", &MyPlayer::GameManager_);
    t.field("FxManager", &MyPlayer::FxManager);
    t.field("TapSnd", &MyPlayer::TapSnd);
    t.field("BunceSnd", &MyPlayer::BunceSnd);
    t.field("DieSnd", &MyPlayer::DieSnd);
    t.field("JetEffect", &MyPlayer::JetEffect);
    t.field("ShieldEffect", &MyPlayer::ShieldEffect);
    t.field("Magnet", &MyPlayer::Magnet);
    t.field("KillTrigger", &MyPlayer::KillTrigger);
    t.field("KillTriggerSmall", &MyPlayer::KillTriggerSmall);
    t.field("KillTriggerRiveve", &MyPlayer::KillTriggerRiveve);
    t.field("PowerTrail", &MyPlayer::PowerTrail);
    t.field("PowerText", &MyPlayer::PowerText);
    t.op("SetMagnet", &MyPlayer::SetMagnet);
    t.op("CharacterSelect", &MyPlayer::CharacterSelect);
    t.op("PowerTextBird", &MyPlayer::PowerTextBird);
    t.op("GameStart", &MyPlayer::GameStart);
    t.op("JetStart", &MyPlayer::JetStart);
    t.op("ShieldStart", &MyPlayer::ShieldStart);
    t.op("TurboStart", &MyPlayer::TurboStart);
    t.op("BurgerText", &MyPlayer::BurgerText);
    t.op("Revive", &MyPlayer::Revive);
    t.op("BoxForce", &MyPlayer::BoxForce);
    t.op("Hurt", &MyPlayer::Hurt);
    t.op("Die", &MyPlayer::Die);
}
ROOFHOP_COMPONENT(MyPlayer);

// ---- tables -------------------------------------------------------------------------------

float MyPlayer::shieldTime(int level) {
    // Seconds by upgrade level 0 to 4, so level 2 gives 9. A level outside the table gives 0
    // instead of reading past its end.
    static constexpr float kTimes[] = {6, 7.5f, 9, 10.2f, 11.4f};
    return level >= 0 && level <= 4 ? kTimes[level] : 0;
}

float MyPlayer::turboTime(int level) {
    static constexpr float kTimes[] = {3, 4.5f, 6, 7.1f, 8.2f};
    return level >= 0 && level <= 4 ? kTimes[level] : 0;
}

// Returns false and leaves scale untouched for a level outside 0 to 4, so SetMagnet then keeps the
// zone's present size.
bool MyPlayer::magnetScale(int level, float& scale) {
    static constexpr float kScales[] = {1.1f, 1.5f, 1.9f, 2.3f, 2.7f};
    if (level < 0 || level > 4) return false;
    scale = kScales[level];
    return true;
}

// Selections from 30 up earn double: a big burger gives 6 for selection 29 and 12 for selection
// 30, a small one 2 and 4.
int MyPlayer::burgersFor(bool big, int playerSelect) {
    const int n = big ? 6 : 2;
    return playerSelect >= 30 ? n * 2 : n;
}

// ---- helpers ------------------------------------------------------------------------------

void MyPlayer::play(const char* state) {
    if (animator) animator->play(state);
}

void MyPlayer::playSound(const eng::ClipName& clip, float volume) {
    if (audioS && !clip.empty()) audioS->playOneShot(clip, volume);
}

void MyPlayer::sendFx(const char* message, eng::Vec3 pos) {
    if (FxManager) FxManager->send(message, pos);
}

eng::Collider2D* MyPlayer::ownCollider() const { return object()->get<eng::Collider2D>(); }

// ---- creation and the start of a run ------------------------------------------------------

void MyPlayer::onFirstFrame() {
    // The contact and power-up code uses this manager without a null test, so it has to exist
    // before the first pickup.
    DataManager = std::make_unique<GameDataManager>();
    if (eng::SceneObject* audio = engine().findByTag("Audio"))
        AudioManager_ = audio->get<AudioManager>();
    audioS = object()->get<eng::AudioSource>();
    Direction = 1;
    isDead = false;
    Turbo = false;
    BirdTextTime = engine().time() + 30;
    Body = object()->get<eng::RigidBody2D>();
    // The authored gravity is saved before it is set to 0 below. Read any later, it would be 0,
    // and GameStart would leave the hero floating.
    GravityS = Body ? Body->gravityScale() : 1;
    const eng::Vec3 e = transform().localEuler();
    transform().setLocalEuler({e.x, 180, e.z});
    if (Body) Body->setGravityScale(0);
    animator = object()->get<eng::Animator>();
    play("Hanging");
    CharacterSelect();
    SetMagnet();
}

// A stored selection that is negative or past the end of the list keeps the present sprite. The
// hanging pose starts either way.
void MyPlayer::CharacterSelect() {
    const int n = GameDataManager::GetData(keys::kPlayerSelect);
    if (CharacterSprite && n >= 0 && n < int(CharactersTexture.size()))
        CharacterSprite->setSprite(CharactersTexture[n].name);
    play("Hanging");
}

// This only switches the magnet on; with none owned it leaves the object as it is.
void MyPlayer::SetMagnet() {
    if (GameDataManager::GetData(keys::kMagnetNumber) <= 0 || !Magnet) return;
    Magnet->setActive(true);
    float s = 0;
    if (magnetScale(GameDataManager::GetData(keys::kMagnetUpgrade), s))
        Magnet->transform().setLocalScale({s, s, s});
}

// Enable is what lets onFrame run, so score and taps begin after this short wait. FirsPos is the
// zero mark of the score and is taken here, where the flight really begins.
eng::Routine MyPlayer::GameStart() {
    co_await eng::Wait(0.2f);
    GameManager::Enable = true;
    if (Body) Body->setGravityScale(GravityS);
    Direction = 1;
    FirsPos = transform().position().x;
    if (Body) Body->setAngularVelocity(-175);
    play("Idle");
}

// ---- the frame ----------------------------------------------------------------------------

void MyPlayer::turboBounce(float factor) {
    // A positive factor throws the hero up and a negative one down: onFrame passes 2.9 at the
    // lower limit and -2.9 at the upper. Body is not tested here, so the caller must have done so.
    Body->setVelocityY(Velocity * factor);
    Body->setVelocityX(DirectionVelocity * float(Direction) * 1.6f);
    sendFx("CircleFx", transform().position() + eng::Vec3{0, 0, 0.1f});
    playSound(BunceSnd, 0.5f);
    // For 0.05 seconds no further bounce starts from onFrame. Without this pause the hero, still
    // beyond the limit in the next frame, would be bounced again and again.
    TurboCicleTime = engine().time() + 0.05;
    Body->setAngularVelocity(-675);
    play("Turn");
}

void MyPlayer::onFrame() {
    if (isDead || !GameManager::Enable || !Body) return;
    const eng::Vec3 pos = transform().position();

    // The score is the furthest distance flown, in units of three.
    const float d = (pos.x - FirsPos) / 3.0f;
    // The score only rises, so being thrown back costs nothing. Starting at x 2 and reaching x
    // 25.7 gives d 7.9 and a score of 7; the next point comes at x 26.
    if (d > float(GameManager::Score)) GameManager::Score = int32_t(std::trunc(d));

    if (Turbo) {
        // The two limits cannot both fire in one frame, because the first bounce moves
        // TurboCicleTime ahead of the clock before the second test reads it.
        if (pos.y < -1.7f && TurboCicleTime < engine().time()) turboBounce(2.9f);
        if (transform().position().y > 3.5f && TurboCicleTime < engine().time())
            turboBounce(-2.9f);
    }

    if (Jet && JetEffect) {
        eng::Vec3 e = JetEffect->transform().localEuler();
        // Scaled by frame time, unlike the drift below: at 60 frames a second the flame turns
        // about 117 degrees a frame.
        e.z += -7000.0f * engine().deltaTime();
        JetEffect->transform().setLocalEuler(e);
    }

    // Taps do nothing in a menu or during turbo, where the bounces steer the hero.
    if (engine().input().primaryPressedThisFrame() && !GameManager::InMenu && !Turbo) {
        const float y = transform().position().y;
        bool setVertical = true;
        // The push weakens near the top to keep the hero on screen: full below 3.8, under a third
        // up to 4.2 (a Velocity of 6.8 gives 2), and none above. A tap up there changes no speed
        // at all if the jet is on, yet it still flaps, sounds and counts.
        if (y < 3.8f)
            Body->setVelocityY(Velocity);
        else if (y < 4.2f)
            Body->setVelocityY(Velocity / 3.4f);
        else
            setVertical = false;
        // At 4.2 and above the forward speed is left alone as well. During a jet flight JetStart
        // sets it each frame, so a tap must not slow it to the normal pace.
        if (setVertical && !Jet) Body->setVelocityX(DirectionVelocity * float(Direction));
        play("Flapp");
        playSound(TapSnd, 0.3f);
        addToStored(keys::kTap, 1);
    }

    // Drift: a fixed step per frame, not scaled by time.
    const float vx = Body->velocity().x;
    // The drift stops near 0.5, so it never brings the hero to rest by itself. Slowing from 1.5
    // takes about 50 frames.
    if (Direction > 0 && vx > 0.5f) Body->setVelocityX(vx - 0.02f);
    if (Direction < 0 && vx < -0.5f) Body->setVelocityX(vx + 0.02f);
}

// ---- contacts -----------------------------------------------------------------------------

void MyPlayer::onTriggerEnter(const eng::Contact& c) {
    if (isDead) return;
    const std::string& tag = c.otherTag;
    eng::SceneObject* other = c.otherObject;
    if (tag == "DeadZone") {
        // A zone is switched off at its first touch, so it cannot start a second death when the
        // hero is revived near it.
        c.other->setEnabled(false);
        startRoutine(Die());
    }
    if (tag == "Obstacle") startRoutine(Die());
    if (tag == "Pass") {
        // Switched off so that one passage asks the map for just one new piece.
        c.other->setEnabled(false);
        if (Map) Map->Generate();
    }
    if (tag == "Burgar" || tag == "BurgarBig") {
        const bool big = tag == "BurgarBig";
        sendFx("GetBurgarFx", other->transform().position() + eng::Vec3{0, 0, 0.5f});
        if (AudioManager_) AudioManager_->GetBurgar();
        // The purse and the stored tally count differently. A big burger with selection 30 pays 12
        // but adds 3 to the tally, a small one with selection 0 pays 2 and adds 1; the character's
        // doubling never reaches the tally.
        const int n = burgersFor(big, GameDataManager::GetData(keys::kPlayerSelect));
        DataManager->GiveBurgar(n);
        GameManager::InPlayBurger += n;
        // Destroyed only after its position has been used for the effect.
        engine().destroy(other);
        addToStored(keys::kEarnBurger, big ? 3 : 1);
        if (big) addToStored(keys::kEarnDoubleBurger, 1);
    }
    // The pickup is used up even if another power is running, in which case JetStart returns at
    // once and no flight follows.
    if (tag == "Jet") {
        if (AudioManager_) AudioManager_->GetBurgar();
        sendFx("CircleFx", other->transform().position() + eng::Vec3{0, 0, 1});
        c.other->setEnabled(false);
        if (Map) Map->SetJet();
        startRoutine(JetStart());
        engine().destroy(other);
    }
    if (tag == "SkyChanger") {
        c.other->setEnabled(false);
        if (Map) startRoutine(Map->SkyChange());
    }
}

void MyPlayer::onCollisionEnter(const eng::Contact& c) {
    if (isDead || !Body) return;
    const std::string& tag = c.otherTag;
    if (tag == "Obstacle") startRoutine(Die());
    if (tag == "TNT") {
        // The effect needs the position of the box, so it is sent before the box is destroyed.
        sendFx("TNTExplod", c.otherObject->transform().position());
        if (AudioManager_) AudioManager_->TNT();
        startRoutine(Die());
        engine().destroy(c.otherObject);
    }
    if (tag == "Fance") startRoutine(Die());
    if (tag == "Ground") {
        // The ground does not kill: it throws the hero forward and up. With a DirectionForce of 2
        // he leaves at 3.4 across and 6.5 up.
        Direction = 1;
        Body->setVelocityX(DirectionForce * 1.7f);
        Body->setVelocityY(DirectionForce * 3.25f);
        Body->setAngularVelocity(-375);
        play("Turn");
        playSound(BunceSnd, 0.5f);
    }
    // Comes after the ground case on purpose of order: where both apply, the turbo speeds are set
    // last and win. It sets the same 0.05 second pause as turboBounce, so onFrame does not bounce
    // him again at once.
    if (Turbo && c.otherLayer == kTurboSurfaceLayer) {
        Body->setVelocityY(Velocity * 2.9f);
        Body->setVelocityX(DirectionVelocity * float(Direction) * 1.6f);
        playSound(BunceSnd, 0.5f);
        Body->setAngularVelocity(-675);
        play("Turn");
        TurboCicleTime = engine().time() + 0.05;
    }
}

// ---- power-ups ----------------------------------------------------------------------------

eng::Routine MyPlayer::ShieldStart(int type) {
    // The refusal comes before anything is spent, so a press during another power costs no shield.
    if (Turbo || Shield || Jet) co_return;
    Shield = true;
    if (KillTriggerSmall) KillTriggerSmall->setEnabled(true);
    // Type 0 takes one from the stored shields, never going below zero; other types leave the
    // stock alone.
    if (type == 0 && GameDataManager::GetData(keys::kShieldNumber) > 0)
        DataManager->SetData(keys::kShieldNumber,
                             GameDataManager::GetData(keys::kShieldNumber) - 1);
    addToStored(keys::kUseShield, 1);
    if (ShieldEffect) {
        ShieldEffect->setColor({1, 1, 1, 1});
        ShieldEffect->setEnabled(true);
    }
    object()->setLayer(kProtectedLayer);
    const int level = GameDataManager::GetData(keys::kShieldUpgrade);
    // The full-colour part lasts by level, then two red seconds warn of the end. Level 0 protects
    // for 6 + 2 seconds, plus the 0.2 below; a level outside the table gets only the last two
    // parts.
    if (level >= 0 && level <= 4) co_await eng::Wait(shieldTime(level));
    if (ShieldEffect) ShieldEffect->setColor({1, 0, 0, 1});
    co_await eng::Wait(2.0f);
    // The shield is over whatever layer a revive in the meantime left the hero on: a flag
    // left set would refuse every later shield, turbo and jet of the run.
    Shield = false;
    if (KillTrigger) KillTrigger->setEnabled(true);
    if (KillTriggerSmall) KillTriggerSmall->setEnabled(false);
    // The hero stays on the protected layer while KillTrigger is on, and goes back to the hero
    // layer only after it is off.
    co_await eng::Wait(0.2f);
    if (KillTrigger) KillTrigger->setEnabled(false);
    if (ShieldEffect) ShieldEffect->setEnabled(false);
    object()->setLayer(kHeroLayer);
}

eng::Routine MyPlayer::TurboStart(int type) {
    if (Turbo || Shield || Jet) co_return;
    // Set before the first wait, since onFrame reads it to ignore taps and to bounce the hero
    // between its two height limits.
    Turbo = true;
    if (KillTriggerSmall) KillTriggerSmall->setEnabled(true);
    sendFx("CircleFx", transform().position() + eng::Vec3{0, 0, 0.1f});
    if (type == 0 && GameDataManager::GetData(keys::kTurboNumber) > 0)
        DataManager->SetData(keys::kTurboNumber, GameDataManager::GetData(keys::kTurboNumber) - 1);
    addToStored(keys::kUseTurbo, 1);
    if (PowerTrail) {
        PowerTrail->transform().setPosition(transform().position());
        PowerTrail->setActive(true);
    }
    object()->setLayer(kProtectedLayer);
    if (Body) {
        Body->setVelocityY(Velocity * 5);
        Body->setVelocityX(DirectionVelocity * float(Direction));
    }
    const int level = GameDataManager::GetData(keys::kTurboUpgrade);
    // Level 3 keeps the turbo for 7.1 seconds; a level outside the table ends it without a wait.
    if (level >= 0 && level <= 4) co_await eng::Wait(turboTime(level));
    Turbo = false;
    if (Body) {
        // Back to the speeds of an ordinary tap, so the last strong bounce does not carry on once
        // the player steers again.
        Body->setVelocityY(Velocity);
        Body->setVelocityX(DirectionVelocity * float(Direction));
    }
    sendFx("CircleFx", transform().position() + eng::Vec3{0, 0, 0.1f});
    if (KillTrigger) KillTrigger->setEnabled(true);
    if (KillTriggerSmall) KillTriggerSmall->setEnabled(false);
    co_await eng::Wait(0.2f);
    object()->setLayer(kHeroLayer);
    if (KillTrigger) KillTrigger->setEnabled(false);
    if (PowerTrail) PowerTrail->setActive(false);
}

eng::Routine MyPlayer::JetStart() {
    if (Turbo || Shield || Jet) co_return;
    Jet = true;
    if (Body) {
        Body->setVelocityY(0);
        Body->setVelocityX(DirectionVelocity * float(Direction) * 2.8f);
    }
    eng::SpriteRenderer* flame = JetEffect ? JetEffect->get<eng::SpriteRenderer>() : nullptr;
    if (flame) flame->setEnabled(true);
    // The flight ends by distance, not time: begun at x 10, it lasts until x 65, worth about 18
    // points.
    const float endMark = transform().position().x + 55;
    if (PowerTrail) {
        PowerTrail->transform().setPosition(transform().position());
        PowerTrail->setActive(true);
    }
    // The speed is set anew each pass, which cancels the drift in onFrame. Height is left to the
    // upward force and to taps. Nothing here tests for death; while Direction is 0 the loop asks
    // for no forward speed.
    while (transform().position().x < endMark) {
        if (Body) {
            Body->setVelocityX(DirectionVelocity * float(Direction) * 2.3f);
            Body->addForce({0, 30});
        }
        co_await eng::NextFrame();
    }
    Jet = false;
    if (Body) Body->setGravityScale(GravityS);
    if (flame) flame->setEnabled(false);
    if (Body) {
        Body->setVelocityX(DirectionVelocity * float(Direction) * 2);
        Body->setAngularVelocity(-175);
    }
    play("Flapp");
    if (PowerTrail) PowerTrail->setActive(false);
}

eng::Routine MyPlayer::PowerTextBird() {
    // The first text can come 30 seconds after setup, later ones at least 50 seconds apart plus a
    // random part of up to 30. A call that comes too early does nothing and leaves the timer as it
    // is.
    if (engine().time() <= BirdTextTime || PowerText.size() < 2 || !ShieldEffect) co_return;
    BirdTextTime = engine().time() + 50 + engine().random().rangeInt(0, 30);
    const eng::Vec3 p = transform().position();
    eng::SceneObject* text = engine().instantiate(PowerText[1], {p.x - 3, p.y, -1},
                                                  ShieldEffect->object());
    // Held as a reference because the text may be gone when the wait ends. After 2.5 seconds it is
    // released from the shield object it was attached to.
    eng::Ref<eng::SceneObject> ref(text);
    co_await eng::Wait(2.5f);
    if (ref) ref->setParent(nullptr, true);
}

eng::Routine MyPlayer::BurgerText() {
    // Needs only the first entry of PowerText, while PowerTextBird needs two. It has no timer, so
    // each call shows a text.
    if (PowerText.empty() || !ShieldEffect) co_return;
    const eng::Vec3 p = transform().position();
    eng::SceneObject* text = engine().instantiate(PowerText[0], {p.x + 3, p.y, -1},
                                                  ShieldEffect->object());
    eng::Ref<eng::SceneObject> ref(text);
    co_await eng::Wait(2.5f);
    if (ref) ref->setParent(nullptr, true);
}

// ---- death and revive ---------------------------------------------------------------------

eng::Routine MyPlayer::Die() {
    // Set first, as it stops the frame step, further contacts and a waiting BoxForce. The game
    // over is reported straight away; only the last effect waits half a second.
    isDead = true;
    Direction = 0;
    play("Die");
    playSound(DieSnd, 0.7f);
    if (Body) {
        Body->setKinematic(true);
        Body->setSimulated(false);
    }
    if (eng::Collider2D* col = ownCollider()) col->setEnabled(false);
    if (ShieldEffect) ShieldEffect->setEnabled(false);
    if (PowerTrail) PowerTrail->setActive(false);
    if (GameManager_) GameManager_->GameOver();
    co_await eng::Wait(0.5f);
    sendFx("BlimboDie", transform().position());
}

eng::Routine MyPlayer::Revive() {
    co_await eng::Wait(0.4f);
    startRoutine(Hurt());
    // Direction must be 1 again before the speeds are set below, because Die left it at 0 and the
    // hero would get no forward speed.
    Direction = 1;
    isDead = false;
    if (AudioManager_) AudioManager_->Revive();
    const eng::Vec3 p = transform().position();
    // A hero who died low would come back under the play area, so anything below -2.6 is lifted to
    // 0: y -3 becomes 0, y -2 stays. He keeps his x, and so his score.
    if (p.y < -2.6f) transform().setPosition({p.x, 0, p.z});
    if (Body) {
        Body->setKinematic(false);
        Body->setSimulated(true);
    }
    if (eng::Collider2D* col = ownCollider()) col->setEnabled(true);
    play("Flapp");
    if (Body) {
        Body->setVelocityY(Velocity);
        Body->setVelocityX(DirectionVelocity * float(Direction));
        Body->setAngularVelocity(-175);
    }
}

// Covers the first 0.2 seconds after a revive. It ends on the hero layer whatever layer he was on
// before.
eng::Routine MyPlayer::Hurt() {
    object()->setLayer(kProtectedLayer);
    if (KillTriggerRiveve) KillTriggerRiveve->setEnabled(true);
    co_await eng::Wait(0.2f);
    if (KillTriggerRiveve) KillTriggerRiveve->setEnabled(false);
    object()->setLayer(kHeroLayer);
}

eng::Routine MyPlayer::BoxForce() {
    co_await eng::Wait(0.1f);
    // Tested after the wait, since the hero may have died in that tenth of a second and a dead
    // body must not be thrown.
    if (isDead || !Body) co_return;
    Body->setVelocity({4.7f, 6.5f});
    Body->setAngularVelocity(-375);
    play("BoxTurn");
}

}  // namespace game
