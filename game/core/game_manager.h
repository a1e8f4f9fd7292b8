#pragma once
// The state of the current run (class-level, shared by the whole game) and the commands the
// buttons of the game scene trigger.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "game/core/game_data_manager.h"

namespace game {

class MyPlayer;
class MenuManager;

class GameManager : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<GameManager>& t);

    // ---- run state ----
    static inline int32_t Score = 0;
    static inline int32_t Stage = 0;
    static inline bool Enable = false;
    static inline bool InMenu = false;
    static inline int32_t ReviveNumber = 0;
    static inline bool Night = false;
    static inline bool Noon = false;
    static inline bool InGameOver = false;
    static inline int32_t ReviveVideo = 0;
    static inline int32_t InPlayBurger = 0;
    static void ResetRunState();

    // ---- authored ----
    eng::Ref<MyPlayer> Player;
    eng::Ref<MenuManager> MenuManager_;
    std::string AndroidRateURL;
    std::string iOSRateURL;
    std::string EarnGameURL;  // the store page of another game

    // ---- operations ----
    void onFirstFrame() override;  // the creation step
    void onFrame() override;
    virtual void GameStart();
    virtual eng::Routine SceneDeactive();
    virtual void VideoRevive();
    virtual void VideoBurgar();
    virtual void Pause();
    virtual void Resume();
    virtual void Restart();
    virtual void GameOver();
    virtual void Revive();
    virtual void OpenURL(int type);
    virtual void Share();
    virtual void SetTurbo();
    virtual void SetShield();
    virtual void WatchVideo();
    virtual void WatchVideoBurgar();
    virtual void ShowLeaderboard();
    virtual void ShowAchivment();
    void EarnGame();

    bool playButtonLocked() const { return PlayBtnDisable; }

private:
    void sendToSocial(const char* message);
    bool PlayBtnDisable = false;
    std::unique_ptr<GameDataManager> DataManager;
};

// Stage number for a score: 0 for 0-49, 1 for 50-99 ... 6 from 300 on.
constexpr int32_t stageForScore(int32_t score) { return score < 350 ? score / 50 : 6; }

}  // namespace game
