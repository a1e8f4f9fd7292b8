// sim_bits: the arithmetic the simulation rests on, run over a fixed table of inputs and
// compared bit for bit with the results stored in sim_bits_table.inc — our sines and
// cosines, arctangents, exponentials and logarithms, the transform matrix, the random
// draws, Box2D stepping a small world of turning and colliding bodies, and numbers read
// from JSON text and printed back. Every build of the game must give the very same bits,
// or a replay recorded by one would fly differently in another; the desktop runs this in
// its test suite, the browser build runs the same program under node.
//
//   sim_bits                 check; exit 0 when every result matches, 1 otherwise
//   sim_bits --write FILE    write the table from this build's results (done once, on the
//                            desktop, whenever the simulation's arithmetic is meant to change;
//                            see tests/cross_build/README.md)
//
// A group of many results is stored as a digest (FNV-1a over their bits) after its first
// few results written out, so that a difference is both caught and readable.
#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/core/det_math.h"
#include "engine/core/float_bits.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"

namespace {

const char* const kTable[] = {
#include "sim_bits_table.inc"
};

using eng::bitsOf;
using eng::floatOf;

std::string hex(uint64_t v, int digits) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%0*llx", digits, static_cast<unsigned long long>(v));
    return buf;
}

std::string hex(float f) { return hex(bitsOf(f), 8); }
std::string hex(double d) { return hex(bitsOf(d), 16); }

// One group of results: the first few written out, all of them in a digest.
class Group {
public:
    Group(std::vector<std::string>& out, std::string name, size_t shown = 12)
        : out_(out), name_(std::move(name)), shown_(shown) {}
    ~Group() { out_.push_back(name_ + " digest of " + std::to_string(count_) + ": " + hex(hash_, 16)); }

    void add(const std::string& input, const std::string& result) {
        if (count_ < shown_) out_.push_back(name_ + " " + input + " -> " + result);
        for (unsigned char c : result) hash_ = (hash_ ^ c) * 0x100000001B3ull;
        hash_ = (hash_ ^ '\n') * 0x100000001B3ull;
        ++count_;
    }

private:
    std::vector<std::string>& out_;
    std::string name_;
    size_t shown_;
    size_t count_ = 0;
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

// Inputs over every magnitude a float has (random bit patterns) and dense ones in
// [-range, range], from the standard's mt19937, whose output is fixed bit for bit.
std::vector<float> inputs(uint32_t seed, size_t n, float range) {
    std::mt19937 g(seed);
    std::vector<float> out;
    while (out.size() < n) {
        const float any = floatOf(uint32_t(g()));
        if (std::isfinite(any)) out.push_back(any);
        out.push_back(range * (float(g() >> 8) / 8388608.0f - 1.0f));
    }
    // The inputs that decide edge cases, first, so that they are written out.
    const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 3.14159274f, 1.57079637f,
                             88.5f, -103.5f, 1e-30f, 3.4028235e38f, 1.17549435e-38f};
    out.insert(out.begin(), std::begin(special), std::end(special));
    return out;
}

void mathFunctions(std::vector<std::string>& out) {
    namespace det = eng::det;
    const auto xs = inputs(11, 20000, 50.0f), ys = inputs(12, 20000, 50.0f);
    const std::pair<const char*, std::function<float(float)>> unary[] = {
        {"sin", [](float x) { return det::sin(x); }},
        {"cos", [](float x) { return det::cos(x); }},
        {"exp", [](float x) { return det::exp(x); }},
        {"log", [](float x) { return det::log(std::fabs(x)); }},
    };
    for (const auto& [name, f] : unary) {
        Group g(out, name);
        for (float x : xs) g.add(hex(x), hex(f(x)));
    }
    {
        Group g(out, "sincos");
        for (float x : xs) {
            float s, c;
            det::sincos(x, s, c);
            g.add(hex(x), hex(s) + " " + hex(c));
        }
    }
    const std::pair<const char*, std::function<float(float, float)>> binary[] = {
        {"atan2", [](float y, float x) { return det::atan2(y, x); }},
        {"hypot", [](float x, float y) { return det::hypot(x, y); }},
    };
    for (const auto& [name, f] : binary) {
        Group g(out, name);
        for (size_t i = 0; i < xs.size() && i < ys.size(); ++i)
            g.add(hex(ys[i]) + " " + hex(xs[i]), hex(f(ys[i], xs[i])));
    }
}

void transforms(std::vector<std::string>& out) {
    Group g(out, "trs", 6);
    std::mt19937 r(21);
    for (int i = 0; i < 3000; ++i) {
        auto angle = [&] { return float(int(r() % 72001) - 36000) / 100.0f; };  // +-360 degrees
        const eng::Vec3 e = i < 4 ? eng::Vec3{0, i * 90.0f, -175.0f * float(i)}
                                  : eng::Vec3{angle(), angle(), angle()};
        const eng::Vec3 p{float(i) * 0.37f, -float(i) * 0.11f, 2};
        const eng::Vec3 s{1 + float(i % 7) * 0.5f, i % 3 ? 1.0f : -1.0f, 1};
        const eng::Affine a = eng::Affine::trs(p, e, s);
        const eng::Affine both = a * a.inverse();
        std::string bits;
        for (const auto& row : a.m)
            for (float v : row) bits += hex(v);
        for (const auto& row : both.m)
            for (float v : row) bits += hex(v);
        bits += hex(both.t.x) + hex(both.t.y) + hex(both.t.z);
        g.add(hex(e.x) + " " + hex(e.y) + " " + hex(e.z), bits);
    }
}

void randomDraws(std::vector<std::string>& out) {
    for (uint64_t seed : {uint64_t(1), uint64_t(42), uint64_t(0x8000000000000005ull)}) {
        eng::Random r(seed);
        Group g(out, "random " + std::to_string(seed), 9);
        for (int i = 0; i < 6000; ++i) {
            switch (i % 6) {
                case 0: g.add("int 0 3", std::to_string(r.rangeInt(0, 3))); break;
                case 1: g.add("int -1000 1000", std::to_string(r.rangeInt(-1000, 1000))); break;
                case 2: g.add("int all", std::to_string(r.rangeInt(INT32_MIN, INT32_MAX))); break;
                case 3: g.add("float 4.5 5.8", hex(r.rangeFloat(4.5f, 5.8f))); break;
                case 4: g.add("float -1 1", hex(r.rangeFloat(-1, 1))); break;
                default: g.add("int 0 37", std::to_string(r.rangeInt(0, 37))); break;
            }
        }
    }
}

// Boxes, circles and a polygon dropped turning onto a ground and a slope, through 20 s of
// 0.02 s steps: contacts, friction, restitution, sleeping and the solver's rotations.
void box2dWorld(std::vector<std::string>& out) {
    b2World world(b2Vec2(0, -9.81f));
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2PolygonShape floor;
    floor.SetAsBox(40, 0.5f);
    ground->CreateFixture(&floor, 0);
    b2PolygonShape slope;
    slope.SetAsBox(6, 0.25f, b2Vec2(-8, 4), 0.35f);
    ground->CreateFixture(&slope, 0);
    std::vector<b2Body*> bodies;
    for (int i = 0; i < 24; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(-14.0f + float(i) * 1.3f, 3.0f + float(i % 5) * 1.7f);
        def.angle = float(i) * 0.61f;
        def.angularVelocity = float(i % 7) * 3.3f - 9.0f;
        def.linearVelocity.Set(float(i % 3) - 1.0f, 0);
        def.bullet = i % 8 == 0;
        b2Body* b = world.CreateBody(&def);
        b2FixtureDef fix;
        fix.density = 1.0f + float(i % 4);
        fix.friction = 0.3f + float(i % 3) * 0.2f;
        fix.restitution = float(i % 2) * 0.4f;
        b2PolygonShape box;
        b2CircleShape circle;
        b2PolygonShape poly;
        if (i % 3 == 0) {
            box.SetAsBox(0.4f + float(i % 4) * 0.1f, 0.3f);
            fix.shape = &box;
        } else if (i % 3 == 1) {
            circle.m_radius = 0.35f + float(i % 5) * 0.05f;
            fix.shape = &circle;
        } else {
            const b2Vec2 pts[5] = {{-0.5f, -0.3f}, {0.6f, -0.35f}, {0.7f, 0.2f}, {0, 0.6f}, {-0.6f, 0.3f}};
            poly.Set(pts, 5);
            fix.shape = &poly;
        }
        b->CreateFixture(&fix);
        bodies.push_back(b);
    }
    Group g(out, "box2d", 24);
    for (int step = 1; step <= 1000; ++step) {
        world.Step(0.02f, 8, 3);
        if (step % 50) continue;
        for (size_t i = 0; i < bodies.size(); ++i) {
            const b2Body* b = bodies[i];
            g.add("step " + std::to_string(step) + " body " + std::to_string(i),
                  hex(b->GetPosition().x) + " " + hex(b->GetPosition().y) + " " + hex(b->GetAngle()) +
                      " " + hex(b->GetLinearVelocity().x) + " " + hex(b->GetLinearVelocity().y) +
                      " " + hex(b->GetAngularVelocity()) + (b->IsAwake() ? " awake" : " asleep"));
        }
    }
}

// Numbers as content files and replays hold them: JSON text read into doubles and floats,
// and doubles written back by the report's JSON and by printf.
void numberText(std::vector<std::string>& out) {
    std::mt19937_64 g(31);
    std::vector<std::string> texts = {"0.1", "1e-7", "3.4028235e38", "1.17549435e-38", "-0.0",
                                      "123.456", "0.02", "9.81", "1e-45", "2.2250738585072014e-308",
                                      "0.30000000000000004", "5e-324", "1.7976931348623157e308"};
    // Decimal texts made of integers alone: 1 to 19 digits, a point somewhere or none, an
    // exponent or none.
    for (int i = 0; i < 2000; ++i) {
        std::string digits = std::to_string(g() % 10000000000000000000ull);
        digits.resize(1 + g() % digits.size());
        if (g() % 2) digits.insert(g() % digits.size(), ".");
        if (digits.front() == '.') digits.insert(0, "0");
        std::string t = (g() % 3 ? "" : "-") + digits;
        if (g() % 2) t += "e" + std::to_string(int(g() % 80) - 40);
        texts.push_back(t);
    }
    Group read(out, "json number");
    Group printed(out, "number text");
    for (const std::string& t : texts) {
        const double d = nlohmann::json::parse(t).get<double>();
        read.add(t, hex(d) + " " + hex(float(d)));
        char p[64], a[64];
        std::snprintf(p, sizeof p, "%.9g", double(float(d)));
        std::snprintf(a, sizeof a, "%a", d);
        // Replays hold doubles as printf's %a. C libraries write subnormals differently
        // (0x0.0000000000001p-1022 and 0x1p-1074), which both read back to the same double
        // (and a replay holds none: clock times and positions are far from 2^-1022), so
        // for those only the value read back is compared.
        const bool subnormal = d != 0 && std::fabs(d) < 2.2250738585072014e-308;
        const double back = std::strtod(a, nullptr);
        printed.add(t, nlohmann::json(d).dump() + " " + p + " " + (subnormal ? "(subnormal)" : a) +
                           (bitsOf(back) == bitsOf(d) ? " reads back" : " reads back as " + hex(back)));
    }
}

std::vector<std::string> compute() {
    std::vector<std::string> out;
    mathFunctions(out);
    transforms(out);
    randomDraws(out);
    box2dWorld(out);
    numberText(out);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> got = compute();
    if (argc == 3 && std::string(argv[1]) == "--write") {
        std::ofstream f(argv[2], std::ios::binary | std::ios::trunc);
        f << "// Generated by `sim_bits --write` (tests/cross_build/README.md); never edit by hand.\n";
        for (const std::string& line : got) f << '"' << line << "\",\n";
        if (!f.flush()) {
            std::fprintf(stderr, "sim_bits: cannot write %s\n", argv[2]);
            return 2;
        }
        std::printf("sim_bits: wrote %zu results to %s\n", got.size(), argv[2]);
        return 0;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: sim_bits [--write FILE]\n");
        return 2;
    }
    const size_t stored = sizeof kTable / sizeof kTable[0];
    size_t differ = 0;
    for (size_t i = 0; i < got.size() || i < stored; ++i) {
        const std::string want = i < stored ? kTable[i] : "(nothing stored)";
        const std::string have = i < got.size() ? got[i] : "(nothing computed)";
        if (want == have) continue;
        if (++differ <= 20) std::printf("differs:\n  stored   %s\n  computed %s\n", want.c_str(), have.c_str());
    }
    if (differ) {
        std::printf("sim_bits: %zu of %zu results differ from the stored table\n", differ, stored);
        return 1;
    }
    std::printf("sim_bits: all %zu results match the stored table\n", stored);
    return 0;
}
