// Shared runs, end to end: SHARE on the game-over panel gives the link of the run just
// played, which verifies to its score; a shared run opened in the game is verified before
// anything else, and BEAT IT flies its town with the player's own stock and the run as a
// ghost; hostile links are refused with one line and never crash.
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "app/options.h"
#include "app/script.h"
#include "app/session.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/core/replay.h"
#include "game/core/replay_start.h"
#include "game/share/base64url.h"
#include "game/share/packed_text.h"
#include "game/share/share_link.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/scripted_game.h"

namespace {

using e2e::runRoofhop;
using e2e::taps;
namespace fs = std::filesystem;


// The lines of a program's output that start with `prefix`.
std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

class E2EShare : public e2e::ScriptedGameTest {
protected:
    // The controls a script presses, by their place in the game scene.
    const std::string kShare = e2e::press("Canvas/GameOverMenu/FinalGroup/ShareButton");
    const std::string kBeatIt = e2e::press("Canvas/SharedRunCard/Card/BeatButton");

    // A run that dies and is shared from the final view: the link it printed.
    std::string sharedLink(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {
            "--headless", "--seconds", "15", "--seed", "21", "--record", file("played.replay"),
            "--input",
            script("3 " + kPlay + "\n" + taps(3.5, 7, 0.4) + "7.5 send Player Die\n14.5 " +
                   kShare + "\n")};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = runRoofhop(dir, args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Headless there is no clipboard: the link is said on the terminal only.
        const auto shared = linesStarting(r.out, "shared run (not copied): ");
        EXPECT_EQ(shared.size(), 1u) << r.out;
        return shared.empty() ? "" : shared[0].substr(shared[0].find(": ") + 2);
    }

};

TEST_F(E2EShare, TheSharedLinkIsTheRunJustPlayedAndVerifiesToItsScore) {
    const std::string link = sharedLink();
    ASSERT_FALSE(link.empty());
    // Made on the placeholder address (no share.base_url), a few hundred characters.
    EXPECT_EQ(link.rfind("https://roofhop.example/play/#run=1.", 0), 0u) << link;
    EXPECT_LT(link.size(), 2000u);
    const game::Replay played = game::loadReplay(file("played.replay"), ROOFHOP_VERSION);
    EXPECT_EQ(game::share::replayTextOf(link), game::formatReplay(played));
    const auto v = runRoofhop(dir, {"--verify", link});
    EXPECT_EQ(v.exitCode, 0) << v.out << v.err;
    EXPECT_EQ(v.out.rfind("shared link: verified: score " + std::to_string(played.score) + ",", 0),
              0u)
        << v.out;
    // The address is a setting.
    const std::string mine = sharedLink({"--setting", "share.base_url=https://mine.example/r/"});
    EXPECT_EQ(mine.rfind("https://mine.example/r/#run=1.", 0), 0u) << mine;
    EXPECT_EQ(mine.substr(mine.find('#')), link.substr(link.find('#')));
}

TEST_F(E2EShare, ASharedRunIsVerifiedThenBeatItFliesItsTownWithThePlayersOwnStock) {
    // The sharer had a character, burgers and shields of their own.
    const std::string link =
        sharedLink({"--pref", "ch_zuv_26=1", "--pref", "PlayerSelect=26", "--pref",
                    "currency_burgar=900", "--pref", "ShieldNumber=5"});
    const game::Replay shared =
        game::parseReplay(game::share::replayTextOf(link), "shared link", ROOFHOP_VERSION);
    ASSERT_FALSE(shared.start.empty());
    // The friend opens it: verified first, then BEAT IT, then play.
    const auto r = runRoofhop(
        dir, {"--headless", "--seconds", "14", "--open", link, "--pref", "TurboNumber=3",
              "--record", file("beat.replay"), "--report", file("beat.json"), "--input",
              script("4 " + kBeatIt + "\n7 " + kPlay + "\n" + taps(7.5, 13, 0.45))});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto said = linesStarting(r.out, "shared link: ");
    ASSERT_FALSE(said.empty()) << r.out;
    EXPECT_EQ(said[0].rfind("shared link: verified: score " + std::to_string(shared.score), 0),
              0u)
        << said[0];
    const game::Replay beat = game::loadReplay(file("beat.replay"), ROOFHOP_VERSION);
    EXPECT_EQ(beat.seed, shared.seed);
    EXPECT_FALSE(beat.daily);
    // The friend's own stock, not the sharer's.
    const game::replay_start::Values friendStart = {{"TurboNumber", 3}};
    EXPECT_EQ(beat.start, friendStart);
    const auto report = e2e::readReport(file("beat.json"));
    ASSERT_TRUE(report["ghost"].is_object()) << report.dump();
    EXPECT_NE(report["ghost"]["phase"], "waiting");
    // The sharer's character names the ghost, as the store lists it.
    const auto names = nlohmann::json::parse(
        e2e::readFile(fs::path(ROOFHOP_CONTENT_DIR) / "art" / "hero" / "names.json"));
    EXPECT_EQ(report["ghost"]["name"], names[26]);
    // No burgers of the sharer's: only those the friend's own run picked up.
    EXPECT_EQ(report["prefs"]["currency_burgar"], report["run"]["InPlayBurger"]);
}

TEST_F(E2EShare, TheCardTakesEnterForBeatItAndEscapeForClose) {
    const std::string link = sharedLink();
    const game::Replay shared =
        game::parseReplay(game::share::replayTextOf(link), "shared link", ROOFHOP_VERSION);
    for (const auto& [key, beats] : {std::pair{"enter", true}, std::pair{"escape", false}}) {
        SCOPED_TRACE(key);
        const auto r = runRoofhop(
            dir, {"--headless", "--seconds", "9", "--open", link, "--record", file("keyed.replay"),
                  "--report", file("keyed.json"), "--input",
                  script(std::string("4 key ") + key + "\n6 " + kPlay + "\n" + taps(6.5, 8.5, 0.45))});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const game::Replay run = game::loadReplay(file("keyed.replay"), ROOFHOP_VERSION);
        EXPECT_EQ(run.seed == shared.seed, beats);
        EXPECT_EQ(e2e::readReport(file("keyed.json"))["ghost"].is_object(), beats);
    }
}

TEST_F(E2EShare, APlayersRunEndedByAMessageIsAScriptsReplayThatCanBeShared) {
    // A player's session (no script, no autopilot) whose run a message starts and ends, as a
    // page's test hook does: its replay reads back, says a script drove it, and verifies.
    app::RunnerOptions o;
    o.headless = true;
    app::Session session(o, /*realAudio=*/false, "");
    auto frames = [&](double seconds) {
        for (long end = session.frames() + app::frameAt(seconds); session.frames() < end;) {
            session.beginFrame();
            session.runFrame(app::kFrameTime);
        }
    };
    frames(2.5);
    ASSERT_TRUE(session.sendMessage("GameManager", "GameStart"));
    frames(3);
    ASSERT_TRUE(session.sendMessage("Player", "Die"));
    frames(8);
    session.endRun();
    ASSERT_TRUE(session.recorder() && session.recorder()->lastRun());
    const game::Replay run = *session.recorder()->lastRun();
    EXPECT_EQ(run.pilot, game::Pilot::Script);
    const std::string link = game::share::makeLink("https://x.example/", game::formatReplay(run));
    const auto v = runRoofhop(dir, {"--verify", link});
    EXPECT_EQ(v.exitCode, 0) << v.out << v.err;
    EXPECT_NE(v.out.find("shared link: driven by an input script"), std::string::npos) << v.out;
}

// The verified card says in its own lines what a verification cannot (a run not from a fresh
// start, a script's run): each line fits the card's text box as the font draws it.
TEST_F(E2EShare, TheVerifiedCardsLinesFitTheCard) {
    app::RunnerOptions o;
    o.headless = true;
    o.openLink = sharedLink({"--pref", "ShieldNumber=5"});
    app::Session session(o, /*realAudio=*/false, "");
    eng::Engine& engine = session.engine();
    const eng::Text* detail = nullptr;
    for (long end = app::frameAt(12); session.frames() < end;) {
        session.beginFrame();
        session.runFrame(app::kFrameTime);
        if (eng::SceneObject* d = engine.findByName("Detail"))
            if (d->path() == "Canvas/SharedRunCard/Card/Detail" &&
                d->get<eng::Text>()->text().find("fresh start") != std::string::npos) {
                detail = d->get<eng::Text>();
                break;
            }
    }
    ASSERT_NE(detail, nullptr) << "the card never said the run was not from a fresh start";
    if (!TTF_WasInit()) TTF_Init();
    constexpr int kScale = 4;  // measured at four times the size, for whole-pixel rounding
    TTF_Font* font = TTF_OpenFont(engine.assets().fontPath(detail->font()).c_str(),
                                  int(std::lround(detail->size() * kScale)));
    ASSERT_NE(font, nullptr);
    const float boxWidth = detail->object()->get<eng::UIRect>()->size.x;
    std::istringstream lines(detail->text());
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, line.c_str(), &w, &h);
        EXPECT_LE(float(w) / kScale, boxWidth) << line;
    }
    TTF_CloseFont(font);
    EXPECT_GE(count, 3) << detail->text();  // the run, not from a fresh start, a script's
}

TEST_F(E2EShare, HostileLinksAreRefusedWithOneLineAndNoCrash) {
    const std::string good = sharedLink();
    ASSERT_FALSE(good.empty());
    const std::string text = game::share::replayTextOf(good);
    const size_t at = good.find("#run=1.") + 7;
    auto relink = [](const std::string& body) {
        return game::share::makeLink("https://x.example/", game::signReplay(body));
    };
    const std::string body = text.substr(0, text.rfind("check "));
    const game::Replay r = game::parseReplay(text, "x", ROOFHOP_VERSION);
    std::string higher = body;
    const std::string scoreLine = "score " + std::to_string(r.score) + "\n";
    higher.replace(higher.find(scoreLine), scoreLine.size(),
                   "score " + std::to_string(r.score + 50) + "\n");
    std::string flipped = good;
    flipped[at + 40] = flipped[at + 40] == 'x' ? 'y' : 'x';
    const struct {
        const char* what;
        std::string link;
        int code;
        const char* says;
    } table[] = {
        {"a flipped character", flipped, 2, "shared link: "},
        {"a truncated link", good.substr(0, good.size() - 9), 2, "shared link: "},
        {"a link of another version", "https://x.example/#run=7." + good.substr(at), 2,
         "shared link: a link of another kind (version 7)"},
        {"invalid base64", good.substr(0, at + 5) + "*~" + good.substr(at + 7), 2,
         "shared link: damaged (a character no link of a run holds"},
        {"a deflate bomb", game::share::makeLink("https://x.example/", std::string(9 << 20, ' ')),
         2, "shared link: it unpacks to more than 8 MB"},
        {"an inner replay that claims a higher score", relink(higher), 1,
         "shared link: not verified: the run reaches score"},
        {"a daily claim on another day's seed",
         relink([&] {
             std::string b = body;
             b.replace(b.find("mode endless"), 12, "mode daily");
             return b;
         }()),
         1, "shared link: not verified: it claims the daily run of"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.what);
        for (const char* mode : {"--verify", "--replay"}) {
            std::vector<std::string> args = {mode, c.link};
            if (std::string(mode) == "--replay") args.push_back("--headless");
            const auto got = runRoofhop(dir, args);
            EXPECT_EQ(got.exitCode, c.code) << mode << "\n" << got.out << got.err;
            const std::string all = got.out + got.err;
            EXPECT_EQ(all.rfind(c.says, 0), 0u) << mode << ": " << all;
            // One line: what a player reads, never a dump.
            EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1) << mode << ": " << all;
        }
        // Opened in the game, the card refuses it and the game plays on.
        const auto opened = runRoofhop(dir, {"--headless", "--seconds", "4", "--open", c.link});
        EXPECT_EQ(opened.exitCode, 0) << opened.err;
    }
}

}  // namespace
