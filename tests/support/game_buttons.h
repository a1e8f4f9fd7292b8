#pragma once
// Where the controls of the game's real scene are, for scripts that press them: each is found
// by its object path ("Canvas/MainMenu/PlayButton") in the game scene as the runner loads and
// plays it, and given as the canvas point of its centre ("640 350", canvas units, origin at
// the bottom left), so a script's "press" lands on it wherever the layout puts it.
//
// Two moments are looked at: the main menu (the game scene loaded, its panels laid out where
// they rest, shown or not), and a run just begun from it (the play button pressed, the run's
// top bar slid in).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/script.h"
#include "app/session.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_rect.h"

namespace e2e {

// The controls most scripts press.
inline constexpr const char* kPlay = "Canvas/MainMenu/PlayButton";
inline constexpr const char* kPause = "Canvas/PlayMenu/TopBar/PauseButton";

enum class Moment { MainMenu, RunBegun };

class GameButtons {
public:
    // The centre of the control at `path` at that moment; fails the test (and gives "0 0")
    // when the scene has no control there.
    static std::string at(const std::string& path, Moment moment = Moment::MainMenu) {
        const auto& points = instance().points_[moment == Moment::MainMenu ? 0 : 1];
        const auto it = points.find(path);
        if (it == points.end()) {
            ADD_FAILURE() << "the game scene has no control at " << path;
            return "0 0";
        }
        return it->second;
    }

private:
    static const GameButtons& instance() {
        static const GameButtons buttons;
        return buttons;
    }

    GameButtons() {
        app::RunnerOptions o;
        o.headless = true;
        app::Session session(o, false, "");
        if (session.startError()) {
            ADD_FAILURE() << *session.startError();
            return;
        }
        auto run = [&](double seconds) {
            for (long end = session.frames() + app::frameAt(seconds); session.frames() < end;) {
                session.beginFrame();
                session.runFrame(app::kFrameTime);
            }
        };
        run(2.5);  // the start-up scene's wait, then the game scene's main menu
        points_[0] = centres(session.engine());
        eng::Input& input = session.engine().input();
        const eng::Vec2 play = centre(session.engine(), kPlay);
        session.beginFrame();
        input.pressDown(play, true);
        input.pressUp(play);
        session.runFrame(app::kFrameTime);
        run(1.5);
        points_[1] = centres(session.engine());
    }

    static eng::Vec2 centre(const eng::Button& b) {
        const eng::UiFrame f = b.frame();
        return f.toCanvas.apply(f.local.center());
    }
    static eng::Vec2 centre(eng::Engine& engine, const std::string& path) {
        eng::Vec2 at{0, 0};
        engine.forEachObject([&](eng::SceneObject& o) {
            if (o.path() == path)
                if (const auto* b = o.get<eng::Button>()) at = centre(*b);
        });
        return at;
    }
    static std::map<std::string, std::string> centres(eng::Engine& engine) {
        std::map<std::string, std::string> out;
        engine.forEachObject([&](eng::SceneObject& o) {
            const auto* b = o.get<eng::Button>();
            if (!b) return;
            const eng::Vec2 c = centre(*b);
            char text[48];
            std::snprintf(text, sizeof text, "%g %g", c.x, c.y);
            out[o.path()] = text;
        });
        return out;
    }

    std::map<std::string, std::string> points_[2];
};

// "X Y" of the control at `path` (see GameButtons::at).
inline std::string buttonAt(const std::string& path, Moment moment = Moment::MainMenu) {
    return GameButtons::at(path, moment);
}
// The script event that presses the control at `path`: "press X Y".
inline std::string press(const std::string& path, Moment moment = Moment::MainMenu) {
    return "press " + buttonAt(path, moment);
}

}  // namespace e2e
