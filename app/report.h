#pragma once
// The runner's report: what a run did, as JSON, for tests and tools.
//
//   frames, game_time, scene, scene_loads,
//   run, hero              (sections the game registers in eng::ReportSections)
//   objects {now, peak, by_minute: [objects at each whole minute of frame time]}
//   messages {"CBSocial": {MESSAGE: count}, "GameManager": {...}}
//   prefs {KEY: integer | text}
//   links {opened: [URL], refused: [URL]}      (a headless run opens none: only listed)
//   net {requests: [{url, outcome, status}]}
//   frame_ms {p50, p95, p99, max}, renderer, frames_drawn   (only when frames were drawn)
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace app {

// Durations of the work of each drawn frame, in milliseconds.
class FrameTimes {
public:
    void add(double ms) { ms_.push_back(ms); }
    bool empty() const { return ms_.empty(); }
    size_t size() const { return ms_.size(); }
    // Nearest-rank percentile (p in 0..100) of the recorded times; 0 when there are none.
    double percentile(double p) const;
    double max() const;
    nlohmann::json json() const;  // {p50, p95, p99, max}

private:
    std::vector<double> ms_;
};

struct RunRecord {
    std::vector<size_t> objectsByMinute;
    FrameTimes frameTimes;
    std::string rendererName;  // empty: nothing was drawn
    std::string rendererWhy;   // in a window: why that renderer was picked
    long framesDrawn = 0;      // pictures drawn (window, or headless --render)
};

nlohmann::json buildReport(eng::Engine& engine, const RunRecord& record);
// Writes the report; on failure prints one line on stderr and returns false.
bool writeReport(const std::string& path, const nlohmann::json& report);

}  // namespace app
