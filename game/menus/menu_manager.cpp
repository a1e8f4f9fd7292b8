#include "game/menus/menu_manager.h"

#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"

namespace game {

void MenuManager::describe(eng::TypeBuilder<MenuManager>& t) {
    t.field("MainMenuHolder", &MenuManager::MainMenuHolder);
    t.field("PlayMenu", &MenuManager::PlayMenu);
    t.field("PauseMenu", &MenuManager::PauseMenu);
    t.field("GameOverMenu", &MenuManager::GameOverMenu);
    t.op("MainMenuGoUp", &MenuManager::MainMenuGoUp);
    t.op("PlayMenuGoDown", &MenuManager::PlayMenuGoDown);
    t.op("ShowPuwerUps", &MenuManager::ShowPuwerUps);
    t.op("HidePuwerUps", &MenuManager::HidePuwerUps);
    t.op("Pause", &MenuManager::Pause);
    t.op("Resume", &MenuManager::Resume);
    t.op("Restart", &MenuManager::Restart);
    t.op("GameOver", &MenuManager::GameOver);
    t.op("Revive", &MenuManager::Revive);
}
ROOFHOP_COMPONENT(MenuManager);

void MenuManager::onFirstFrame() {
    if (eng::SceneObject* o = engine().findByName("LoadingText"))
        if (auto* t = o->get<eng::Text>()) LoadingText_ = t;
    setLoadingAlpha(0);
}

void MenuManager::setLoadingAlpha(float a) {
    if (!LoadingText_) return;
    eng::Color c = LoadingText_->color();
    c.a = a;
    LoadingText_->setColor(c);
}

void MenuManager::click() {
    if (eng::SceneObject* audio = engine().findByName("AudioManager")) audio->send("ButtonClick");
}

eng::Routine MenuManager::MainMenuGoUp() {
    if (MainMenuHolder) MainMenuHolder->setActive(false);
    co_return;
}

eng::Routine MenuManager::PlayMenuGoDown() {
    if (PlayMenu) PlayMenu->setActive(true);
    co_return;
}

void MenuManager::ShowPuwerUps() {}
void MenuManager::HidePuwerUps() {}

void MenuManager::Pause() {
    engine().clock().setTimeScale(0);
    GameManager::InMenu = true;
    if (PauseMenu) PauseMenu->setActive(true);
    click();
}

eng::Routine MenuManager::Resume() {
    engine().clock().setTimeScale(1);
    if (PauseMenu) PauseMenu->setActive(false);
    co_await eng::NextFrame();
    GameManager::InMenu = false;
    click();
}

eng::Routine MenuManager::Restart() {
    engine().clock().setTimeScale(1);
    setLoadingAlpha(1);
    click();
    co_await eng::Wait(0.5f);
    engine().loadScene(1);
}

eng::Routine MenuManager::GameOver() {
    GameManager::InGameOver = true;
    if (PlayMenu) PlayMenu->setActive(false);
    if (GameOverMenu) GameOverMenu->setActive(true);
    co_return;
}

eng::Routine MenuManager::Revive() {
    GameManager::InGameOver = false;
    if (GameOverMenu) GameOverMenu->setActive(false);
    if (PlayMenu) PlayMenu->setActive(true);
    co_return;
}

}  // namespace game
