#pragma once
// The menu flow: main menu, play menu, pause, restart and the game-over screen.
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace eng {
class Text;
}

namespace game {

class MenuManager : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<MenuManager>& t);
    void onFirstFrame() override;

    virtual eng::Routine MainMenuGoUp();
    virtual eng::Routine PlayMenuGoDown();
    virtual void ShowPuwerUps();
    virtual void HidePuwerUps();
    virtual void Pause();
    virtual eng::Routine Resume();
    virtual eng::Routine Restart();
    virtual eng::Routine GameOver();
    virtual eng::Routine Revive();

    // Authored.
    eng::Ref<eng::SceneObject> MainMenuHolder;
    eng::Ref<eng::SceneObject> PlayMenu;
    eng::Ref<eng::SceneObject> PauseMenu;
    eng::Ref<eng::SceneObject> GameOverMenu;

private:
    void click();
    void setLoadingAlpha(float a);
    eng::Ref<eng::Text> LoadingText_;
};

}  // namespace game
