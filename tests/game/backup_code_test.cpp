// Backups of the player's progress: every progress value survives a back up and a restore
// into a cleared store, nothing else of the store moves, and a backup that is damaged, cut,
// oversized, of another version, out of range or a deflate bomb is refused with one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "game/backup/backup_code.h"
#include "game/backup/progress.h"
#include "game/backup/progress_keys.h"
#include "game/core/stored_keys.h"
#include "support/backup_codes.h"

namespace {

using game::backup::Kind;
using game::backup::Progress;
using Value = eng::PrefStore::Value;
namespace fs = std::filesystem;

// A value the game makes for the key, different for every key and never a new player's.
Value filled(const game::backup::ProgressKey& k, int index) {
    // A time is built from parts that each stay in range for any index: months run 1 to 12, and
    // days stop at 28 so that the date exists in February too. Index 30 gives 7/3/2026 at 6:30:07.
    if (k.kind == Kind::Time) {
        eng::platform::LocalTime t{2026, 1 + index % 12, 1 + index % 28, index % 24, index % 60, 7};
        return eng::platform::formatTime(t);
    }
    // The width is taken in 64 bits because hi minus lo can pass the 32-bit limit. It must not be
    // zero, as the next step divides by it, so a number key needs hi above lo.
    const int64_t span = int64_t(k.hi) - k.lo;
    // The remainder is 0 to span - 1, so the result runs from lo + 1 to hi and is never lo itself.
    // With lo 0 and hi 4, index 0 gives 13 % 4 = 1 and so the value 2; with lo 0 and hi 1 the
    // value is 1 for every index.
    return int32_t(k.lo + 1 + (index * 7919 + 13) % span);
}

// The index is the key's position in progressKeys(), with no clock or random source, so two stores
// filled this way hold equal progress and can be compared.
void fillAll(eng::PrefStore& store) {
    int i = 0;
    for (const auto& k : game::backup::progressKeys()) {
        // The kind of value decides the setter: a variant holding an int32_t is stored as a
        // number, and anything else must be a string, or std::get would throw.
        const Value v = filled(k, i++);
        if (const auto* n = std::get_if<int32_t>(&v))
            store.setInt(k.key, *n);
        else
            store.setString(k.key, std::get<std::string>(v));
    }
}

// Keeps the entries whose key progressKey() recognises. The result is a sorted map, so comparing
// two stores does not depend on the order in which all() lists them.
std::map<std::string, Value> progressOf(const eng::PrefStore& store) {
    std::map<std::string, Value> out;
    for (auto& [key, value] : store.all())
        if (game::backup::progressKey(key)) out[key] = value;
    return out;
}

// The complement of progressOf: together the two split the store, so a change to any key shows up
// in one of them.
std::map<std::string, Value> othersOf(const eng::PrefStore& store) {
    std::map<std::string, Value> out;
    for (auto& [key, value] : store.all())
        if (!game::backup::progressKey(key)) out[key] = value;
    return out;
}

// The time of making is fixed rather than read from the clock, so a test can compare it after
// decoding.
std::string backupOf(const eng::PrefStore& store) {
    return game::backup::encode(game::backup::capture(store, "1/3/2027 4:10:05 AM"));
}

TEST(BackupCode, EveryProgressValueComesBackAfterTheStoreIsCleared) {
    auto original = eng::PrefStore::open("");
    fillAll(*original);
    // Two values that are not progress, chosen to differ from the fresh store below: music is 0
    // here and 1 there, and the country is not set there at all. If the backup carried either one,
    // othersOf would change.
    original->setInt(game::keys::kMusicVolium, 0);
    original->setInt(game::keys::kCountryName, 7);
    const std::string code = backupOf(*original);
    EXPECT_LT(code.size(), 2500u) << "a full backup stays small enough to paste";

    // Cleared: a new player's store on another device, with settings of its own.
    auto fresh = eng::PrefStore::open("");
    fresh->setInt(game::keys::kGameOpen, 1);
    fresh->setInt(game::keys::kMusicVolium, 1);
    fresh->setInt(game::keys::kHideGhosts, 1);
    const auto othersBefore = othersOf(*fresh);

    // Blanks and line ends around the code stand for what a paste drags along; decode has to
    // ignore them.
    const game::backup::Decoded d = game::backup::decode("  \n" + code + "\r\n");
    // An ASSERT, since the lines below dereference d.progress and must not run when decoding
    // failed.
    ASSERT_TRUE(d.progress) << d.error;
    EXPECT_EQ(d.progress->made, "1/3/2027 4:10:05 AM");
    game::backup::restore(*d.progress, *fresh);

    EXPECT_EQ(progressOf(*fresh), progressOf(*original));
    // Equality alone would also hold if both stores lacked the same key, so the count demands that
    // every progress key is present.
    EXPECT_EQ(progressOf(*fresh).size(), game::backup::progressKeys().size());
    EXPECT_EQ(othersOf(*fresh), othersBefore) << "settings and the country are the device's own";
}

TEST(BackupCode, RestoreReplacesOtherProgressAndIsOneTransaction) {
    // The backup holds a little; the store holds more, all of which the restore replaces.
    auto small = eng::PrefStore::open("");
    small->setInt(game::keys::kBalance, 1240);
    small->setInt(game::keys::character(4), 1);
    small->setInt(game::keys::kBestScore, 116);
    const game::backup::Decoded d = game::backup::decode(backupOf(*small));
    ASSERT_TRUE(d.progress) << d.error;

    // The process id keeps test runs at the same time out of each other's directory, and the
    // removal clears what an earlier run with the same id left.
    const fs::path dir = fs::temp_directory_path() / ("backup_tx_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        auto store = eng::PrefStore::open((dir / "prefs.sqlite3").string());
        fillAll(*store);
        store->setInt(game::keys::kVoiceVolium, 1);
        // Read after the filling, so the difference counts the commits of the restore alone.
        // Exactly one means that an interruption leaves either the old progress or the restored
        // one, never a mix.
        const long commitsBefore = store->commits();
        game::backup::restore(*d.progress, *store);
        EXPECT_EQ(store->commits(), commitsBefore + 1);
        EXPECT_EQ(progressOf(*store).at(std::string(game::keys::kBalance)), Value(1240));
        // Every progress key outside the three in the backup must have lost its filled value. A
        // key the restore erased is not listed and passes; one that is still there must hold 0 or
        // the new player's time.
        for (const auto& [key, value] : progressOf(*store)) {
            if (key == game::keys::kBalance || key == game::keys::character(4) ||
                key == game::keys::kBestScore)
                continue;
            // A new player's: no gift time is the start-up's first-run one.
            const std::string fresh = game::backup::progressKey(key)->newPlayersTime;
            EXPECT_TRUE(value == Value(0) || value == Value(fresh)) << key;
        }
        EXPECT_EQ(store->getInt(game::keys::kVoiceVolium), 1);
    }
    // And on the disk, after the store is closed and opened again: what the same restore
    // leaves in a store that never held more.
    auto reopened = eng::PrefStore::open((dir / "prefs.sqlite3").string());
    auto expected = eng::PrefStore::open("");
    // fillAll writes the same values each time, so this store enters the restore with the same
    // progress as the one on disk did.
    fillAll(*expected);
    game::backup::restore(*d.progress, *expected);
    EXPECT_EQ(progressOf(*reopened), progressOf(*expected));
    fs::remove_all(dir);
}

using backup_codes::codeOfBody;

TEST(BackupCode, HostileBackupsAreRefusedWithOneLineNamingTheFault) {
    auto store = eng::PrefStore::open("");
    fillAll(*store);
    const std::string good = backupOf(*store);
    // The unaltered code has to decode first; otherwise the refusals of its altered copies below
    // would prove nothing.
    ASSERT_TRUE(game::backup::decode(good).progress);

    std::string flipped = good;
    // The replacement always differs from the character it replaces and is still a letter the code
    // may hold, so the refusal must come from the damage and not from the alphabet.
    char& c = flipped[flipped.size() / 2];
    c = c == 'A' ? 'B' : 'A';
    // A correct opening for the packed text. Cases that start with it fail because of the line
    // added after it, not because of the first lines.
    const std::string header = "roofhop backup\nmade 1/3/2027 4:10:05 AM\n";

    // The field says is a fragment the error must contain, so each input has to be refused for its
    // own reason and not just refused.
    struct Case {
        const char* what;
        std::string code;
        const char* says;
    };
    // Some edges: the stray character follows 30 kept ones, so its position counted from 1 is 31.
    // 4294967296 is 2 to the power 32, which would become an acceptable 0 if it were cut to 32
    // bits. The two cases passing false to codeOfBody bring their own check line or none.
    const std::vector<Case> cases = {
        {"a flipped character", flipped, "damaged"},
        {"truncated by 1", good.substr(0, good.size() - 1), "cut short"},
        {"truncated by 2", good.substr(0, good.size() - 2), "cut short"},
        {"truncated by 3", good.substr(0, good.size() - 3), "cut short"},
        {"truncated by half", good.substr(0, good.size() / 2), "cut short"},
        {"10 MB", std::string(10 << 20, 'A'), "too large"},
        {"another version", "roofhop-backup-2." + good.substr(good.find('.') + 1),
         "another version of the game (backup version 2"},
        {"no version", "roofhop-backup-x.eNo", "no version"},
        {"not a backup", "hello there", "not a backup of this game"},
        {"empty", " \n ", "empty"},
        {"a character outside the alphabet", good.substr(0, 30) + "=" + good.substr(31),
         "a character no backup holds, at position 31"},
        {"an upgrade of 9", codeOfBody(header + "ShieldUpgrade 9\n"),
         "ShieldUpgrade is 9, outside the 0 to 4"},
        {"a character past the last", codeOfBody(header + "PlayerSelect 38\n"), "PlayerSelect is 38"},
        {"an owned flag of 2", codeOfBody(header + "ch_zuv_5 2\n"), "ch_zuv_5 is 2"},
        {"more steps than the achievement has", codeOfBody(header + "social_steps_1 4\n"),
         "social_steps_1 is 4, outside the 0 to 3"},
        {"negative burgers", codeOfBody(header + "currency_burgar -5\n"), "currency_burgar is -5"},
        {"a number past 32 bits", codeOfBody(header + "BestScore 4294967296\n"),
         "not a whole number"},
        {"a gift time that is no time", codeOfBody(header + "LastTimePlayed 13/40/2027 x\n"),
         "LastTimePlayed is \"13/40/2027 x\", not a time"},
        {"a setting, not progress", codeOfBody(header + "MusicVolium 1\n"),
         "\"MusicVolium\", which is no progress"},
        {"a value given twice", codeOfBody(header + "BestScore 5\nBestScore 6\n"), "twice"},
        {"a wrong check", codeOfBody(header + "BestScore 5\ncheck 00000000\n", false),
         "check does not match"},
        {"no check", codeOfBody(header + "BestScore 5\n", false), "check is missing"},
        {"another game's text", codeOfBody("some other game\nBestScore 5\n"), "its first line"},
        {"a deflate bomb", codeOfBody(header + std::string(8 << 20, ' ')),
         "unpacks to more than 64 KB"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const game::backup::Decoded d = game::backup::decode(k.code);
        EXPECT_FALSE(d.progress);
        // rfind with start position 0 can only match at the very beginning, so this tests for the
        // prefix.
        EXPECT_EQ(d.error.rfind("backup: ", 0), 0u) << d.error;
        EXPECT_NE(d.error.find(k.says), std::string::npos) << d.error;
        EXPECT_EQ(d.error.find('\n'), std::string::npos) << "one line";
        // The bound holds for every input, including the 10 MB one, so a message may not quote the
        // input at full length.
        EXPECT_LT(d.error.size(), 160u) << d.error;
    }
    // Over 8 million spaces pack into fewer than 20,000 characters, so a limit on the length of
    // the code does not catch this case; the limit has to apply while unpacking.
    EXPECT_LT(codeOfBody(header + std::string(8 << 20, ' ')).size(), 20000u)
        << "the bomb is small packed";
}

TEST(BackupCode, ValuesTheGameDoesNotMakeAreNotBackedUp) {
    // A store broken by hand: the backup takes what the game reads, and is itself readable.
    auto store = eng::PrefStore::open("");
    store->setInt(game::keys::kBalance, 30);
    // Three kinds of unusable value: a number outside its range of 0 to 4, text that is no time,
    // and text where a number belongs. capture leaves each out, so only the balance remains.
    store->setInt(game::keys::kShieldUpgrade, 9);
    store->setString(game::keys::kLastTimePlayed, "yesterday");
    store->setString(game::keys::kPlayerSelect, "twelve");
    const Progress p = game::backup::capture(*store);
    ASSERT_EQ(p.values.size(), 1u);
    EXPECT_EQ(p.number(game::keys::kBalance), 30);
    const game::backup::Decoded d = game::backup::decode(game::backup::encode(p));
    ASSERT_TRUE(d.progress) << d.error;
    EXPECT_EQ(*d.progress, p);
}

TEST(BackupCode, SummaryCountsBurgersCharactersAndTheBest) {
    // Each case goes through a store and capture, so the summary is built from captured progress,
    // as it would be for a real backup.
    struct Case {
        std::vector<std::pair<std::string, int32_t>> values;
        const char* says;
    };
    // One character counts without any stored flag, so an empty store says 1 and six owned flags
    // say 7. The other cases cover the singular burger, the commas between thousands and the
    // largest 32-bit number.
    const std::vector<Case> cases = {
        {{}, "0 burgers, 1 character, best 0"},
        {{{"currency_burgar", 1}}, "1 burger, 1 character, best 0"},
        {{{"currency_burgar", 1240}, {"ch_zuv_1", 1}, {"ch_zuv_7", 1}, {"ch_zuv_12", 1},
          {"ch_zuv_20", 1}, {"ch_zuv_30", 1}, {"ch_zuv_37", 1}, {"BestScore", 116}},
         "1,240 burgers, 7 characters, best 116"},
        {{{"currency_burgar", 2147483647}, {"BestScore", 1000000}},
         "2,147,483,647 burgers, 1 character, best 1,000,000"},
    };
    for (const Case& k : cases) {
        auto store = eng::PrefStore::open("");
        for (const auto& [key, v] : k.values) store->setInt(key, v);
        EXPECT_EQ(game::backup::summary(game::backup::capture(*store)), k.says);
    }
}

TEST(BackupCode, EveryStoredKeyIsSaidToBeProgressOrNot) {
    // Each key named in the game's list of stored keys is in the table, and the progress
    // keys are exactly the table's progress entries and their families.
    std::ifstream in(std::string(ROOFHOP_CONTENT_DIR) + "/../game/core/stored_keys.h");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    // Finds constants whose name starts with k and whose literal follows on the same line; group 1
    // is the key. The raw string needs the delimiter re because the pattern itself contains a
    // parenthesis followed by a quote, which would end a plain one.
    const std::regex named(R"re(std::string_view k\w+ = "([^"]+)")re");
    int seen = 0;
    for (std::sregex_iterator it(source.begin(), source.end(), named), end; it != end; ++it) {
        const std::string key = (*it)[1];
        ++seen;
        const auto& table = game::backup::storedKeyTable();
        const bool listed = std::any_of(table.begin(), table.end(),
                                        [&](const auto& e) { return e.key == key; });
        EXPECT_TRUE(listed) << key << " is stored but not said to be progress or not";
    }
    // Without this floor the loop would pass silently if the declarations changed form and the
    // pattern matched nothing.
    EXPECT_GT(seen, 30);
    for (const auto& k : game::backup::progressKeys()) {
        const auto& table = game::backup::storedKeyTable();
        // The longest entry that names the key or its family decides.
        const game::backup::StoredKey* best = nullptr;
        // An entry matches by equality, or as a family when it ends in an underscore and only
        // digits follow: an entry social_steps_ would take social_steps_1 but not social_steps_x.
        // Should both a family and an exact entry match, the longer, exact one wins.
        for (const auto& e : table)
            if (k.key == e.key || (e.key.back() == '_' && k.key.rfind(e.key, 0) == 0 &&
                                   k.key.find_first_not_of("0123456789", e.key.size()) ==
                                       std::string::npos))
                if (!best || e.key.size() > best->key.size()) best = &e;
        ASSERT_TRUE(best) << k.key;
        EXPECT_TRUE(best->progress) << k.key;
    }
    // The opposite direction: a key the table calls no progress must not be found by
    // progressKey(), or a backup would carry it.
    for (const auto& e : game::backup::storedKeyTable())
        if (!e.progress) {
            EXPECT_FALSE(game::backup::progressKey(e.key)) << e.key;
        }
}

}  // namespace
