// The runner's report section "social": what the leaderboard and achievements panels show
// (open or not, the scores in their rows, the achievements lit), and the banner's text.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/report.h"
#include "engine/ui/text.h"
#include "game/menus/social_boards.h"

namespace game {
namespace {

// Yields an empty string when the row, its child or the text component is missing, so an
// incomplete row still gets an entry.
std::string label(eng::SceneObject* o, const char* child) {
    eng::SceneObject* c = o ? o->child(child) : nullptr;
    auto* t = c ? c->get<eng::Text>() : nullptr;
    return t ? t->text() : std::string();
}

nlohmann::json socialSection(eng::Engine& engine) {
    eng::SceneObject* o = engine.findByName("SocialBoards");
    SocialBoards* b = o ? o->get<SocialBoards>() : nullptr;
    // Without the panels in the scene, the section is a JSON null.
    if (!b) return nullptr;
    nlohmann::json board = nlohmann::json::array();
    // Hidden rows are skipped, so the array's length is the number of rows on show.
    for (auto& row : b->BoardRows)
        if (row && row->activeSelf()) board.push_back(label(row.get(), "Score"));
    nlohmann::json lit = nlohmann::json::array();
    for (size_t i = 0; i < b->AchievementRows.size(); ++i) {
        eng::SceneObject* row = b->AchievementRows[i].get();
        eng::SceneObject* on = row ? row->child("Lit") : nullptr;
        // Achievements are numbered from 1, so a lit row at index 0 is reported as 1.
        if (on && on->activeSelf()) lit.push_back(int(i) + 1);
    }
    eng::SceneObject* toast = b->Toast.get();
    // The page is reported from 1 as well, so index 0 reads as 1. The banner is null unless its
    // object is active, because its text may outlast the showing.
    return {{"leaderboard_open", b->leaderboardOpen()},
            {"achievements_open", b->achievementsOpen()},
            {"board", board},
            {"lit", lit},
            {"unlocked_text", b->UnlockedText ? b->UnlockedText->text() : std::string()},
            {"page", b->page() + 1},
            {"banner", toast && toast->activeSelf() && b->ToastText
                           ? nlohmann::json(b->ToastText->text())
                           : nlohmann::json(nullptr)}};
}

const bool registered = eng::ReportSections::add("social", socialSection);

}  // namespace
}  // namespace game
