/*
 * Turns a finished run into one JSON object and puts it on disk. Timings gathered in FrameTimes
 * and the other facts in RunRecord are merged with counters read from the engine at the moment of
 * the call, so the engine must still be alive. Building and writing are separate steps: the first
 * does no file output, and the second knows nothing of the engine and reports failure by its
 * return value.
 */
#include "app/report.h"

#include "engine/net/http.h"
#include "engine/platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <variant>

#include "engine/core/engine.h"
#include "engine/core/report.h"
#include "engine/store/pref_store.h"

namespace app {

double FrameTimes::percentile(double p) const {
    // Also keeps the clamp below valid, since its upper bound would otherwise be 0, under its
    // lower bound of 1.
    if (ms_.empty()) return 0;
    std::vector<double> sorted = ms_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest value with at least p% of the values at or below it.
    size_t rank = size_t(std::ceil(p / 100.0 * double(sorted.size())));
    // With 10 times, p95 gives ceil(9.5) = 10, the largest value; p = 0 gives rank 0, which is
    // raised to 1, the smallest.
    rank = std::clamp<size_t>(rank, 1, sorted.size());
    return sorted[rank - 1];
}

double FrameTimes::max() const {
    return ms_.empty() ? 0 : *std::max_element(ms_.begin(), ms_.end());
}

nlohmann::json FrameTimes::json() const {
    return {
        {"p50", percentile(50)}, {"p95", percentile(95)}, {"p99", percentile(99)}, {"max", max()}};
}

nlohmann::json buildReport(eng::Engine& engine, const RunRecord& record) {
    nlohmann::json r;
    r["frames"] = engine.frameCount();
    r["game_time"] = engine.time();
    r["scene"] = engine.sceneIndex();
    r["scene_loads"] = engine.sceneLoads();
    // Sections share the top level with the fixed keys: one named like a key set above replaces
    // it, while one named like a key set below is itself replaced.
    for (const auto& [name, fn] : eng::ReportSections::all()) {
        try {
            r[name] = fn(engine);
        } catch (const std::exception& e) {
            // A section that throws leaves null under its name, and the rest of the report is
            // still built.
            r[name] = nullptr;
            std::fprintf(stderr, "report: the section '%s' failed: %s\n", name.c_str(), e.what());
        }
    }
    r["objects"] = {{"now", engine.objectCount()},
                    {"peak", engine.peakObjectCount()},
                    {"by_minute", record.objectsByMinute}};

    nlohmann::json messages = nlohmann::json::object();
    for (const char* receiver : {"CBSocial", "GameManager"}) {
        // Starts as an object so that a receiver with no messages appears as {} and not as null.
        nlohmann::json counts = nlohmann::json::object();
        const auto& all = engine.messageCounts();
        if (auto it = all.find(receiver); it != all.end())
            for (const auto& [message, n] : it->second) counts[message] = n;
        messages[receiver] = std::move(counts);
    }
    r["messages"] = std::move(messages);

    nlohmann::json prefs = nlohmann::json::object();
    for (const auto& [key, value] : engine.prefs().all()) {
        if (const auto* i = std::get_if<int32_t>(&value))
            prefs[key] = *i;
        else
            prefs[key] = std::get<std::string>(value);
    }
    r["prefs"] = std::move(prefs);

    // Links asked for (recorded, never opened, in a headless run) and web requests made.
    r["links"] = {{"opened", eng::platform::recordedLinks()},
                  {"refused", eng::platform::refusedLinks()}};
    nlohmann::json requests = nlohmann::json::array();
    for (const eng::net::HistoryEntry& h : eng::net::history())
        requests.push_back(
            {{"url", h.url}, {"outcome", eng::net::outcomeName(h.outcome)}, {"status", h.status}});
    r["net"] = {{"requests", std::move(requests)}};

    // A run can have a renderer yet no timed frames, as when only screenshots are drawn; frame_ms
    // then holds zeros.
    if (!record.rendererName.empty()) {
        r["frame_ms"] = record.frameTimes.json();
        r["renderer"] = record.rendererName;
        if (!record.rendererWhy.empty()) r["renderer_why"] = record.rendererWhy;
        r["frames_drawn"] = record.framesDrawn;
    }
    return r;
}

bool writeReport(const std::string& path, const nlohmann::json& report) {
    // Text that is not valid UTF-8 gets replacement characters here; the default handler would
    // throw and lose the report.
    const std::string text =
        report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    auto failed = [&path](int err) {
        std::fprintf(stderr, "cannot write the report %s: %s\n", path.c_str(), std::strerror(err));
        return false;
    };
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return failed(errno);
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Saved at once because fclose may change errno.
    const int writeErr = errno;
    // Buffered bytes may reach the disk only on closing, so a full disk can first show up here.
    if (std::fclose(f) != 0) return failed(errno);
    if (!written) return failed(writeErr);
    return true;
}

}  // namespace app
