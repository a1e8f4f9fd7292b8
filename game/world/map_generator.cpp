/*
 * Places the run's chunks one at a time at a moving integer position, and runs the fades between
 * day, noon and night. The start routine lays an empty chunk, waits until the game is enabled and
 * arms three deadlines. From then on Generate turns passed deadlines into flags, moves the
 * position on and lets the first matching rule choose the chunk; a flag that loses stays set for a
 * later call. Chunks go through placeStage, which counts them, sees to their removal and remembers
 * them. Choices are drawn from the engine's random stream, so reordering draws changes the world a
 * seed gives.
 */
#include "game/world/map_generator.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/assets.h"
#include "game/core/game_data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/stored_keys.h"
#include "game/fx/reduced_flashing.h"
#include "game/world/mode_manager.h"
#include "game/world/object_destroyer.h"

namespace game {

namespace {
constexpr float kStageZ = 2;
constexpr float kCloudZ = 19;  // behind everything
constexpr float kLightZ = -5;  // in front of the stages
// Caps the placement list only: a chunk pushed off it stays in the scene until its own clean-up
// removes it.
constexpr size_t kKeptPlacements = 12;
}  // namespace

// ---- the stage set record -----------------------------------------------------------------

void StageObjects::read(StageObjects& out, const eng::Json& j, eng::LoadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected {\"StageName\": ..., \"StagePrefabs\": [...]}");
    for (auto& [key, value] : j.items()) {
        auto scope = ctx.field(key);
        if (key == "StageName")
            eng::FieldCodec<std::string>::read(out.StageName, value, ctx);
        else if (key == "StagePrefabs")
            eng::FieldCodec<std::vector<eng::TemplateRef>>::read(out.StagePrefabs, value, ctx);
        else
            ctx.fail("unknown field (StageName, StagePrefabs)");
    }
}

void StageObjects::readList(std::vector<StageObjects>& out, const eng::Json& j,
                            eng::LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected a list of stage sets");
    // Emptied before resizing so that every entry starts from defaults; read() writes only the
    // keys present, and values from an earlier load would otherwise survive.
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        auto scope = ctx.index(i);
        read(out[i], j[i], ctx);
    }
}

// ---- registration -------------------------------------------------------------------------

void MapGenerator::describe(eng::TypeBuilder<MapGenerator>& t) {
    using Reader = std::function<void(MapGenerator&, const eng::Json&, eng::LoadContext&)>;
    t.field("StageEmpty", &MapGenerator::StageEmpty);
    t.field("BlockSpacing", &MapGenerator::BlockSpacing);
    // The two lists of stage sets go through readList, which also accepts an empty list and
    // replaces whatever the field held.
    t.field("FirstStage", Reader([](MapGenerator& m, const eng::Json& j, eng::LoadContext& c) {
                StageObjects::readList(m.FirstStage, j, c);
            }));
    t.field("Stages", Reader([](MapGenerator& m, const eng::Json& j, eng::LoadContext& c) {
                StageObjects::readList(m.Stages, j, c);
            }));
    t.field("TractorStage", &MapGenerator::TractorStage);
    t.field("PreTurboStage", &MapGenerator::PreTurboStage);
    t.field("TurboStage", &MapGenerator::TurboStage);
    t.field("SkyChangeStage", &MapGenerator::SkyChangeStage);
    t.field("CloudBackUp", &MapGenerator::CloudBackUp);
    t.field("CloudBackDown", &MapGenerator::CloudBackDown);
    t.field("Lights", &MapGenerator::Lights);
    t.field("LightsDisco", &MapGenerator::LightsDisco);
    t.field("Sky", &MapGenerator::Sky);
    t.field("FlashUI", &MapGenerator::FlashUI);
    t.field("CluodMaterial", &MapGenerator::CluodMaterial);
    t.field("_ModeManager", &MapGenerator::_ModeManager);
    t.op("Generate", &MapGenerator::Generate);
    t.op("GenerateEmpty", &MapGenerator::GenerateEmpty);
    t.op("SetJet", &MapGenerator::SetJet);
    t.op("SkyChange", &MapGenerator::SkyChange);
}
ROOFHOP_COMPONENT(MapGenerator);

// ---- helpers ------------------------------------------------------------------------------

void MapGenerator::advanceBlock() {
    // Truncated towards zero on purpose: with a fractional spacing the blocks drift by the
    // dropped fraction each step, exactly as the integer position has always done.
    GeneratePos = int32_t(std::trunc(float(GeneratePos) + BlockSpacing));
}

// A null template is allowed and places nothing, which is how a draw past the end of a short list
// ends.
eng::SceneObject* MapGenerator::place(eng::TemplateRef t, float x, float y, float z) {
    if (!t) return nullptr;
    return engine().instantiate(t, {x, y, z});
}

void MapGenerator::logSpecial(eng::TemplateRef t) {
    if (!t) return;
    GeneratorLog& l = log();
    // Both times count from the start of the run. lastGate_ still holds the previous Generate's
    // time, because Generate updates it after its steps: with a run begun at 8, a gate at 97 and a
    // chunk placed at 100, this logs 92 and 89.
    l.specialLog.push_back({l.runsBegun, t->name, engine().time() - runStart_, lastGate_ - runStart_});
}

// `blocks` only sets the clean-up distance. The caller must advance the position a second time for
// a chunk two blocks wide.
void MapGenerator::placeStage(eng::TemplateRef t, int blocks) {
    if (t) ++log().placedCounts[t->name];
    const eng::Vec3 at{float(GeneratePos), PosY, kStageZ};
    eng::SceneObject* o = place(t, at.x, at.y, at.z);
    if (!o) return;
    // Nothing else removes a placed chunk: one that brings no clean-up of its own gets the
    // standard one, set to remove it once the hero is a block past its far end.
    if (!o->get<ObjectDestroyer>()) {
        auto* d = o->add<ObjectDestroyer>();
        // Measured from the chunk's origin, the middle of its first block. With a spacing of 20,
        // one block gives 30 (far end at 10, plus 20) and two blocks give 50 (far end at 30, plus
        // 20).
        d->Dist = int32_t(std::ceil(BlockSpacing * (float(blocks) + 0.5f)));
    }
    // Chunks already destroyed are dropped before the cap is applied, so they do not push out ones
    // that still exist.
    std::erase_if(placed_, [](const Placement& p) { return !p.object; });
    if (placed_.size() >= kKeptPlacements) placed_.erase(placed_.begin());
    placed_.push_back(Placement{t, at, eng::Ref<eng::SceneObject>(o)});
}

// A random one of the first `count` entries (all of them for count < 0). Lists shorter
// than the rules need are a content error that --validate-content reports; here they
// place nothing rather than read past the end.
eng::TemplateRef MapGenerator::pick(const std::vector<eng::TemplateRef>& list, int count) {
    const int n = count < 0 ? int(list.size()) : count;
    // The upper bound is exclusive. Asking for 4 from a list of three can draw 3, which the next
    // line turns into nullptr.
    const int i = engine().random().rangeInt(0, n);
    return i < int(list.size()) ? list[i] : nullptr;
}

// Filters again because placed_ is pruned only when a chunk is placed, and objects can vanish
// between two placements.
std::vector<MapGenerator::Placement> MapGenerator::placedStages() const {
    std::vector<Placement> out;
    for (const Placement& p : placed_)
        if (p.object) out.push_back(p);
    return out;
}

// ---- the start routine --------------------------------------------------------------------

void MapGenerator::onFirstFrame() {
    startRoutine(StartRoutine());
}

eng::Routine MapGenerator::StartRoutine() {
    if (GameDataManager::GetData(keys::kGamePlayed) > 0) {
        // Gives -1, 0 or 1, the sky before the wanted one, because SkyChange steps on before it
        // shows anything: -1 leads to day, 0 to noon (night in styles 1 and 2) and 1 to night.
        SkyNumber = engine().random().rangeInt(0, 3) - 1;
        startRoutine(SkyChange());
    }
    GenerateEmpty();
    while (!GameManager::Enable) co_await eng::NextFrame();
    // Read after the wait, so time spent before the game is enabled does not use up the deadlines.
    const double now = engine().time();
    TractorTime = saturatingInt(now + 120);
    TurboTime = float(now + 65);
    SkyCahngeTime = float(now + 90);
    timersArmed_ = true;
    runStart_ = now;
    ++log().runsBegun;
}

// ---- placing chunks -----------------------------------------------------------------------

void MapGenerator::GenerateEmpty() {
    advanceBlock();
    placeStage(pick(StageEmpty, -1));
}

void MapGenerator::SetJet() {
    // Only a flag: several pick-ups before the next Generate still give one turbo chunk.
    GetTurbo = true;
}

void MapGenerator::Generate() {
    const auto started = std::chrono::steady_clock::now();
    // The destructor does the measuring, so the time is recorded on leaving Generate, whichever
    // rule returned early from the steps.
    struct Timer {
        std::chrono::steady_clock::time_point start;
        double& worst;
        ~Timer() {
            const double ms = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count();
            worst = std::max(worst, ms);
        }
    } timer{started, log().worstGenerateMs};
    generateSteps();
    lastGate_ = engine().time();
}

void MapGenerator::generateSteps() {
    ++generated;
    const double now = engine().time();
    // The timers count from the start of this run: a gate touched before it (the empty
    // chunk's, while the menu is up) would otherwise compare the clock with deadlines that
    // are not armed yet (0, or 123 s after launch) and queue every special chunk at once.
    if (timersArmed_) {
        // The flags latch: once set, one stays until its chunk is placed, however many other
        // chunks come first.
        if (now > double(TractorTime)) Tractor = true;
        if (now > double(TurboTime)) Turbo = true;
        if (now > double(SkyCahngeTime)) SC = true;
    }

    // Moved before placing, so GeneratePos is where the newest chunk stands, or the second block
    // of a double one.
    advanceBlock();
    if (!GameManager::Enable) {
        placeStage(pick(StageEmpty, -1));
        return;
    }
    // A jet's turbo chunk goes before every other rule and returns without clouds or a light.
    // Timed flags are left waiting.
    if (GetTurbo) {
        const eng::TemplateRef turbo = pick(TurboStage, -1);
        logSpecial(turbo);
        // Placed before the second advance, at its first block. With a spacing of 20 and
        // GeneratePos at 10, the chunk covers 0 to 40, the position moves to 30 and the next chunk
        // lands at 50.
        placeStage(turbo, 2);
        advanceBlock();  // a turbo chunk takes two blocks
        GetTurbo = false;
        return;
    }

    // Special chunks that fall due during the opening sequence wait until the stage number leaves
    // 0. If all three are due then, they come on successive calls: sky change, tractor, pre-turbo.
    if (GameManager::Stage == 0) {
        // Past the end of the opening sequence its last entry keeps being used.
        if (!FirstStage.empty()) {
            // With three entries and a count of 5, the index is 2.
            const size_t i = std::min(size_t(FirstStageSelect), FirstStage.size() - 1);
            placeStage(pick(FirstStage[i].StagePrefabs, -1));
        }
        ++FirstStageSelect;
    } else if (SC) {
        logSpecial(SkyChangeStage);
        placeStage(SkyChangeStage);
        SC = false;
        // Counted from the old deadline, not from the placement, so a late chunk does not shift
        // the rhythm: a deadline of 100 served at 130 is followed by 190.
        SkyCahngeTime += 90;
    } else if (Tractor) {
        logSpecial(TractorStage);
        placeStage(TractorStage, 2);
        advanceBlock();  // the tractor chunk takes two blocks
        Tractor = false;
        // Saturating, so a deadline near the int32 limit stays there instead of wrapping to a
        // negative time that would always be due.
        TractorTime = saturatingAdd(TractorTime, 100);
    } else if (Turbo) {
        logSpecial(PreTurboStage);
        placeStage(PreTurboStage);
        Turbo = false;
        TurboTime += 80;
    } else {
        const int i = GameManager::Stage - 1;
        if (i >= 0 && i < int(Stages.size())) placeStage(pick(Stages[i].StagePrefabs, -1));
    }
    // After a tractor chunk the position is already on its second block, so the clouds and light
    // go there.
    placeClouds();
    placeLight();
}

void MapGenerator::placeClouds() {
    const float x = float(GeneratePos);
    eng::Random& r = engine().random();
    // Each template is drawn in its own statement because C++ does not fix the order in which
    // arguments are evaluated. The height is drawn even when the template is null, which keeps the
    // random stream in step.
    eng::TemplateRef up = pick(CloudBackUp, 4);
    place(up, x, r.rangeFloat(4.5f, 5.8f), kCloudZ);
    eng::TemplateRef down = pick(CloudBackDown, 5);
    place(down, x, r.rangeFloat(-4.9f, -3.55f), kCloudZ);
}

void MapGenerator::placeLight() {
    const int style = ModeManager::Style;
    if (style == 6 || style == 7 || style == 8 || style == 12) return;
    const float x = float(GeneratePos);
    eng::Random& r = engine().random();
    // These two styles get a disco light at any time of day; the remaining ones get a light only
    // at night and otherwise draw nothing.
    if (style == 10 || style == 11) {
        eng::TemplateRef t = pick(LightsDisco, 4);
        place(t, x, r.rangeFloat(4.7f, 5.0f), kLightZ);
    } else if (GameManager::Night) {
        eng::TemplateRef t = pick(Lights, 5);
        place(t, x, r.rangeFloat(4.7f, 5.0f), kLightZ);
    }
}

// ---- the sky change -----------------------------------------------------------------------

bool MapGenerator::hasSky(int i) const {
    return i < int(Sky.size()) && Sky[i];
}

float MapGenerator::skyAlpha(int i) const {
    // A missing sky reads as fully transparent, so a loop fading it out ends at once. A loop
    // fading it in would never end, hence the hasSky test in SkyChange.
    if (i >= int(Sky.size()) || !Sky[i]) return 0;
    return Sky[i]->color().a;
}

void MapGenerator::setSkyAlpha(int i, float a) {
    if (i >= int(Sky.size()) || !Sky[i]) return;
    eng::Color c = Sky[i]->color();
    c.a = a;
    Sky[i]->setColor(c);
}

// The flash fades by a fixed step per frame, not per second, so it fades during a pause too.
void MapGenerator::flashStep() {
    if (!FlashUI) return;
    eng::Color c = FlashUI->color();
    // From 0.65 this takes nine frames to reach 0, where it is held.
    c.a = std::max(0.0f, c.a - 0.08f);
    FlashUI->setColor(c);
}

eng::Routine MapGenerator::SkyChange() {
    co_await eng::NextFrame();
    if (SkyNumber == 0)
        SkyNumber = (ModeManager::Style == 1 || ModeManager::Style == 2) ? 2 : 1;  // no noon
    else if (++SkyNumber >= 3)
        SkyNumber = 0;

    if (FlashUI) {
        FlashUI->setEnabled(true);
        eng::Color c = FlashUI->color();
        c.a = ReducedFlashing::flashAlpha(0.65f);
        FlashUI->setColor(c);
    }
    auto setCloud = [this](float a) {
        // The colour is set before the message is sent, so its handler finds the new alpha.
        if (eng::Material* m = engine().assets().material(CluodMaterial.name))
            m->color = {1, 1, 1, a};
        if (_ModeManager) _ModeManager->send("SetCluodColor");
    };
    // The share of the remaining distance covered this frame: 0.1 at 60 frames a second. The clamp
    // keeps a frame longer than a sixth of a second from overshooting.
    auto rate = [this] { return eng::clamp01(engine().deltaTime() * 6); };

    if (SkyNumber == 0) {
        // The flags change before the fade starts, so a light placed during it already follows the
        // new time of day.
        GameManager::Night = false;
        GameManager::Noon = false;
        setCloud(0.55f);
        // At 0.1 a frame, a fade from 0 passes 0.95 after 29 frames. The steps shrink and only
        // approach 1, so the loop stops short and the exact value is set after it.
        while (hasSky(0) && skyAlpha(0) < 0.95f) {
            const float a = skyAlpha(0);
            setSkyAlpha(0, a + (1 - a) * rate());
            flashStep();
            co_await eng::NextFrame();
        }
        setSkyAlpha(0, 1);
    } else if (SkyNumber == 1) {
        GameManager::Noon = true;
        setCloud(0.25f);
        // Noon is made opaque before day starts to fade, so the two overlap instead of leaving a
        // gap.
        setSkyAlpha(1, 1);
        while (skyAlpha(0) > 0.05f) {
            setSkyAlpha(0, skyAlpha(0) * (1 - rate()));
            flashStep();
            co_await eng::NextFrame();
        }
        setSkyAlpha(0, 0);
    } else {
        GameManager::Night = true;
        GameManager::Noon = false;
        setCloud(0.15f);
        setSkyAlpha(2, 1);
        while (skyAlpha(1) > 0.05f) {
            const float t = rate();
            setSkyAlpha(0, skyAlpha(1) * (1 - t));
            setSkyAlpha(1, skyAlpha(1) * (1 - t));
            flashStep();
            co_await eng::NextFrame();
        }
        setSkyAlpha(0, 0);
        setSkyAlpha(1, 0);
    }
    // Tested again because the image may have gone during the waits. When no fade frame was needed
    // the flash is still at its starting alpha, so it is cleared here and not left to flashStep.
    if (FlashUI) {
        eng::Color c = FlashUI->color();
        c.a = 0;
        FlashUI->setColor(c);
        FlashUI->setEnabled(false);
    }
}

}  // namespace game
