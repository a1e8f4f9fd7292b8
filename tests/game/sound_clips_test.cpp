// The game's sound clips: its clip table lists every clip the game plays, in sorted order as
// the sound system knows them, and makes each from its recipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/clip_table.h"

namespace {

TEST(SoundClips, TheTableListsEveryClipTheGamePlays) {
    const std::vector<std::string> names = eng::listClips(ROOFHOP_CONTENT_DIR);
    const std::set<std::string> have(names.begin(), names.end());
    for (const char* n :
         {"tap",    "bounce",   "die",  "burger",    "tnt",     "fence",   "bark",
          "bark2",  "bark3",    "bird", "button",    "nomoney", "powerup", "special",
          "revive", "gameover", "gift", "slot_tick", "win",     "achievement", "music"})
        EXPECT_TRUE(have.count(n)) << n;
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    auto audio = eng::AudioSystem::create(false, ROOFHOP_CONTENT_DIR);
    for (const std::string& n : names) EXPECT_TRUE(audio->hasClip(n)) << n;
}

}  // namespace
