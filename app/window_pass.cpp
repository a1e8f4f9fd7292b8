#include "app/window_pass.h"

#include "app/frame_pacer.h"
#include "app/session.h"
#include "app/view.h"
#include "engine/core/engine.h"
#include "engine/platform/heap.h"

namespace app {

WindowPass::WindowPass(SDL_Window* window, Session& session, std::unique_ptr<View>& view,
                       std::function<PassInput()> poll, std::function<bool()> between,
                       std::FILE* frameLog)
    : window_(window),
      session_(session),
      view_(view),
      poll_(std::move(poll)),
      between_(std::move(between)),
      frameLog_(frameLog) {}

void WindowPass::holdForArt() {
    hold_ = view_->warmScene() > 0 ? kMaxHoldPasses : 0;
    settling_ = kSettlingSteps;
}

// The first steps of a new scene place more (the world's first chunks, the style of the
// run): after each, art that is not made yet is made on the worker while the last picture
// stays up, rather than on this thread when it is first drawn.
bool WindowPass::afterLoadStep() {
    if (settling_ == 0) return false;
    --settling_;
    if (view_->warmScene() == 0) return false;
    hold_ = kMaxHoldPasses;
    return true;
}

void WindowPass::start(uint64_t now) {
    if (session_.frames() == 0) holdForArt();  // the first scene too
    prev_ = now;
    acc_ = kFrameTime;  // the first pass steps at once
    restartClock_ = false;
}

WindowPass::Result WindowPass::holdPass(uint64_t now) {
    const double step = kFrameTime;
    // Only closing and resizing count meanwhile: a press or key is dropped, as the game
    // never sees it (nor does a recording).
    if (pollWithoutInput(*view_) == PassInput::Closed) return {true, PassInput::Closed, 0};
    if (view_->pumpTextures() == 0 || --hold_ == 0) {
        hold_ = 0;
        // The scene's first picture, drawn once unseen behind the last one.
        view_->drawUnshown();
        // The last scene's objects and art are gone: give their pages back.
        eng::heap::releaseFree();
    }
    if (frameLog_)
        std::fprintf(frameLog_, "%ld %.3f hold\n", session_.frames(), secondsSince(now) * 1000.0);
    acc_ = step;
    restartClock_ = true;
    return {false, PassInput::Go, step};
}

WindowPass::Result WindowPass::pass(uint64_t now) {
    if (session_.over()) return {true, PassInput::Go, 0};
    if (hold_ > 0) return holdPass(now);
    if (restartClock_) {
        restartClock_ = false;
        prev_ = now;
    }
    const double step = kFrameTime;
    acc_ += double(now - prev_) / double(SDL_GetPerformanceFrequency());
    prev_ = now;
    if (acc_ > kMaxCatchUp * step) acc_ = kMaxCatchUp * step;
    const int cadence = session_.batterySaver() ? 2 : 1;
    if (acc_ < cadence * step - 1e-9) return {false, PassInput::Go, cadence * step - acc_};

    bool first = true, loaded = false;
    while (acc_ >= step - 1e-9 && !session_.over()) {
        session_.beginFrame();
        if (first) {
            first = false;
            const PassInput in = poll_();
            if (in != PassInput::Go) return {true, in, 0};
        }
        eng::Engine& engine = session_.engine();
        const int loadsBefore = engine.sceneLoads();
        session_.runFrame(kFrameTime);
        acc_ -= step;
        const auto due = session_.screenshotsDue();
        if (!due.empty()) {
            view_->draw();
            ok_ = saveScreenshots(*view_, due) && ok_;
        }
        if (between_ && between_()) return {true, PassInput::Go, 0};
        if (engine.sceneLoads() != loadsBefore) {
            loaded = true;
            if (due.empty()) holdForArt();
            if (hold_ > 0) break;  // the rest of the pass waits for the art
        } else if (due.empty() && afterLoadStep()) {
            break;
        }
    }
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (hold_ == 0 && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) {
        view_->draw();
        view_->present();
        ++session_.record().framesDrawn;
    }
    // The work of the pass, without the pacing sleep.
    const double workMs = secondsSince(now) * 1000.0;
    session_.record().frameTimes.add(workMs);
    // The autopilot's planning is in the work; the log gives it apart too.
    const double pilotMs = session_.takePilotMs();
    if (frameLog_)
        std::fprintf(frameLog_, "%ld %.3f%s pilot %.3f\n", session_.frames(), workMs,
                     loaded ? " load" : "", pilotMs);
    return {false, PassInput::Go, 0};
}

}  // namespace app
