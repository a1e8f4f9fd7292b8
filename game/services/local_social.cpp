/*
 * Plays the part of an online social service on the device itself: scores and achievements go into
 * the preference store, and panels in the scene are told by message. The provider keeps no record
 * of its own; its writing calls build a short-lived LocalSocialRecord over the engine's
 * preferences, and an unlock message goes out only when that record reports a fresh unlock. The
 * record checks stored values as it reads them, so its writes start from values already brought
 * into range.
 */
#include "game/services/local_social.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"
#include "game/core/stored_keys.h"

namespace game {

namespace {

std::string key(std::string_view prefix, int n) {
    return std::string(prefix) + std::to_string(n);
}

// Slot 0 of the achievement numbering stays unused, so numbers run from 1 to kAchievementCount
// inclusive.
bool validAchievement(int number) { return number >= 1 && number <= kAchievementCount; }

}  // namespace

// The table is built on the first call and shared afterwards, so the returned reference stays
// valid for later callers.
const SocialIds& socialIds() {
    static const SocialIds ids = [] {
        SocialIds s;
        s.leaderboard = "leaderboard_high_score";
        const char* labels[24] = {
            "",
            "achievement_tap_beginner",   "achievement_tap_advance",
            "achievement_tap_master",     "achievement_play_10",
            "achievement_play_50",        "achievement_play_250",
            "achievement_play_500",       "achievement_50_score",
            "achievement_150_score",      "achievement_250_score",
            "achievement_500_score",      "achievement_ninja",
            "achievement_shield",         "achievement_turbo",
            "achievement_unlock_3",       "achievement_unlock_10",
            "achievement_unlock_20",      "achievement_100_burger",
            "achievement_500_burger",     "achievement_5000_burger",
            "achievement_magnet",         "achievement_breaking_box",
            "achievement_double_burger",
        };
        // Starts at 1, leaving achievements[0] empty so that an achievement's number is its index.
        for (int i = 1; i <= kAchievementCount; ++i) s.achievements[i] = labels[i];
        return s;
    }();
    return ids;
}

// ---- the stored record ----------------------------------------------------------------------

int LocalSocialRecord::stepsNeeded(int number) {
    // One step is one check that found 101 taps or more.
    switch (number) {
        case 1: return 3;
        case 2: return 20;
        case 3: return 100;
        default: return 0;
    }
}

// The range check comes first, so an unknown number never reaches the store. Only a stored 1
// counts; another value reads as locked.
bool LocalSocialRecord::unlocked(int number) const {
    return validAchievement(number) &&
           prefs_.getInt(key(keys::kSocialAchievementPrefix, number)) == 1;
}

int LocalSocialRecord::steps(int number) const {
    const int need = stepsNeeded(number);
    if (need == 0) return 0;
    // The store may hold anything, so the value is forced into range: for achievement 2 a stored
    // 500 reads as 20 and a stored -4 as 0.
    return std::clamp<int32_t>(prefs_.getInt(key(keys::kSocialStepsPrefix, number)), 0, need);
}

int LocalSocialRecord::unlockedCount() const {
    int n = 0;
    for (int i = 1; i <= kAchievementCount; ++i) n += unlocked(i) ? 1 : 0;
    return n;
}

// Rebuilds the board from its slots: empty or negative scores are skipped, a repeated score keeps
// its first row and that row's time, and the rest is sorted. The result can therefore be shorter
// than kBoardSize even when later slots are filled.
std::vector<BoardEntry> LocalSocialRecord::board() const {
    std::vector<BoardEntry> out;
    for (int k = 0; k < kBoardSize; ++k) {
        const int32_t score = prefs_.getInt(key(keys::kSocialBestPrefix, k));
        if (score <= 0) continue;
        if (std::any_of(out.begin(), out.end(), [&](const BoardEntry& e) { return e.score == score; }))
            continue;
        out.push_back({score, prefs_.getString(key(keys::kSocialBestTimePrefix, k))});
    }
    // Rows edited out of order still show best first.
    std::stable_sort(out.begin(), out.end(),
                     [](const BoardEntry& a, const BoardEntry& b) { return a.score > b.score; });
    return out;
}

bool LocalSocialRecord::unlock(int number) {
    if (!validAchievement(number) || unlocked(number)) return false;
    prefs_.setInt(key(keys::kSocialAchievementPrefix, number), 1);
    return true;
}

// Progress is written before the unlock is tried, so a record whose steps are full but whose
// unlock mark is missing is completed by the next positive add.
bool LocalSocialRecord::addSteps(int number, int add) {
    const int need = stepsNeeded(number);
    if (need == 0 || add <= 0 || unlocked(number)) return false;
    // Capping the add first keeps the sum from overflowing on a huge argument. For achievement 1
    // (3 steps) with 2 made, adding 1000 gives min(3, 2 + 3) = 3.
    const int now = std::min(need, steps(number) + std::min(add, need));
    prefs_.setInt(key(keys::kSocialStepsPrefix, number), now);
    return now >= need && unlock(number);
}

// Works on the checked board rather than the raw slots, then writes the whole board back, which
// also repairs gaps and duplicates. A score already present is refused and keeps its earlier time.
bool LocalSocialRecord::post(int32_t score, const std::string& when) {
    if (score <= 0) return false;
    std::vector<BoardEntry> rows = board();
    if (std::any_of(rows.begin(), rows.end(), [&](const BoardEntry& e) { return e.score == score; }))
        return false;
    // Finds the first lower row, which the new score pushes down. With 50, 30, 10 stored, a 40
    // lands before the 30; a 5 finds none and is appended if there is room.
    auto at = std::find_if(rows.begin(), rows.end(),
                           [&](const BoardEntry& e) { return e.score < score; });
    if (at == rows.end() && rows.size() >= size_t(kBoardSize)) return false;
    rows.insert(at, {score, when});
    // Inserting into a full board makes eleven rows; the cut drops the last, which is the lowest.
    if (rows.size() > size_t(kBoardSize)) rows.resize(kBoardSize);
    for (int k = 0; k < kBoardSize; ++k) {
        const std::string scoreKey = key(keys::kSocialBestPrefix, k),
                          timeKey = key(keys::kSocialBestTimePrefix, k);
        if (k < int(rows.size())) {
            prefs_.setInt(scoreKey, rows[k].score);
            prefs_.setString(timeKey, rows[k].when);
        } else if (prefs_.has(scoreKey) || prefs_.has(timeKey)) {
            // Rows past the end (broken ones left out) are emptied, not left to come back.
            prefs_.setInt(scoreKey, 0);
            prefs_.setString(timeKey, "");
        }
    }
    return true;
}

// ---- the provider ---------------------------------------------------------------------------

void LocalSocial::postScore(int32_t score) {
    LocalSocialRecord(engine_.prefs()).post(score, eng::platform::formatTime(eng::platform::now()));
}

void LocalSocial::unlockAchievement(int number) {
    // The message depends on unlock() returning true, so asking again for the same achievement
    // stays silent.
    if (LocalSocialRecord(engine_.prefs()).unlock(number)) tellBoards("AchievementUnlocked", number);
}

void LocalSocial::incrementAchievement(int number, int steps) {
    if (LocalSocialRecord(engine_.prefs()).addSteps(number, steps))
        tellBoards("AchievementUnlocked", number);
}

void LocalSocial::showLeaderboard() { tellBoards("OpenLeaderboard"); }

void LocalSocial::showAchievements() { tellBoards("OpenAchievements"); }

void LocalSocial::tellBoards(const char* message, int arg) {
    // The panels live in the game scene; outside it there is nothing to show.
    if (eng::SceneObject* boards = engine_.findByName("SocialBoards")) boards->send(message, arg);
}

}  // namespace game
