#pragma once
// The achievement rules: every 3 s (the first time 5 s after the scene starts) the stored
// counters are judged against a fixed list of rules, and each rule that holds is reported to
// the social receiver (the object named "CBSocial") as a named message carrying the
// achievement's number. Nothing is remembered here: the receiver decides what is new.
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace game {

class AchievmentManager : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<AchievmentManager>& t);

    static constexpr float kFirstCheck = 5.0f;
    static constexpr float kCheckPeriod = 3.0f;
    static constexpr int32_t kTapStep = 101;  // taps that make one step of the tap achievements

    eng::Ref<eng::SceneObject> CBSocial;  // found by name at the start

    void onFirstFrame() override;  // the start step
    virtual void CheckAchievment();

    // Characters 1 to 33 owned (the rules' count; the premium 34-37 and the free 0 do not
    // count).
    static int ownedCharacters(const std::function<int32_t(std::string_view)>& stored);

    // How far a counted achievement (4 to 23) has come, by the counter its rule judges:
    // `have` of `goal` (the rule holds from `goal` on). goal 0: no such rule.
    struct Progress {
        int32_t have = 0, goal = 0;
    };
    static Progress progress(int achievement,
                             const std::function<int32_t(std::string_view)>& stored);
};

}  // namespace game
