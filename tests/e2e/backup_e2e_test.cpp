// BACK UP and RESTORE in the real game: the settings card's BACK UP writes a backup beside
// the store; after the store is lost the restore tab offers it by itself and REPLACE brings
// every value back (the device's own settings stay); KEEP MINE, also the keys' answer,
// changes nothing; a hostile backup file is refused on the tab with nothing changed; and the
// automatic backups of the last three launches rotate.
#include <gtest/gtest.h>

#include <map>

#include "game/backup/backup_files.h"
#include "support/backup_codes.h"
#include "support/game_buttons.h"
#include "tests/e2e/menus_e2e.h"

namespace {

using menus_e2e::at;
using menus_e2e::text;
using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kSettings = "Canvas/MainMenu/SettingsButton";
constexpr const char* kTabs = "Canvas/SettingMenu/Card/";

std::string press(double t, const std::string& path) { return at(t, e2e::press(path)); }
std::string tab(const std::string& rest) { return std::string(kTabs) + rest; }

// The progress of the tests: a little of every kind.
const std::vector<std::pair<std::string, json>> kProgress = {
    {"currency_burgar", 1240}, {"ch_zuv_3", 1},      {"ch_zuv_9", 1},
    {"PlayerSelect", 9},       {"BestScore", 116},    {"ShieldNumber", 4},
    {"TurboUpgrade", 2},       {"social_achievement_4", 1}, {"social_steps_2", 7},
    {"CharacterGift", 3},      {"LastTimePlayed", "5/30/2026 8:15:00 PM"},
};

std::vector<std::string> prefsOf(const std::vector<std::pair<std::string, json>>& values) {
    std::vector<std::string> out;
    for (const auto& [key, v] : values)
        out.push_back(key + "=" + (v.is_string() ? "\"" + v.get<std::string>() + "\"" : v.dump()));
    return out;
}

class E2EBackup : public menus_e2e::MenusTest {
protected:
    std::string store() const { return dir.file("prefs.sqlite3"); }
    json runOn(const std::string& name, const std::string& script, double seconds,
               std::vector<std::string> prefs = {}) {
        return run(name, script, seconds, prefs, 3, {"--prefs", store()});
    }
    // The store is lost: its file and the automatic backups go, the backups kept by hand stay.
    void loseStore() {
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("prefs", 0) == 0) fs::remove(entry.path());
        }
    }
    static void expectProgress(const json& report, bool restored) {
        for (const auto& [key, v] : kProgress) {
            if (restored) {
                EXPECT_EQ(report["prefs"].value(key, json()), v) << key;
            } else {
                const json got = report["prefs"].value(key, json());
                EXPECT_TRUE(got.is_null() || got == 0 || got == "10/10/2010 12:10:10 AM") << key << " " << got;
            }
        }
    }
};

TEST_F(E2EBackup, BackUpThenAfterALostStoreReplaceGivesEveryValueBack) {
    std::vector<std::string> prefs = prefsOf(kProgress);
    prefs.push_back("MusicVolium=0");
    const json backedUp = runOn("backup", press(2.6, kSettings) + press(3.2, tab("SettingTab/BackUpButton")),
                                3.8, prefs);
    EXPECT_EQ(text(backedUp, tab("BackupTab/Title")), "BACKED UP!");
    EXPECT_EQ(text(backedUp, tab("BackupTab/Summary")), "1,240 burgers\n3 characters, best 116");
    ASSERT_TRUE(fs::exists(dir.file("roofhop-backup.txt")));

    loseStore();
    // A new store of this device, with settings of its own.
    const std::vector<std::string> device = {"HideGhosts=1", "ReducedFlashing=1"};
    const json offered = runOn("offered", "", 4.0, device);
    EXPECT_EQ(offered["ui"]["top"], tab("RestoreTab"));
    EXPECT_EQ(text(offered, tab("RestoreTab/Title")), "WELCOME BACK!");
    EXPECT_EQ(text(offered, tab("RestoreTab/Holds")), "1,240 burgers\n3 characters, best 116");
    EXPECT_EQ(text(offered, tab("RestoreTab/Now")),
              "It replaces what you have now:\n0 burgers, 1 character, best 0");
    expectProgress(offered, false);

    loseStore();
    const json restored = runOn("restored", press(4.0, tab("RestoreTab/ReplaceButton")), 6.0,
                                device);
    expectProgress(restored, true);
    EXPECT_EQ(restored["prefs"]["HideGhosts"], 1) << "the device's settings stay";
    EXPECT_EQ(restored["prefs"]["ReducedFlashing"], 1);
    EXPECT_FALSE(restored["prefs"].contains("MusicVolium")) << "the backed-up switch is not restored";
    EXPECT_EQ(text(restored, "Canvas/RestoredNotice/Label"), "PROGRESS RESTORED");
}

TEST_F(E2EBackup, KeepMineAndTheKeysChangeNothing) {
    runOn("backup", press(2.6, kSettings) + press(3.2, tab("SettingTab/BackUpButton")), 3.6,
          prefsOf(kProgress));
    struct Case {
        const char* what;
        std::string script;
        const char* top;  // the screen on top at the end
    };
    // The offer comes up 2.9 s in (0.8 s on the main menu); the keys wait half a second on it.
    const std::vector<Case> cases = {
        {"KEEP MINE pressed", press(3.6, tab("RestoreTab/KeepButton")), "SettingTab"},
        {"Enter, the keys' answer", at(3.8, "key enter"), "SettingTab"},
        {"Space and Enter pressed as it comes up", at(2.95, "key space") + at(3.1, "key enter"),
         "RestoreTab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loseStore();
        const json r = runOn("keep", c.script, 5.0);
        EXPECT_EQ(r["ui"]["top"], tab(c.top));
        expectProgress(r, false);
    }
}

TEST_F(E2EBackup, RestoreFromTheSettingsCardShowsTheNewestBackupAndAsks) {
    runOn("backup", press(2.6, kSettings) + press(3.2, tab("SettingTab/BackUpButton")), 3.6,
          prefsOf(kProgress));
    loseStore();
    const std::string open = press(2.6, kSettings) + press(3.2, tab("SettingTab/RestoreButton"));
    // Some progress of its own: nothing offers itself, the card's RESTORE asks.
    const json asked = runOn("asked", open, 3.8, {"currency_burgar=12"});
    EXPECT_EQ(text(asked, tab("RestoreTab/Title")), "RESTORE?");
    EXPECT_EQ(text(asked, tab("RestoreTab/Now")),
              "It replaces what you have now:\n12 burgers, 1 character, best 0");
    EXPECT_TRUE(menus_e2e::shown(asked, tab("RestoreTab/ReplaceButton")));
    const json replaced = runOn("replaced", open + press(3.8, tab("RestoreTab/ReplaceButton")), 6.0);
    expectProgress(replaced, true);
}

using backup_codes::codeOfBody;

TEST_F(E2EBackup, AHostileBackupFileIsRefusedOnTheTabAndNothingChanges) {
    runOn("backup", press(2.6, kSettings) + press(3.2, tab("SettingTab/BackUpButton")), 3.6,
          prefsOf(kProgress));
    const std::string good = e2e::readFile(dir.file("roofhop-backup.txt"));
    std::string flipped = good;
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    const std::string head = "roofhop backup\n";
    struct Case {
        const char* what;
        std::string file;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a flipped character", flipped, "damaged"},
        {"truncated", good.substr(0, good.size() - 9), "cut short"},
        {"10 MB", std::string(10 << 20, 'A'), "too large"},
        {"another version", "roofhop-backup-7." + good.substr(good.find('.') + 1), "another version"},
        {"a value out of range", codeOfBody(head + "MagnetUpgrade 5\n"), "MagnetUpgrade is 5"},
        {"a deflate bomb", codeOfBody(head + std::string(4 << 20, '0')), "unpacks to more than"},
    };
    const std::vector<std::pair<std::string, json>> mine = {{"currency_burgar", 77}, {"BestScore", 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loseStore();
        e2e::writeFile(dir.file("roofhop-backup.txt"), c.file);
        const json r = runOn("hostile", press(2.6, kSettings) +
                                            press(3.2, tab("SettingTab/RestoreButton")) +
                                            press(3.8, tab("RestoreTab/ReplaceButton")),
                             4.4, prefsOf(mine));
        EXPECT_EQ(text(r, tab("RestoreTab/Title")), "CAN'T RESTORE");
        const std::string why = text(r, tab("RestoreTab/Why"));
        // One line for the player, broken to fit the card: compared as one, in small letters.
        auto flat = [](std::string t) {
            for (char& ch : t) ch = ch == '\n' ? ' ' : char(std::tolower(static_cast<unsigned char>(ch)));
            return t;
        };
        EXPECT_NE(flat(why).find(flat(c.says)), std::string::npos) << why;
        EXPECT_EQ(why.rfind("In roofhop-backup.txt:\n", 0), 0u) << why;
        EXPECT_FALSE(menus_e2e::shown(r, tab("RestoreTab/ReplaceButton")));
        EXPECT_EQ(r["prefs"]["currency_burgar"], 77);
        EXPECT_EQ(r["prefs"]["BestScore"], 9);
        EXPECT_FALSE(r["prefs"].contains("ch_zuv_3"));
    }
}

TEST_F(E2EBackup, TheLastThreeLaunchesAreKeptAndAnEmptyStorePushesNoneOut) {
    auto burgersIn = [&](int n) -> int {
        const std::string path = dir.file("prefs-backup-" + std::to_string(n) + ".txt");
        if (!fs::exists(path)) return -1;
        const game::backup::Decoded d = game::backup::readBackup(path);
        EXPECT_TRUE(d.progress) << d.error;
        return d.progress ? d.progress->number("currency_burgar") : -1;
    };
    for (int burgers : {10, 20, 30, 40}) runOn("launch", "", 0.1, {"currency_burgar=" + std::to_string(burgers)});
    EXPECT_EQ(burgersIn(1), 40);
    EXPECT_EQ(burgersIn(2), 30);
    EXPECT_EQ(burgersIn(3), 20);
    EXPECT_FALSE(fs::exists(dir.file("prefs-backup-4.txt")));
    // The same progress again: nothing moves.
    runOn("same", "", 0.1);
    EXPECT_EQ(burgersIn(2), 30);
    // A lost store: its launch keeps the three as they are.
    for (const char* end : {"", "-wal", "-shm"}) fs::remove(store() + end);
    runOn("empty", "", 0.1);
    runOn("empty", "", 0.1);
    EXPECT_EQ(burgersIn(1), 40);
    EXPECT_EQ(burgersIn(3), 20);
}

}  // namespace
