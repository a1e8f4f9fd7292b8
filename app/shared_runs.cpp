/*
 * Checks a run opened from a link by playing it back beside the live game, and turns finished runs
 * into links. open() parses the link and either settles it at once or builds a playback world,
 * which afterFrame() then advances a slice at a time until it is over. Both ways end in
 * finishVerification(), which fills the card the game reads through the hooks set by the
 * constructor. Watching and beating the run stay shut until a verdict with code 0 is stored.
 */
#include "app/shared_runs.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <cstdio>
#include <ctime>

#include "app/ghost_race.h"
#include "app/playback_world.h"
#include "app/session.h"
#include "engine/core/engine.h"
#include "engine/platform/settings.h"
#include "engine/platform/share_sheet.h"
#include "game/core/run_view.h"
#include "engine/ui/ui_rect.h"
#include "game/share/share_buttons.h"
#include "game/share/share_link.h"
#include "game/core/wrapped_text.h"

namespace app {

namespace {

// Given to parseReplay() as the replay's name and stripped again by reasonOf(), so both must use
// this one constant.
constexpr std::string_view kLinkName = "shared link";

// The reason of a one-line refusal without the name it starts with.
std::string reasonOf(std::string line) {
    // Each prefix is tried once, in this order: "shared link: not verified: bad seed" becomes "Bad
    // seed", but with the two prefixes swapped "shared link: " would stay.
    for (const std::string& prefix : {std::string(kLinkName) + ": ", std::string("not verified: ")})
        if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
    // The cast matters because toupper() is undefined for a negative char, which a non-ASCII byte
    // can be.
    if (!line.empty()) line[0] = char(std::toupper(static_cast<unsigned char>(line[0])));
    return line;
}

}  // namespace

SharedRuns::SharedRuns(Session& live, const RunnerOptions& options)
    : live_(live), options_(options) {
    game::ShareHooks& hooks = game::shareHooks();
    hooks.shareRun = [this] { return shareRun(); };
    hooks.sharedRun = [this] { return view(); };
    hooks.watchShared = [this] {
        if (verdict_ && verdict_->code == 0) watchRequested_ = true;
    };
    hooks.beatShared = [this] { beat(); };
    // Card and playback go together: afterFrame() writes progress to the card without a null check
    // for as long as verifying_ is set.
    hooks.closeShared = [this] {
        card_.reset();
        verifying_.reset();
    };
}

SharedRuns::~SharedRuns() {
    // The hooks capture this, so they must not outlive the object.
    game::shareHooks() = {};
    verifying_.reset();
}

void SharedRuns::open(const std::string& link) {
    card_ = game::SharedRunView{};
    card_->headline = "VERIFYING...";
    // Forgetting the previous verdict keeps watchShared and beat() from acting on an old result
    // while the new link is being checked.
    replay_.reset();
    verdict_.reset();
    verifying_.reset();
    try {
        replay_ = game::parseReplay(game::share::replayTextOf(link), std::string(kLinkName),
                                    ROOFHOP_VERSION);
    } catch (const std::runtime_error& e) {  // a LinkError or a ReplayError
        printLine(e.what());
        refuse(e.what());
        return;
    }
    // A verdict reached here needs no playback: verifying_ stays null and afterFrame() has nothing
    // to do.
    if (std::optional<Verdict> early = judgeBeforeSimulating(*replay_)) {
        verdict_ = std::move(early);
        finishVerification();
        return;
    }
    verifying_ = std::make_unique<PlaybackWorld>(options_, *replay_);
}

void SharedRuns::refuse(const std::string& line) {
    card_->phase = game::SharedRunView::Phase::Refused;
    card_->headline = "NOT VERIFIED";
    card_->detail = game::wrapped(reasonOf(line), 46);
}

void SharedRuns::afterFrame() {
    if (!verifying_) return;
    bool over = false;
    {
        // The inner block ends this guard's life before verifying_.reset() below destroys the
        // world it refers to.
        PlaybackWorld::Inside in(*verifying_);
        const uint64_t start = SDL_GetPerformanceCounter();
        const double perMs = double(SDL_GetPerformanceFrequency()) / 1000.0;
        // over() is asked before the budget, so a run that ends on the slice's last step is still
        // judged in this frame.
        for (int n = 0; !(over = in.over()); ++n) {
            // Headless slices count frames, so their size does not depend on the machine's speed;
            // otherwise the slice ends once kSliceMs has passed.
            if (options_.headless ? n >= kHeadlessSliceFrames
                                  : double(SDL_GetPerformanceCounter() - start) >= kSliceMs * perMs)
                break;
            in.step();
        }
        if (over) verdict_ = judge(*replay_, outcomeOf(in.session()), "link");
    }
    // A replay with end 0 would divide by zero. 300 frames of 1200 give 0.25.
    if (replay_->end > 0)
        card_->progress = float(double(verifying_->frames()) / double(replay_->end));
    if (!over) return;
    verifying_.reset();
    finishVerification();
}

void SharedRuns::finishVerification() {
    for (const std::string& line : verdict_->lines)
        std::printf("%s: %s\n", std::string(kLinkName).c_str(), line.c_str());
    std::fflush(stdout);
    if (!card_) return;
    card_->progress = 1;
    // Any code but 0 is a refusal, with the verdict's first line as its reason; a verified run
    // shows only the lines after the first.
    if (verdict_->code != 0) {
        refuse(verdict_->lines.empty() ? "not verified" : verdict_->lines.front());
        return;
    }
    card_->phase = game::SharedRunView::Phase::Verified;
    card_->headline = std::to_string(replay_->score) + " \u2014 VERIFIED";
    std::string detail = replay_->daily ? "DAILY RUN OF " + dateText(replay_->date)
                                        : "ENDLESS RUN";
    detail += "  \u00b7  SEED " + std::to_string(replay_->seed);
    // What a verification cannot say about whose hands flew it, it says in its words.
    for (size_t i = 1; i < verdict_->lines.size(); ++i) {
        std::string line = verdict_->lines[i];
        line[0] = char(std::toupper(static_cast<unsigned char>(line[0])));
        detail += "\n" + game::wrapped(line, 46);
    }
    card_->detail = detail;
}

void SharedRuns::beat() {
    if (!replay_ || !verdict_ || verdict_->code != 0) return;
    const int64_t now = int64_t(std::time(nullptr));
    // A daily run from another UTC date is still raced, but with today false.
    const bool today = replay_->daily && replay_->date == game::utcDateOf(now);
    // The challenge is set up before scene 1 is asked for, and replay_ is kept, since both calls
    // read from it.
    GhostRace::setChallenge(*replay_);
    game::startChallenge(replay_->seed, replay_->score, today, now);
    card_.reset();
    live_.engine().loadScene(1);
}

std::string SharedRuns::shareRun() {
    RunRecorder* rec = live_.recorder();
    if (!rec) return "NO RUN TO SHARE";
    if (rec->recording()) {
        // The run on the panel ends here (as it would at the next load): its replay is the
        // one shared, or none when it could not be kept.
        const long before = rec->lastRun() ? long(rec->lastRun()->clock.frame) : -1;
        // endRun() may keep nothing and leave the earlier run as lastRun(). An unchanged clock
        // frame, say 1200 before and after, shows that, and the older run is not shared in place
        // of this one.
        live_.endRun();
        if (!rec->lastRun() || long(rec->lastRun()->clock.frame) == before)
            return "NO RUN TO SHARE";
    }
    if (!rec->lastRun()) return "NO RUN TO SHARE";
    return shareReplay(*rec->lastRun(), live_.engine().settings());
}

std::string linkOf(const game::Replay& run, const eng::Settings& settings) {
    std::string problem;
    const std::string base = game::share::baseAddress(settings.text("share.base_url"),
                                                      eng::platform::pageAddress(), &problem);
    // A problem with the base address is only reported; the link is still built on the base that
    // came back.
    if (!problem.empty()) printLine(problem);
    return game::share::makeLink(base, game::formatReplay(run));
}

// Returns the notice for the player; the outcome and the link itself go to stdout whatever the
// result.
std::string shareReplay(const game::Replay& run, const eng::Settings& settings) {
    const std::string link = linkOf(run, settings);
    const auto result = eng::platform::shareLink(link, "Roofhop: " + std::to_string(run.score));
    // Said on the terminal too, where it can be copied by hand when no clipboard took it.
    const char* how = result == eng::platform::ShareResult::Copied        ? "copied"
                      : result == eng::platform::ShareResult::SheetOpened ? "share sheet"
                                                                          : "not copied";
    std::printf("shared run (%s): %s\n", how, link.c_str());
    std::fflush(stdout);
    switch (result) {
        case eng::platform::ShareResult::Copied: return "LINK COPIED";
        case eng::platform::ShareResult::SheetOpened: return "";
        case eng::platform::ShareResult::Failed: break;
    }
    return "LINK NOT COPIED";
}

// True means the point hit the active button, even if the link could not be copied or no
// ShareButtons object is there to show the notice.
bool shareWatched(Session& playback, const game::Replay& replay, eng::Vec2 canvasPoint) {
    eng::Engine& engine = playback.engine();
    eng::SceneObject* button = engine.findByName("WatchShareButton");
    const auto* rect = button ? button->get<eng::UIRect>() : nullptr;
    // A null rect also covers a missing button, so this test must come before button is used.
    if (!rect || !button->activeInHierarchy() || !rect->contains(canvasPoint)) return false;
    const std::string notice = shareReplay(replay, engine.settings());
    eng::SceneObject* o = engine.findByName("ShareButtons");
    if (auto* buttons = o ? o->get<game::ShareButtons>() : nullptr) buttons->showNotice(notice);
    return true;
}

}  // namespace app
