/*
 * Walks the objects alive in the engine once and writes one line for each button or expected
 * message that has no operation to run. Buttons are judged by their own target, and other objects
 * by a table of the messages the game sends by name or tag. Both checks end in the same lookup of
 * operations registered by the components' types, so an operation that is not registered counts as
 * absent.
 */
#include "game/core/binding_check.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"

namespace game {

namespace {

// The named messages the game's code sends to objects it finds by name or by tag.
struct Receiver {
    bool byTag;
    const char* key;
    std::initializer_list<const char*> messages;
};

// A message missing from this table goes unchecked, so a new named send in the game needs an entry
// here too.
const Receiver kReceivers[] = {
    {false, "CBSocial",
     {"PostLeaderboardScore", "ShowLeaderboard", "ShowAchievement", "UnlockAchievement",
      "IncrementingAchievement"}},
    {false, "GameManager", {"OpenURL", "Restart", "VideoRevive", "VideoBurgar"}},
    {false, "SocialBoards", {"OpenLeaderboard", "OpenAchievements", "AchievementUnlocked"}},
    {false, "AudioManager", {"ButtonClick", "GameOver", "Revive", "Fance"}},
    {true, "FxManager", {"Bird1Fx", "Box"}},
};

bool hasOperation(const eng::SceneObject& o, std::string_view op) {
    // One component with the operation is enough; a component without type information is passed
    // over.
    for (const auto& c : o.components())
        if (const eng::TypeInfo* t = c->type(); t && t->findOp(op)) return true;
    return false;
}

}  // namespace

int checkBindings(eng::Engine& engine, const std::string& file, std::ostream& out) {
    int problems = 0;
    auto report = [&](const eng::SceneObject& o, const std::string& what) {
        out << file << ": " << o.path() << ": " << what << "\n";
        ++problems;
    };
    engine.forEachObject([&](eng::SceneObject& o) {
        for (const auto& c : o.components()) {
            const auto* b = dynamic_cast<const eng::Button*>(c.get());
            if (!b) continue;
            const std::string op = "'" + b->operation() + "'";
            // The missing target is ruled out before the last test dereferences it, and a button
            // gets one report at most.
            if (b->operation().empty())
                report(o, "button has no operation");
            else if (!b->target())
                report(o, "button sends " + op + " to no target object");
            else if (!hasOperation(*b->target(), b->operation()))
                report(o, "button sends " + op + " to " + b->target()->path() +
                              ", which has no such operation");
        }
        for (const Receiver& r : kReceivers) {
            // Entries are judged only against objects that exist, so a receiver absent from the
            // scene is not reported.
            if ((r.byTag ? o.tag() : o.name()) != r.key) continue;
            for (const char* m : r.messages)
                if (!hasOperation(o, m))
                    report(o, std::string("the game sends '") + m + "' to the object " +
                                  (r.byTag ? "tagged " : "named ") + r.key +
                                  ", which has no such operation");
        }
    });
    return problems;
}

}  // namespace game
