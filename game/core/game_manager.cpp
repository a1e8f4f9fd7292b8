/*
 * Holds the state of the current run and carries out the button commands of the game scene, mostly
 * by starting routines on the player and the menus. The run state is static, so it outlives any
 * one scene object and has to be reset when a new one starts; onFirstFrame does that, and also
 * creates the DataManager that the burger commands need. Either scene reference may be empty, in
 * which case its half of a command is skipped and the rest still runs. Revives come in two forms,
 * paid with burgers or granted by a video, and both start the same pair of routines.
 */
#include "game/core/game_manager.h"

#include "engine/ads/ad_service.h"
#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "game/core/stored_keys.h"
#include "game/menus/menu_manager.h"
#include "game/player/my_player.h"
#include "game/services/video_rewards.h"

namespace game {

// The strings are the names by which fields and operations are registered, so renaming a C++
// member is harmless while its string stays the same. The menu reference shows this: it is
// registered without its trailing underscore.
void GameManager::describe(eng::TypeBuilder<GameManager>& t) {
    t.field("Player", &GameManager::Player);
    t.field("MenuManager", &GameManager::MenuManager_);
    t.field("AndroidRateURL", &GameManager::AndroidRateURL);
    t.field("iOSRateURL", &GameManager::iOSRateURL);
    t.field("EarnGameURL", &GameManager::EarnGameURL);
    t.op("GameStart", &GameManager::GameStart);
    t.op("SceneDeactive", &GameManager::SceneDeactive);
    t.op("VideoRevive", &GameManager::VideoRevive);
    t.op("VideoBurgar", &GameManager::VideoBurgar);
    t.op("Pause", &GameManager::Pause);
    t.op("Resume", &GameManager::Resume);
    t.op("Restart", &GameManager::Restart);
    t.op("GameOver", &GameManager::GameOver);
    t.op("Revive", &GameManager::Revive);
    t.op("OpenURL", &GameManager::OpenURL);
    t.op("Share", &GameManager::Share);
    t.op("SetTurbo", &GameManager::SetTurbo);
    t.op("SetShield", &GameManager::SetShield);
    t.op("WatchVideo", &GameManager::WatchVideo);
    t.op("WatchVideoBurgar", &GameManager::WatchVideoBurgar);
    t.op("ShowLeaderboard", &GameManager::ShowLeaderboard);
    t.op("ShowAchivment", &GameManager::ShowAchivment);
    t.op("EarnGame", &GameManager::EarnGame);
}
ROOFHOP_COMPONENT(GameManager);

void GameManager::ResetRunState() {
    Score = 0;
    Stage = 0;
    Enable = false;
    InMenu = false;
    // The price of the first paid revive in a run. The static starts at 0, so this reset is what
    // gives it a usable value.
    ReviveNumber = 20;
    Night = false;
    Noon = false;
    InGameOver = false;
    ReviveVideo = 0;
    InPlayBurger = 0;
}

void GameManager::onFirstFrame() {
    ResetRunState();
    DataManager = std::make_unique<GameDataManager>();
    // A watched video's reward comes back to this object by name.
    installVideoRewards(engine());
}

// Stage is recomputed from Score on each frame, so a value written to it elsewhere lasts only
// until the next one. A score of 120 gives stage 2.
void GameManager::onFrame() { Stage = stageForScore(Score); }

void GameManager::GameStart() {
    // While the lock from SceneDeactive is up, a press is dropped whole, so a quick second tap
    // neither starts the routines again nor counts another game played.
    if (PlayBtnDisable) return;
    if (MenuManager_) MenuManager_->startRoutine(MenuManager_->MainMenuGoUp());
    if (Player) Player->startRoutine(Player->GameStart());
    if (MenuManager_) MenuManager_->startRoutine(MenuManager_->PlayMenuGoDown());
    startRoutine(SceneDeactive());
    addToStored(keys::kGamePlayed, 1);
}

eng::Routine GameManager::SceneDeactive() {
    PlayBtnDisable = true;
    co_await eng::Wait(1.6f);
    PlayBtnDisable = false;
}

// The free counterpart of Revive: the same two routines, but no burgers are taken and ReviveNumber
// keeps its price.
void GameManager::VideoRevive() {
    if (Player) Player->startRoutine(Player->Revive());
    if (MenuManager_) MenuManager_->startRoutine(MenuManager_->Revive());
}

void GameManager::VideoBurgar() { DataManager->GiveBurgar(50); }

void GameManager::Pause() {
    if (MenuManager_) MenuManager_->Pause();
}

void GameManager::Resume() {
    if (MenuManager_) MenuManager_->startRoutine(MenuManager_->Resume());
}

void GameManager::Restart() {
    if (MenuManager_) MenuManager_->startRoutine(MenuManager_->Restart());
}

void GameManager::GameOver() {
    if (MenuManager_) MenuManager_->startRoutine(MenuManager_->GameOver());
}

void GameManager::Revive() {
    if (DataManager->GetBurgar() < ReviveNumber) return;
    DataManager->TakeBurgar(ReviveNumber);
    // The price doubles with each paid revive in the run: 20, 40, 80. With 50 burgers the first
    // revive leaves 30, and the second is then refused because it costs 40.
    ReviveNumber *= 2;
    if (Player) Player->startRoutine(Player->Revive());
    if (MenuManager_) MenuManager_->startRoutine(MenuManager_->Revive());
}

void GameManager::OpenURL(int type) {
    if (type != 0) return;
    // The link of a setting (links.*), else the one authored in the scene.
    const eng::Settings& settings = engine().settings();
    // The platform picks the link; anything other than Android takes the iOS one.
    const bool android = eng::platform::kind() == eng::platform::Kind::Android;
    eng::platform::openLink(android ? settings.text("links.rate_android", AndroidRateURL)
                                    : settings.text("links.rate_ios", iOSRateURL));
}

void GameManager::Share() {}

void GameManager::SetTurbo() {
    // This only checks that at least one is in stock; the count is not reduced here.
    if (GameDataManager::GetData(keys::kTurboNumber) <= 0) return;
    if (Player) Player->startRoutine(Player->TurboStart(0));
    if (MenuManager_) MenuManager_->ShowPuwerUps();
}

void GameManager::SetShield() {
    if (GameDataManager::GetData(keys::kShieldNumber) <= 0) return;
    if (Player) Player->startRoutine(Player->ShieldStart(0));
    if (MenuManager_) MenuManager_->ShowPuwerUps();
}

void GameManager::WatchVideo() {
    // Counts requests, not videos watched to the end: it goes up before the outcome of the request
    // is known.
    ++ReviveVideo;
    engine().ads().requestRewardedVideo(engine(), 0);
}

void GameManager::WatchVideoBurgar() {
    engine().ads().requestRewardedVideo(engine(), 1);
}

void GameManager::sendToSocial(const char* message) {
    // The receiver is looked up for each message, so no reference can go stale, and without such
    // an object the message is dropped.
    if (eng::SceneObject* social = engine().findByName("CBSocial")) social->send(message);
}

void GameManager::ShowLeaderboard() { sendToSocial("ShowLeaderboard"); }
void GameManager::ShowAchivment() { sendToSocial("ShowAchievement"); }

void GameManager::EarnGame() {
    eng::platform::openLink(engine().settings().text("links.earn_game", EarnGameURL));
}

}  // namespace game
