#pragma once
// The stage generator: assembles the world ahead of the hero one chunk at a time. Each chunk
// carries a gate (a trigger tagged "Pass"); when the hero touches it, Generate places the
// next chunk one block further on, with two back clouds and, by style and time of day, a
// light. Three timers insert the tractor, pre-turbo and sky-change chunks; a jet pick-up
// makes the next chunk a turbo chunk. The sky change routine lives here as well.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/load_context.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "game/world/generator_log.h"

namespace game {

// An authored stage set: a label and interchangeable chunk templates, one drawn at random
// each time the set is used. Read from {"StageName": "...", "StagePrefabs": [...]}.
struct StageObjects {
    std::string StageName;
    std::vector<eng::TemplateRef> StagePrefabs;

    static void read(StageObjects& out, const eng::Json& j, eng::LoadContext& ctx);
    static void readList(std::vector<StageObjects>& out, const eng::Json& j, eng::LoadContext& ctx);
};

class MapGenerator : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<MapGenerator>& t);

    // ---- authored ----
    std::vector<eng::TemplateRef> StageEmpty;
    float BlockSpacing = 20;
    std::vector<StageObjects> FirstStage;
    std::vector<StageObjects> Stages;  // index: stage number - 1
    eng::TemplateRef TractorStage = nullptr;
    eng::TemplateRef PreTurboStage = nullptr;
    std::vector<eng::TemplateRef> TurboStage;
    eng::TemplateRef SkyChangeStage = nullptr;
    std::vector<eng::TemplateRef> CloudBackUp;
    std::vector<eng::TemplateRef> CloudBackDown;
    std::vector<eng::TemplateRef> Lights;
    std::vector<eng::TemplateRef> LightsDisco;
    // Used by the sky change only.
    std::vector<eng::Ref<eng::SpriteRenderer>> Sky;  // 0 day, 1 noon, 2 night
    eng::Ref<eng::Image> FlashUI;
    eng::MaterialName CluodMaterial;
    eng::Ref<eng::SceneObject> _ModeManager;

    // ---- operations ----
    void onFirstFrame() override;  // the start routine
    virtual void Generate();

private:
    void generateSteps();  // the rules of Generate, timed by it

public:
    virtual void GenerateEmpty();
    virtual void SetJet();
    // Hosted by the generator at scene start, and by the hero's behaviour when the hero
    // touches a sky changer.
    virtual eng::Routine SkyChange();

    // ---- read by tests, the flight search and the report ----
    struct Placement {
        eng::TemplateRef stage = nullptr;
        eng::Vec3 position{};
        eng::Ref<eng::SceneObject> object;
    };
    // The chunks placed since the scene loaded that still exist, oldest first.
    std::vector<Placement> placedStages() const;
    int32_t generatePos() const { return GeneratePos; }
    float posY() const { return PosY; }
    int32_t firstStageSelect() const { return FirstStageSelect; }
    int32_t tractorTime() const { return TractorTime; }
    float turboTime() const { return TurboTime; }
    float skyChangeTime() const { return SkyCahngeTime; }
    bool tractorDue() const { return Tractor; }
    bool turboDue() const { return Turbo; }
    bool skyChangeDue() const { return SC; }
    bool turboStageDue() const { return GetTurbo; }
    int32_t skyNumber() const { return SkyNumber; }
    void setSkyNumber(int32_t n) { SkyNumber = n; }

    int generated = 0;  // calls of Generate since the scene loaded
    // What every generator of this engine has placed (generator_log.h).
    GeneratorLog& log() { return GeneratorLog::of(engine()); }
    bool timersArmed() const { return timersArmed_; }

private:
    eng::Routine StartRoutine();
    void advanceBlock();
    eng::SceneObject* place(eng::TemplateRef t, float x, float y, float z);
    void placeStage(eng::TemplateRef t, int blocks = 1);
    void logSpecial(eng::TemplateRef t);
    eng::TemplateRef pick(const std::vector<eng::TemplateRef>& list, int count);
    void placeClouds();
    void placeLight();
    bool hasSky(int i) const;
    float skyAlpha(int i) const;
    void setSkyAlpha(int i, float a);
    void flashStep();

    int32_t GeneratePos = -30;
    float PosY = -5;
    int32_t FirstStageSelect = 0;
    int32_t TractorTime = 123;
    bool Tractor = false;
    float TurboTime = 0;
    bool Turbo = false;
    float SkyCahngeTime = 0;
    bool SC = false;
    bool GetTurbo = false;
    int32_t SkyNumber = 0;
    bool timersArmed_ = false;  // the run has begun and the three deadlines are set
    double runStart_ = 0;
    double lastGate_ = 0;       // game clock of the last Generate
    std::vector<Placement> placed_;
};

}  // namespace game
