// Flight check of the stage chunks: a point-mass hero (radius 0.4) flown by taps alone.
//
// Reads chunk geometry (tools/stages/geometry.json, written by make_stages.py, or the one
// check.py reads back from the committed templates) and searches tap timings, one decision
// every 6 frames, keeping one flight per cell of (x, y, vx, vy): from every entry state
// (x = -10.45 around the chunk root) each chunk must be flown to its far edge without
// touching a "DeadZone", an "Obstacle" or the side of a roof. Per chunk it reports the
// entries that fail, the least clearance of the best flight, and the burgers no successful
// flight takes (each burger is searched for on its own).
//   --row     flies one long row of chunks from the hero's start and prints the taps of the
//             flight taking the most burgers (the input script of a headless run)
//   --replay  flies the given taps ("taps") through the row and prints every frame
//
// The hero's rules: a tap sets vy = Velocity (Velocity / 3.4 from y 3.8, nothing from 4.2)
// and vx = DirectionVelocity; each frame vx loses 0.02 down to 0.5; a roof ("Ground") sets
// (1.7, 3.25) x DirectionForce; gravity 9.81 x the gravity scale; frames of 1/60 s, physics
// steps of 0.02 s (semi-implicit Euler). A falling hero stops where it first touches a roof
// (0.0048 off it) and bounces in that step; a trigger (the "Jet" pick-up) is found at the start
// of the next step. The jet: vy = 0, vx = 2.3 x DirectionVelocity and an upward force of 30
// added each frame from the next one for 55 units, taps then change vy only; at its end
// vx = 2 x DirectionVelocity. Replayed in the game (--replay against --report), a 60 s flight
// stays within 0.03 units of it.
//
// Build: g++ -O2 -std=c++20 tools/stages/flight_check.cpp -o /tmp/roofhop_flight_check
// Run:   /tmp/roofhop_flight_check GEOMETRY.json [--row | --replay] > result.json
// The geometry file may carry "hero": {"gravityScale", "Velocity", "DirectionVelocity",
// "DirectionForce", "mass", "radius"} (defaults: 2.2, 6, 3.2, 2, 1.668, 0.4) and "phase"
// (physics steps done by the end of frame f: floor(((f + 1) * 5 + phase) / 6)).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

using nlohmann::json;

namespace {

// The hero's authored values; "hero" in the geometry file overrides them.
double kG = 9.81 * 2.2;
double kVel = 6.0, kDirVel = 3.2, kDirForce = 2.0, kR = 0.4, kMass = 1.668;
bool kPreferBurgers = false;  // --row: among equal cells keep the flight with more burgers
int kPhase = 0;  // physics steps done by the end of frame f: floor(((f + 1) * 5 + kPhase) / 6)
constexpr double kStep = 0.02;
constexpr int kDecision = 6;  // frames between tap decisions (at most 10 taps a second)
constexpr int kCapPerEntry = 800;   // states kept per entry and decision layer

struct Ground { double x0, x1, top; };
struct Kill { double x0, x1, y0, y1; };
struct Item { double cx, cy, r; int big; };

struct World {
    std::vector<Ground> ground;
    std::vector<Kill> kill;
    std::vector<Item> burgers, jets;
    std::vector<double> gates;
    double xEnd = 10;
};

struct State {
    double x, y, vx, vy;
    double jetUntil;   // jet active while x < jetUntil (NaN: no jet)
    double force;      // force pending for the next physics step
    double clear;      // least clearance to a killer so far
    uint64_t mask[2];  // burgers taken
    uint32_t jetsTaken;
    int taken;         // burgers taken (any number; the mask holds the first 128)
    int recent[6];     // the last burgers taken, so that one burger counts once
    bool jetStarted;   // the jet began in this frame's physics: its loop goes on next frame

    int entry;
    int node;          // index into the node history
};

struct Node { int parent; bool tap; };

double rectDist(double x, double y, double x0, double x1, double y0, double y1) {
    const double dx = std::max({x0 - x, 0.0, x - x1});
    const double dy = std::max({y0 - y, 0.0, y - y1});
    return std::sqrt(dx * dx + dy * dy);
}

// One physics step and its contacts. Returns false when the hero dies.
bool physicsStep(const World& w, State& s) {
    // A trigger (the jet pick-up) is found touching at the start of a step, from where the last
    // step left the hero, and handled after the step.
    int jetHit = -1;
    for (size_t i = 0; i < w.jets.size() && jetHit < 0; ++i) {
        if (s.jetsTaken & (1u << i)) continue;
        const double dx = s.x - w.jets[i].cx, dy = s.y - w.jets[i].cy;
        if (dx * dx + dy * dy < (kR + w.jets[i].r) * (kR + w.jets[i].r)) jetHit = int(i);
    }
    const double px = s.x, py = s.y;
    s.vy += (-kG + s.force / kMass) * kStep;
    s.force = 0;
    s.x += s.vx * kStep;
    s.y += s.vy * kStep;
    // Roofs (solid down to the street). The engine's continuous collision stops a falling hero
    // where it first touches (a hair off the surface), moves it on sideways for the rest of the
    // step and reports the contact in the same step; the hero's ground rule then sets the
    // bounce. A touch with the hero's centre at or above the roof top is such a landing (the
    // exact circle against the box: a corner the circle misses is none); a touch from lower
    // down is a side hit, counted as a death here (the game bounces the hero up the wall, but
    // a stage should not need that).
    for (const Ground& g : w.ground) {
        const double d = rectDist(s.x, s.y, g.x0, g.x1, g.top - 7, g.top);
        if (d >= kR) continue;
        if (s.y < g.top - 0.05) return false;
        double lo = 0, hi = 1;  // back along the step to the first touch
        for (int it = 0; it < 20; ++it) {
            const double m = (lo + hi) / 2;
            const double dm = rectDist(px + (s.x - px) * m, py + (s.y - py) * m, g.x0, g.x1,
                                       g.top - 7, g.top);
            (dm < kR + 0.0048 ? hi : lo) = m;
        }
        s.y = py + (s.y - py) * lo;
        s.vx = kDirForce * 1.7;
        s.vy = kDirForce * 3.25;
        break;
    }
    for (const Ground& g : w.ground) {
        if (s.y < g.top + kR && (s.x < g.x0 || s.x > g.x1)) {
            const double side = std::min(std::fabs(s.x - g.x0), std::fabs(s.x - g.x1)) - kR;
            s.clear = std::min(s.clear, side);
        }
    }
    for (const Kill& k : w.kill) {
        const double d = rectDist(s.x, s.y, k.x0, k.x1, k.y0, k.y1) - kR;
        if (d <= 0.005) return false;
        s.clear = std::min(s.clear, d);
    }
    for (size_t i = 0; i < w.burgers.size(); ++i) {
        const Item& b = w.burgers[i];
        if (std::fabs(s.x - b.cx) > 1.0) continue;
        const double dx = s.x - b.cx, dy = s.y - b.cy;
        if (dx * dx + dy * dy >= (kR + b.r) * (kR + b.r)) continue;
        if (i < 128) s.mask[i / 64] |= (uint64_t(1) << (i % 64));
        if (std::find(std::begin(s.recent), std::end(s.recent), int(i)) == std::end(s.recent)) {
            s.recent[s.taken % 6] = int(i);
            ++s.taken;
        }
    }
    if (jetHit >= 0) {
        s.jetsTaken |= (1u << jetHit);
        if (std::isnan(s.jetUntil)) {
            s.jetUntil = s.x + 55;
            s.vy = 0;
            s.vx = kDirVel * 2.3;
            s.force += 30;
            s.jetStarted = true;
        }
    }
    return true;
}

// One frame: fixed steps, then the frame tick (tap, drift), then the jet routine.
bool frame(const World& w, State& s, int frameIndex, bool tap) {
    // Accumulator in units of 1/300 s: a frame adds 5, a step costs 6.
    const int before = (frameIndex * 5 + kPhase) / 6, after = ((frameIndex + 1) * 5 + kPhase) / 6;
    for (int k = before; k < after; ++k)
        if (!physicsStep(w, s)) return false;
    const bool jet = !std::isnan(s.jetUntil) && s.x < s.jetUntil;
    if (tap) {
        bool set = true;
        if (s.y < 3.8) s.vy = kVel;
        else if (s.y < 4.2) s.vy = kVel / 3.4;
        else set = false;
        if (set && !jet) s.vx = kDirVel;
    }
    if (s.vx > 0.5) s.vx -= 0.02;
    if (s.jetStarted) {
        s.jetStarted = false;
    } else if (!std::isnan(s.jetUntil)) {
        if (s.x < s.jetUntil) {
            s.vx = kDirVel * 2.3;
            s.force += 30;
        } else {
            s.vx = kDirVel * 2;
            s.jetUntil = std::nan("");
            s.jetsTaken |= 0x80000000u;  // no second jet in this model
        }
    }
    if (s.y < -12) return false;
    return true;
}

struct Result {
    std::vector<bool> entryOk;
    double bestClear = -1;
    std::vector<int> bestTaps;  // frames of the best path's taps
    uint64_t reach[2] = {0, 0};
    bool jetTaken = false;
    int bestTaken = -1;
};

// With `need` >= 0 a flight only counts when it takes burger `need` on its way.
Result search(const World& w, const std::vector<State>& entries, int maxFrames, int need = -1) {
    Result res;
    res.entryOk.assign(entries.size(), false);
    std::vector<Node> nodes;
    std::vector<State> cur = entries;
    for (auto& s : cur) {
        s.node = int(nodes.size());
        nodes.push_back({-1, false});
    }
    int bestNode = -1;
    for (int f0 = 0; f0 < maxFrames && !cur.empty(); f0 += kDecision) {
        std::vector<State> next;
        next.reserve(cur.size() * 2);
        for (const State& base : cur) {
            for (int tap = 0; tap < 2; ++tap) {
                State s = base;
                bool alive = true;
                for (int k = 0; k < kDecision && alive; ++k) alive = frame(w, s, f0 + k, tap && k == 0);
                if (!alive) continue;
                const bool has = need < 0 || (s.mask[need / 64] & (uint64_t(1) << (need % 64)));
                if (!has && s.x > w.burgers[need].cx + 1.2) continue;
                s.node = int(nodes.size());
                nodes.push_back({base.node, bool(tap)});
                if (s.x >= w.xEnd) {
                    res.entryOk[s.entry] = true;
                    res.reach[0] |= s.mask[0];
                    res.reach[1] |= s.mask[1];
                    if (s.jetsTaken) res.jetTaken = true;
                    const bool better = kPreferBurgers ? (s.taken > res.bestTaken ||
                                                          (s.taken == res.bestTaken && s.clear > res.bestClear))
                                                       : s.clear > res.bestClear;
                    if (better || bestNode < 0) {
                        res.bestTaken = s.taken;
                        res.bestClear = s.clear;
                        bestNode = s.node;
                    }
                    continue;
                }
                next.push_back(s);
            }
        }
        // Drop the stragglers (more than 5 units behind the best of their entry), then keep the
        // best-clearance state of each cell.
        std::vector<double> lead(entries.size(), -1e9);
        for (const State& s : next) lead[s.entry] = std::max(lead[s.entry], s.x);
        next.erase(std::remove_if(next.begin(), next.end(),
                                  [&](const State& s) { return s.x < lead[s.entry] - 5; }),
                   next.end());
        std::sort(next.begin(), next.end(), [](const State& a, const State& b) {
            if (kPreferBurgers && a.taken != b.taken) return a.taken > b.taken;
            return a.clear > b.clear;
        });
        std::unordered_map<uint64_t, int> seen;
        std::vector<int> perEntry(entries.size(), 0);
        std::vector<State> kept;
        for (const State& s : next) {
            const int64_t kx = std::llround(s.x / 0.12), ky = std::llround(s.y / 0.12);
            const int64_t kvx = std::llround(s.vx / 0.25), kvy = std::llround(s.vy / 0.6);
            const uint64_t key = (uint64_t(kx & 0xffff) << 48) ^ (uint64_t(ky & 0xfff) << 36) ^
                                 (uint64_t(kvx & 0xff) << 28) ^ (uint64_t(kvy & 0xff) << 20) ^
                                 (uint64_t(s.entry & 0xff) << 8) ^
                                 (std::isnan(s.jetUntil) ? 0u : 1u) ^ (s.jetsTaken ? 2u : 0u) ^
                                 ((need >= 0 && (s.mask[need / 64] >> (need % 64)) & 1) ? 4u : 0u);
            if (perEntry[s.entry] >= kCapPerEntry) continue;
            if (seen.emplace(key, 1).second) {
                kept.push_back(s);
                ++perEntry[s.entry];
            }
        }
        cur.swap(kept);
    }
    if (bestNode >= 0) {
        // Walk back: the depth of a node is its decision layer.
        std::vector<bool> taps;
        for (int n = bestNode; nodes[n].parent >= 0; n = nodes[n].parent) taps.push_back(nodes[n].tap);
        std::reverse(taps.begin(), taps.end());
        for (size_t i = 0; i < taps.size(); ++i)
            if (taps[i]) res.bestTaps.push_back(int(i) * kDecision);
    }
    return res;
}

World readWorld(const json& c, double shift) {
    World w;
    for (auto& g : c["ground"]) w.ground.push_back({g[0].get<double>() + shift, g[1].get<double>() + shift, g[2]});
    for (auto& k : c["kill"])
        w.kill.push_back({k[0].get<double>() + shift, k[1].get<double>() + shift, k[2], k[3]});
    for (auto& b : c["burgers"]) w.burgers.push_back({b[0].get<double>() + shift, b[1], b[2], b[3]});
    for (auto& j : c["jets"]) w.jets.push_back({j[0].get<double>() + shift, j[1], j[2], 0});
    for (auto& g : c["gates"]) w.gates.push_back(g.get<double>() + shift);
    w.xEnd = c["x1"].get<double>() + shift;
    return w;
}

State makeState(double x, double y, double vx, double vy, int entry) {
    State s{};
    s.x = x; s.y = y; s.vx = vx; s.vy = vy;
    s.jetUntil = std::nan("");
    s.clear = 99;
    s.entry = entry;
    std::fill(std::begin(s.recent), std::end(s.recent), -1);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: flight_check geometry.json [--row]\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    const json g = json::parse(in);
    const bool row = argc > 2 && (std::string(argv[2]) == "--row" || std::string(argv[2]) == "--replay");
    const bool replay = argc > 2 && std::string(argv[2]) == "--replay";
    if (g.contains("hero")) {
        const json& h = g["hero"];
        kG = 9.81 * h.value("gravityScale", 2.2);
        kVel = h.value("Velocity", kVel);
        kDirVel = h.value("DirectionVelocity", kDirVel);
        kDirForce = h.value("DirectionForce", kDirForce);
        kMass = h.value("mass", kMass);
        kR = h.value("radius", kR);
    }
    kPhase = g.value("phase", 0);
    json out;
    if (!row) {
        for (auto& c : g["chunks"]) {
            World w = readWorld(c, 0);
            std::vector<State> entries;
            int i = 0;
            for (auto& e : g["entries"]) entries.push_back(makeState(-10.45, e[0], e[1], e[2], i++));
            if (c.contains("entries"))
                for (auto& e : c["entries"]) entries.push_back(makeState(-10.45, e[0], e[1], e[2], i++));
            const int maxFrames = int((w.xEnd + 11) / 0.5 * 60);
            Result r = search(w, entries, maxFrames);
            json jr;
            jr["name"] = c["name"];
            std::vector<int> failed;
            for (size_t k = 0; k < r.entryOk.size(); ++k)
                if (!r.entryOk[k]) failed.push_back(int(k));
            jr["failed_entries"] = failed;
            jr["best_clearance"] = r.bestClear;
            jr["best_taps"] = r.bestTaps.size();
            // Each burger: is there a flight that takes it and still gets through? (From three
            // ordinary entries: low, middle and high.)
            std::vector<int> unreached;
            std::vector<State> some;
            for (double y : {-0.4, 1.0, 2.4}) some.push_back(makeState(-10.45, y, 3.2, 0, int(some.size())));
            for (size_t b = 0; b < w.burgers.size() && b < 128; ++b) {
                if (r.reach[b / 64] & (uint64_t(1) << (b % 64))) continue;
                const Result rb = search(w, some, maxFrames, int(b));
                if (!rb.entryOk[0] && !rb.entryOk[1] && !rb.entryOk[2]) unreached.push_back(int(b));
            }
            jr["burgers"] = w.burgers.size();
            jr["unreached_burgers"] = unreached;
            jr["jet_taken"] = r.jetTaken;
            out.push_back(jr);
        }
    } else {
        // One long row: every chunk at its block x; the hero starts at rest at "start".
        World all;
        for (auto& p : g["row"]) {
            World w = readWorld(p["chunk"], p["at"].get<double>());
            auto add = [](auto& a, const auto& b) { a.insert(a.end(), b.begin(), b.end()); };
            add(all.ground, w.ground);
            add(all.kill, w.kill);
            add(all.burgers, w.burgers);
            add(all.jets, w.jets);
            all.xEnd = w.xEnd;
        }
        if (g.contains("row_end")) all.xEnd = g["row_end"];
        auto st = g["start"];
        std::vector<State> entries{makeState(st[0], st[1], st[2], st[3], 0)};
        const int maxFrames = int((all.xEnd - st[0].get<double>()) / 0.5 * 60);
        kPreferBurgers = true;
        if (replay) {  // fly the given taps; print x, y, vx, vy after every frame
            State s = entries[0];
            std::vector<int> taps = g["taps"].get<std::vector<int>>();
            json trace = json::array();
            size_t next = 0;
            for (int f = 0; f < maxFrames && s.x < all.xEnd; ++f) {
                const bool tap = next < taps.size() && taps[next] == f;
                if (tap) ++next;
                const bool alive = frame(all, s, f, tap);
                trace.push_back({f + 1, s.x, s.y, s.vx, s.vy, alive});
                if (!alive) break;
            }
            std::cout << trace.dump() << "\n";
            return 0;
        }
        Result r = search(all, entries, maxFrames);
        out["ok"] = bool(r.entryOk[0]);
        out["best_clearance"] = r.bestClear;
        out["taps"] = r.bestTaps;
        out["burgers_taken"] = r.bestTaken;
        // The best path again, frame by frame: x, y every 30 frames (for comparing with a run).
        State s = entries[0];
        json trace = json::array();
        size_t next = 0;
        for (int f = 0; f < maxFrames && s.x < all.xEnd; ++f) {
            const bool tap = next < r.bestTaps.size() && r.bestTaps[next] == f;
            if (tap) ++next;
            if (!frame(all, s, f, tap)) break;
            if (f % 30 == 29) trace.push_back({f + 1, std::round(s.x * 1000) / 1000, std::round(s.y * 1000) / 1000});
        }
        out["trace"] = trace;
        out["burgers"] = all.burgers.size();
    }
    std::cout << out.dump(1) << "\n";
    return 0;
}
