#pragma once
// The difficulty of each stage set, measured: every chunk of the set is flown many times by
// the human-like pilot, from entry heights spread over the range a run reaches a chunk at,
// and the share of flights that come through is the set's figure.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "game/world/human_pilot.h"

namespace game {

struct DifficultyOptions {
    int flights = 24;  // per chunk: fewer leave the table noisy
    HumanPilotSettings pilot;
    uint64_t seed = 1;
    float entryLow = 0, entryHigh = 3;  // heights the hero enters a chunk at
    float maxSeconds = 20;              // of flight through one chunk
};

struct ChunkShare {
    std::string chunk;
    int flights = 0, survived = 0;
};

struct StageSetShare {
    std::string name;  // "opening", "stage 1" .. "stage 6"
    std::vector<ChunkShare> chunks;
    int flights() const;
    int survived() const;
    double share() const;
};

// Flies one chunk `flights` times; the flight number and `seed` choose the entry height and
// the pilot's own randomness, so the same call gives the same figures.
ChunkShare flyChunk(const std::string& contentDir, const HeroRecipe& hero,
                    const std::string& chunk, const DifficultyOptions& options);

// The opening sequence (every chunk of the game scene's FirstStage lists) and the six stage
// sets of its Stages lists. Throws eng::ContentError when the game scene cannot be read.
std::vector<StageSetShare> difficultyTable(const std::string& contentDir,
                                           const DifficultyOptions& options,
                                           std::ostream* progress = nullptr);

void printDifficultyTable(const std::vector<StageSetShare>& table, std::ostream& out);

}  // namespace game
