// The input script: parsing every event kind, comments, ordering, malformed lines, and
// playing a script into the input frame by frame.
#include "app/script.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using app::ScriptEvent;
using Kind = app::ScriptEvent::Kind;

// Frames are numbered from 1 and 60 of them make a second, so a time becomes t * 60 rounded up,
// and never less than 1. For example 0.02 s is 1.2 and gives frame 2, and 2.001 s is 120.06 and
// gives 121. Exact multiples such as 1/60 must not slip to the next frame through rounding error.
TEST(RunnerScript, FrameAtMapsTimesToTheFirstFrameAtOrAfterThem) {
    struct Case {
        double t;
        long frame;
    };
    for (const Case& c : std::vector<Case>{
             {0, 1}, {1.0 / 60, 1}, {0.02, 2}, {1.5, 90}, {2, 120}, {2.001, 121}, {100, 6000}})
        EXPECT_EQ(app::frameAt(c.t), c.frame) << "t=" << c.t;
}

TEST(RunnerScript, ParsesEveryEventKind) {
    // The times never go down, so sorting leaves the order alone and ev[i] is line i + 1 of this
    // text. That is what the indices below rely on.
    const auto ev = app::parseScript(
        "0 tap\n"
        "1.5 press 100 200.5\n"
        "2 key escape\n"
        "2 key left\n"
        "2 key right\n"
        "2 key space\n"
        "3 drag 10 20 30 40 0.5\n"
        "4 send Player Die\n"
        "4 send GameManager AddScore -25\n"
        "5 send \"Main Camera\" Shake\n",
        "s.txt");
    ASSERT_EQ(ev.size(), 10u);
    EXPECT_EQ(ev[0].kind, Kind::Tap);
    EXPECT_EQ(ev[0].time, 0);

    EXPECT_EQ(ev[1].kind, Kind::Press);
    EXPECT_EQ(ev[1].time, 1.5);
    EXPECT_EQ(ev[1].from, (eng::Vec2{100, 200.5f}));

    const eng::Key keys[] = {eng::Key::Escape, eng::Key::Left, eng::Key::Right, eng::Key::Space};
    // The four keys share the time 2 and take up ev[2] to ev[5].
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ev[2 + i].kind, Kind::Key);
        EXPECT_EQ(ev[2 + i].key, keys[i]);
    }

    EXPECT_EQ(ev[6].kind, Kind::Drag);
    EXPECT_EQ(ev[6].from, (eng::Vec2{10, 20}));
    EXPECT_EQ(ev[6].to, (eng::Vec2{30, 40}));
    EXPECT_EQ(ev[6].duration, 0.5);

    EXPECT_EQ(ev[7].kind, Kind::Send);
    EXPECT_EQ(ev[7].object, "Player");
    EXPECT_EQ(ev[7].message, "Die");
    // A message without a number has no argument at all, which is not the same as an argument of
    // 0.
    EXPECT_FALSE(ev[7].arg.has_value());
    EXPECT_EQ(ev[8].object, "GameManager");
    EXPECT_EQ(ev[8].message, "AddScore");
    EXPECT_EQ(ev[8].arg, -25);
    EXPECT_EQ(ev[9].object, "Main Camera");
    // The quotes hold the two words together as one name and are not part of it.
    EXPECT_EQ(ev[9].line, 10);
}

// The count of words after "press" decides the form: two must be numbers, one is taken as a path.
// An empty path marks an event with coordinates, and for a path the position stays at its default
// until the script is played.
TEST(RunnerScript, PressTakesEitherTwoCoordinatesOrOneControlPath) {
    struct Case {
        const char* line;
        std::string path;
        eng::Vec2 at;
    };
    for (const Case& c : std::vector<Case>{
             {"1 press 100 200", "", {100, 200}},
             {"1 press -5 1e3", "", {-5, 1000}},
             {"1 press Canvas/MainMenu/PlayButton", "Canvas/MainMenu/PlayButton", {}},
             {"1 press \"Canvas/Menu/Big Button\"", "Canvas/Menu/Big Button", {}},
             {"1 press PlayButton  # a root object", "PlayButton", {}},
         }) {
        const auto ev = app::parseScript(c.line, "p.txt");
        ASSERT_EQ(ev.size(), 1u) << c.line;
        EXPECT_EQ(ev[0].kind, Kind::Press) << c.line;
        EXPECT_EQ(ev[0].path, c.path) << c.line;
        EXPECT_EQ(ev[0].from, c.at) << c.line;
    }
}

TEST(RunnerScript, ParsesTheMenuKeys) {
    const auto ev = app::parseScript("1 key enter\n2 key tab\n3 key up\n4 key down\n", "k.txt");
    const eng::Key want[] = {eng::Key::Enter, eng::Key::Tab, eng::Key::Up, eng::Key::Down};
    ASSERT_EQ(ev.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ev[i].kind, app::ScriptEvent::Kind::Key);
        EXPECT_EQ(ev[i].key, want[i]);
    }
}

TEST(RunnerScript, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
    const auto ev = app::parseScript(
        "# a whole-line comment\n"
        "\n"
        "   \t\n"
        "1 tap   # trailing comment\n"
        "\r\n"
        "2 send \"Sign #1\" Hit  # a '#' inside quotes is part of the name\r\n",
        "s.txt");
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].kind, Kind::Tap);
    EXPECT_EQ(ev[0].line, 4);
    EXPECT_EQ(ev[1].object, "Sign #1");
    EXPECT_EQ(ev[1].message, "Hit");
    EXPECT_EQ(ev[1].line, 6);
    EXPECT_TRUE(app::parseScript("", "empty.txt").empty());
}

// The sort has to be stable. By time the lines come out as 4 (0.5 s), 2 (1 s), then 1 and 3, which
// share 2 s and keep their order in the file.
TEST(RunnerScript, OrdersEventsByTimeKeepingFileOrderForEqualTimes) {
    const auto ev = app::parseScript(
        "2 tap\n"
        "1 key left\n"
        "2 press 1 1\n"
        "0.5 send A B\n",
        "s.txt");
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].line, 4);
    EXPECT_EQ(ev[1].line, 2);
    EXPECT_EQ(ev[2].line, 1);  // the two events at 2 s in the order of the file
    EXPECT_EQ(ev[3].line, 3);
}

// One bad line rejects the whole script with an exception, even when good lines come before it.
// Key names are case-sensitive, so "Enter" fails where "enter" is accepted. A message argument
// must be a single integer. Times must be finite and not negative: "inf" is refused, and so is
// 1e400, which is too large for a double.
TEST(RunnerScript, MalformedLinesNameTheFileAndLine) {
    struct Case {
        std::string text;
        int line;
    };
    const std::vector<Case> cases = {
        {"x tap", 1},
        {"0 tap\n\n-1 tap", 3},
        {"1", 1},
        {"1 jump", 1},
        {"1 tap now", 1},
        {"1 press 10", 1},
        {"1 press 10 y", 1},
        {"1 press 10 20 30", 1},
        {"1 press", 1},
        {"1 press \"\"", 1},
        {"1 press Canvas/A/B 20", 1},
        {"1 press Canvas/A/B Canvas/C", 1},
        {"1 key home", 1},
        {"1 key Enter", 1},
        {"1 key", 1},
        {"1 drag 1 2 3 4", 1},
        {"1 drag 1 2 3 4 -1", 1},
        {"# ok\n1 send Player", 2},
        {"1 send A B 1.5", 1},
        {"1 send A B 1 2", 1},
        {"1 send \"A B", 1},
        {"1 send \"\" Die", 1},
        {"inf tap", 1},
        {"1e400 tap", 1},
    };
    for (const Case& c : cases) {
        try {
            app::parseScript(c.text, "moves.txt");
            // Reached only when parsing did not throw. It records the failure without leaving the
            // test, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const app::ScriptError& e) {
            EXPECT_EQ(e.line(), c.line) << c.text;
            EXPECT_EQ(e.file(), "moves.txt");
            // A prefix test: the message has to begin with file, line and a colon, such as
            // "moves.txt:3: ", the form many editors can jump to.
            EXPECT_EQ(std::string(e.what()).rfind("moves.txt:" + std::to_string(c.line) + ": ", 0),
                      0u)
                << e.what();
        }
    }
}

// A file that cannot be read throws the same type as a malformed one, so a caller can handle both
// with one catch.
TEST(RunnerScript, AnUnreadableFileIsAnError) {
    EXPECT_THROW(app::loadScript("/nonexistent-dir/script.txt"), app::ScriptError);
}

// ---- playing ------------------------------------------------------------------------------

struct Sent {
    // One delivered message as the player handed it over, kept so that tests can check the order
    // and the arguments.
    std::string object, message;
    eng::MsgArg arg;
};

// Plays a script against a real eng::Input with no game behind it. The warning sink, the control
// locator and the message receiver are lambdas that record into the fixture or read from it. A
// test calls load() once, then frame() with n rising from 1, and looks at the input between
// frames.
class RunnerScriptPlay : public ::testing::Test {
protected:
    void load(const std::string& text) {
        player = std::make_unique<app::ScriptPlayer>(
            app::parseScript(text, "s.txt"),
            [this](const std::string& w) { warnings.push_back(w); });
        // Reads the controls map at the moment of the call, so a test can move or remove a control
        // after load() and the player sees the change. Returning nullopt stands for a path with no
        // control.
        player->setLocator([this](const std::string& path) -> std::optional<eng::Vec2> {
            const auto it = controls.find(path);
            if (it == controls.end()) return std::nullopt;
            return it->second;
        });
    }
    // Runs frame n: a fresh frame of input, then the script.
    void frame(long n) {
        // Has to come before apply(): it ends what belonged to the last frame alone, such as
        // "pressed this frame". Called afterwards, it would wipe out what the script had just put
        // in.
        input.beginFrame();
        player->apply(n, input, [this](const std::string& o, const std::string& m, eng::MsgArg a) {
            // Returning false tells the player that no such object exists, which is what makes it
            // warn. Nothing is recorded in that case.
            if (o == "Missing") return false;
            sent.push_back({o, m, a});
            return true;
        });
    }
    bool uiPress(bool down, eng::Vec2 pos) const {
        for (auto& p : input.uiPresses())
            if (p.down == down && p.pos == pos) return true;
        return false;
    }
    bool anyUiDown() const {
        for (auto& p : input.uiPresses())
            if (p.down) return true;
        return false;
    }

    // Lives through the whole test, so a button pressed in one frame is still held in the next
    // unless the script lets go of it.
    eng::Input input;
    std::map<std::string, eng::Vec2> controls;  // what the locator finds, by path
    std::unique_ptr<app::ScriptPlayer> player;
    std::vector<std::string> warnings;
    std::vector<Sent> sent;
};

// 0.05 s is frame 3, so frames 1 and 2 must stay quiet. The press and the release fall in the same
// frame, which is why the button counts as pressed but not as held. No UI press is made, so a tap
// cannot hit a button by accident.
TEST_F(RunnerScriptPlay, TapPressesAndReleasesInOneFrameWithoutTouchingTheControls) {
    load("0.05 tap\n");
    for (long n = 1; n <= 2; ++n) {
        frame(n);
        EXPECT_FALSE(input.primaryPressedThisFrame()) << n;
    }
    frame(3);
    EXPECT_TRUE(input.primaryPressedThisFrame());
    EXPECT_FALSE(input.primaryHeld());
    EXPECT_FALSE(anyUiDown());
    frame(4);
    EXPECT_FALSE(input.primaryPressedThisFrame());
    EXPECT_TRUE(player->finished());
}

// Unlike a tap, a press reaches the UI at its position and stays down for one frame. The player is
// not finished while the release is still owed; stopping after frame 1 would leave the button
// held.
TEST_F(RunnerScriptPlay, PressGoesThroughTheControlsAndReleasesNextFrame) {
    load("0 press 100 50\n");
    frame(1);
    EXPECT_TRUE(input.primaryPressedThisFrame());
    EXPECT_TRUE(input.primaryHeld());
    EXPECT_TRUE(uiPress(true, {100, 50}));
    EXPECT_FALSE(uiPress(false, {100, 50}));
    EXPECT_FALSE(player->finished());
    frame(2);
    EXPECT_FALSE(input.primaryPressedThisFrame());
    EXPECT_FALSE(input.primaryHeld());
    EXPECT_TRUE(uiPress(false, {100, 50}));
    EXPECT_TRUE(player->finished());
}

// The control is looked up when the press happens, not when the script is read: a panel
// that moved (or opened) since still gets its press where it is now.
TEST_F(RunnerScriptPlay, PressByPathPressesTheControlWhereItIsThenReleasesNextFrame) {
    load("0.05 press Canvas/Menu/Play\n");
    controls["Canvas/Menu/Play"] = {10, 10};
    // The press is due in frame 3. Through these two frames the control is still at its old place,
    // where nothing may be pressed.
    frame(1);
    frame(2);
    EXPECT_FALSE(anyUiDown());
    controls["Canvas/Menu/Play"] = {300, 200};
    frame(3);
    EXPECT_TRUE(input.primaryPressedThisFrame());
    EXPECT_TRUE(uiPress(true, {300, 200}));
    EXPECT_FALSE(uiPress(false, {300, 200}));
    controls.clear();  // gone after the press: the release still comes where it went down
    frame(4);
    EXPECT_FALSE(input.primaryHeld());
    EXPECT_TRUE(uiPress(false, {300, 200}));
    EXPECT_TRUE(player->finished());
    EXPECT_TRUE(warnings.empty());
}

// The four presses fall in frames 1, 30, 36 and 42, and 45 frames run past the last one. A press
// whose path is not found leaves no trace in the input, not even a release one frame later.
TEST_F(RunnerScriptPlay, PressOfAPathWithNoControlPressesNothingAndWarnsOncePerPath) {
    load(
        "0 press Canvas/Menu/Gone\n"
        "0.5 press Canvas/Menu/Gone\n"
        "0.6 press Canvas/Menu/Play\n"
        "0.7 press Canvas/Menu/Other\n");
    controls["Canvas/Menu/Play"] = {300, 200};
    for (long n = 1; n <= 45; ++n) {
        frame(n);
        if (n == 36 || n == 37) continue;  // the one real press and its release
        EXPECT_FALSE(input.primaryPressedThisFrame()) << n;
        EXPECT_TRUE(input.uiPresses().empty()) << n;
    }
    EXPECT_TRUE(player->finished());
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "input script line 1: no control 'Canvas/Menu/Gone' to press");
    EXPECT_EQ(warnings[1], "input script line 4: no control 'Canvas/Menu/Other' to press");
}

// Left falls in frame 1 and Space in frame 2 (0.02 s is 1.2 frames, rounded up). Each is let go in
// the next frame, so the axis goes back to 0. Space also sets the primary press, as a tap does,
// and likewise makes no UI press.
TEST_F(RunnerScriptPlay, KeysGoDownForOneFrameAndSpaceIsAlsoATap) {
    load("0 key left\n0.02 key space\n");
    frame(1);
    EXPECT_TRUE(input.keyPressedThisFrame(eng::Key::Left));
    EXPECT_EQ(input.axis("Horizontal"), -1);
    EXPECT_FALSE(input.primaryPressedThisFrame());
    frame(2);
    EXPECT_FALSE(input.keyHeld(eng::Key::Left));
    EXPECT_EQ(input.axis("Horizontal"), 0);
    EXPECT_TRUE(input.keyPressedThisFrame(eng::Key::Space));
    EXPECT_TRUE(input.primaryPressedThisFrame());
    EXPECT_FALSE(anyUiDown());
    frame(3);
    EXPECT_FALSE(input.keyHeld(eng::Key::Space));
}

// 0.05 s is 3 frames, so the press is in frame 1 and the release in frame 4. The way is (60, -60),
// which makes (20, -20) a frame: (0, 100), (20, 80), (40, 60), (60, 40). The button stays held
// until the last step, and the release comes at the end point.
TEST_F(RunnerScriptPlay, DragMovesInAStraightLineAndReleasesAtTheEnd) {
    load("0 drag 0 100 60 40 0.05\n");  // 3 frames from press to release
    frame(1);
    EXPECT_TRUE(uiPress(true, {0, 100}));
    ASSERT_EQ(input.touchCount(), 1);
    frame(2);
    EXPECT_TRUE(input.primaryHeld());
    EXPECT_EQ(input.pointer(), (eng::Vec2{20, 80}));
    EXPECT_EQ(input.touches()[0].phase, eng::Touch::Phase::Moved);
    frame(3);
    EXPECT_EQ(input.pointer(), (eng::Vec2{40, 60}));
    EXPECT_TRUE(input.primaryHeld());
    frame(4);
    EXPECT_EQ(input.pointer(), (eng::Vec2{60, 40}));
    EXPECT_FALSE(input.primaryHeld());
    EXPECT_TRUE(uiPress(false, {60, 40}));
    EXPECT_TRUE(player->finished());
}

// The two sends at time 0 both arrive in frame 1, in file order. Those to Missing fall in frames
// 30 and 36; the second carries another message but gives no new warning, since warnings are
// counted by object.
TEST_F(RunnerScriptPlay, SendsMessagesWithTheirArgumentsAndWarnsOncePerMissingObject) {
    load(
        "0 send Player Die\n"
        "0 send GameManager AddScore 7\n"
        "0.5 send Missing Hello\n"
        "0.6 send Missing Again\n");
    frame(1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].object, "Player");
    EXPECT_EQ(sent[0].message, "Die");
    EXPECT_EQ(sent[0].arg.kind, eng::MsgArg::Kind::None);
    EXPECT_EQ(sent[1].arg.kind, eng::MsgArg::Kind::Int);
    EXPECT_EQ(sent[1].arg.i, 7);
    for (long n = 2; n <= 40; ++n) frame(n);
    EXPECT_EQ(sent.size(), 2u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Missing"), std::string::npos);
    EXPECT_NE(warnings[0].find("line 3"), std::string::npos);
}

// 0.001 s and 0.01 s both round up to frame 1, and 0.02 s to frame 2. The empty frame 3 shows that
// events already sent are not sent again.
TEST_F(RunnerScriptPlay, EventsOfOneFrameAllApplyAndLateFramesCatchUpNothingTwice) {
    load("0.001 send A One\n0.01 send A Two\n0.02 send A Three\n");
    frame(1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].message, "Two");
    frame(2);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].message, "Three");
    frame(3);
    EXPECT_EQ(sent.size(), 3u);
}

}  // namespace
