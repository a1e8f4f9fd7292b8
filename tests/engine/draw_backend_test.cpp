// The draw list and the backends behind it: batching, the order of commands, blend modes,
// clips and holes as each backend draws them (our rasteriser, and an SDL renderer: SDL's
// software one, the only one there is without a display), textures outliving their backend,
// and the jobs the texture cache runs off the frame.
#include "engine/render/draw_backend.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/off_frame.h"
#include "engine/render/draw_list.h"
#include "engine/render/job_runner.h"
#include "engine/render/raster_backend.h"
#include "engine/render/sdl_backend.h"
#include "tests/engine/recording_backend.h"

namespace eng {
namespace {

using Rgb = std::array<int, 3>;

constexpr SDL_Color kWhite{255, 255, 255, 255};

// An upright quad from (x0, y0) to (x1, y1) in output pixels, the whole texture over it.
std::array<SDL_Vertex, 4> rect(float x0, float y0, float x1, float y1, SDL_Color c = kWhite) {
    return {SDL_Vertex{{x0, y0}, c, {0, 0}}, SDL_Vertex{{x1, y0}, c, {1, 0}},
            SDL_Vertex{{x1, y1}, c, {1, 1}}, SDL_Vertex{{x0, y1}, c, {0, 1}}};
}
void addQuad(DrawList& list, const Texture* t, const std::array<SDL_Vertex, 4>& q,
             BlendMode b = BlendMode::Blend, Sampling s = Sampling::Linear) {
    const SDL_Vertex corners[4] = {q[0], q[1], q[2], q[3]};
    list.quad(t, b, s, corners);
}

// A surface of one colour.
struct Solid {
    SDL_Surface* s;
    Solid(int w, int h, SDL_Color c, Uint32 format = SDL_PIXELFORMAT_ARGB8888)
        : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)) {
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    }
    ~Solid() { SDL_FreeSurface(s); }
};

// ---- the list ---------------------------------------------------------------------------

TEST(DrawList, TrianglesJoinTheLastBatchOnlyWhenEverythingDrawnWithThemIsTheSame) {
    RecordingBackend backend;
    RecordingBackend::Plain a(backend, 1, 1), b(backend, 1, 1);
    const SDL_Rect clip{0, 0, 10, 10}, hole{2, 2, 3, 3};
    struct Case {
        const char* what;
        std::function<void(DrawList&)> between;  // after one quad of `a`, before the next
        int batches;
    };
    const Case cases[] = {
        {"nothing changes", [](DrawList&) {}, 1},
        {"another texture between", [&](DrawList& l) { addQuad(l, &b, rect(0, 0, 1, 1)); }, 3},
        {"the clip changes", [&](DrawList& l) { l.setClip(clip); }, 2},
        {"the same clip again", [&](DrawList& l) { l.clearClip(); }, 1},
        {"holes come", [&](DrawList& l) { l.setHoles(&hole, 1); }, 2},
        {"no holes, said again", [&](DrawList& l) { l.setHoles(nullptr, 0); }, 1},
        {"other blending between",
         [&](DrawList& l) { addQuad(l, &a, rect(0, 0, 1, 1), BlendMode::Add); }, 3},
        {"other sampling between",
         [&](DrawList& l) {
             addQuad(l, &a, rect(0, 0, 1, 1), BlendMode::Blend, Sampling::Nearest);
         },
         3},
        {"a fill between", [&](DrawList& l) { l.fill(clip, kWhite); }, 2},
        {"triangles of the same texture between",
         [&](DrawList& l) {
             l.beginTriangles(&a, BlendMode::Blend, Sampling::Linear);
             const int v0 = l.vertex(rect(0, 0, 1, 1)[0]);
             const int v1 = l.vertex(rect(0, 0, 1, 1)[1]);
             const int v2 = l.vertex(rect(0, 0, 1, 1)[2]);
             l.triangle(v0, v1, v2);
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list;
        addQuad(list, &a, rect(0, 0, 4, 4));
        c.between(list);
        addQuad(list, &a, rect(4, 4, 8, 8));
        EXPECT_EQ(list.batches(), c.batches);
        // Whatever the batches, each quad's indices name its own four vertices.
        const DrawCommand& last = list.commands().back();
        ASSERT_EQ(last.kind, DrawCommand::Kind::Triangles);
        ASSERT_GE(last.vertexCount, 4u);
        for (uint32_t k = last.indexCount - 6; k < last.indexCount; ++k) {
            const int i = list.indices()[last.firstIndex + k];
            const SDL_Vertex& v = list.vertices()[last.firstVertex + uint32_t(i)];
            EXPECT_GE(v.position.x, 4);
            EXPECT_GE(v.position.y, 4);
        }
    }
}

TEST(DrawList, MeshIndicesCountFromTheBatchTheyJoin) {
    RecordingBackend backend;
    RecordingBackend::Plain a(backend, 1, 1);
    DrawList list;
    addQuad(list, nullptr, rect(0, 0, 2, 2));
    list.beginTriangles(&a, BlendMode::Blend, Sampling::Linear);
    EXPECT_EQ(list.vertex(rect(0, 0, 1, 1)[0]), 0);  // a new batch: from 0
    EXPECT_EQ(list.vertex(rect(0, 0, 1, 1)[1]), 1);
    list.beginTriangles(&a, BlendMode::Blend, Sampling::Linear);  // the same batch goes on
    EXPECT_EQ(list.vertex(rect(0, 0, 1, 1)[2]), 2);
    list.triangle(0, 1, 2);
    ASSERT_EQ(list.batches(), 2);
    const DrawCommand& mesh = list.commands().back();
    EXPECT_FALSE(mesh.quads);
    EXPECT_EQ(mesh.firstVertex, 4u);
    EXPECT_EQ(mesh.vertexCount, 3u);
    EXPECT_EQ(mesh.indexCount, 3u);
    EXPECT_TRUE(list.commands().front().quads);
}

// ---- the backends -----------------------------------------------------------------------

// A backend on an output of a size, and how to read it back.
struct Output {
    const char* name;
    std::function<std::unique_ptr<DrawBackend>(int w, int h)> make;
};

std::unique_ptr<DrawBackend> raster(int w, int h) {
    return RasterBackend::offscreen(w, h);
}
std::unique_ptr<DrawBackend> sdlSoftware(int w, int h) {
    // SDL's software renderer on a surface of its own, kept for the whole run: the renderer
    // does not own its target.
    static std::vector<std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>> targets;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    targets.emplace_back(s, SDL_FreeSurface);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    return r ? std::make_unique<SdlBackend>(r) : nullptr;
}
const Output kOutputs[] = {{"our rasteriser", raster}, {"SDL's software renderer", sdlSoftware}};

std::vector<Rgb> readBack(DrawBackend& b) {
    int w = 0, h = 0;
    b.outputSize(w, h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    b.finish();
    EXPECT_TRUE(b.readPixels(s));
    std::vector<Rgb> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + 3 * x;
            px[size_t(y * w + x)] = {p[0], p[1], p[2]};
        }
    SDL_FreeSurface(s);
    return px;
}

::testing::AssertionResult near(const Rgb& got, const Rgb& want, int tolerance = 2) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(got[size_t(k)] - want[size_t(k)]) > tolerance)
            return ::testing::AssertionFailure()
                   << "(" << got[0] << ", " << got[1] << ", " << got[2] << ") is not (" << want[0]
                   << ", " << want[1] << ", " << want[2] << ")";
    return ::testing::AssertionSuccess();
}

TEST(DrawBackends, DrawCommandsInTheirOrderWithinTheirClips) {
    for (const Output& out : kOutputs) {
        SCOPED_TRACE(out.name);
        auto b = out.make(64, 36);
        ASSERT_NE(b, nullptr) << SDL_GetError();
        Solid blue(4, 4, {0, 0, 255, 255});
        auto tex = b->makeTexture(blue.s);
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(tex->width(), 4);
        DrawList list;
        list.clear({255, 0, 0, 255});                                     // everything red
        addQuad(list, tex.get(), rect(8, 4, 40, 30));                     // a blue card
        list.fill({16, 0, 8, 36}, {0, 255, 0, 255});                      // a green band over it
        list.setClip({32, 0, 32, 36});                                    // the right half only:
        addQuad(list, nullptr, rect(0, 20, 64, 26, {255, 255, 0, 255}));  // a yellow strip
        list.fill({0, 0, 64, 2}, {255, 255, 255, 255});                   // white, clipped
        list.clearClip();
        b->draw(list);
        const auto px = readBack(*b);
        const auto at = [&](int x, int y) { return px[size_t(y * 64 + x)]; };
        EXPECT_TRUE(near(at(2, 10), {255, 0, 0}));
        EXPECT_TRUE(near(at(10, 10), {0, 0, 255}));
        EXPECT_TRUE(near(at(20, 10), {0, 255, 0}));    // the band went over the card
        EXPECT_TRUE(near(at(36, 22), {255, 255, 0}));  // the strip, inside the clip
        EXPECT_TRUE(near(at(10, 22), {0, 0, 255}));    // and not outside it
        EXPECT_TRUE(near(at(50, 1), {255, 255, 255}));
        EXPECT_TRUE(near(at(10, 1), {255, 0, 0}));
    }
}

TEST(DrawBackends, BlendModesCombineAsSdlDefinesThem) {
    struct Case {
        BlendMode mode;
        SDL_Color src;  // the quad's colour over a white texture
        Rgb dst, want;
    };
    const Case cases[] = {
        {BlendMode::None, {10, 20, 30, 40}, {200, 100, 50}, {10, 20, 30}},
        {BlendMode::Blend, {255, 0, 0, 255}, {0, 0, 255}, {255, 0, 0}},
        {BlendMode::Blend, {255, 0, 0, 128}, {0, 0, 255}, {128, 0, 127}},
        {BlendMode::Blend, {255, 0, 0, 0}, {0, 0, 255}, {0, 0, 255}},
        {BlendMode::Add, {100, 100, 100, 128}, {100, 200, 250}, {150, 250, 255}},
        {BlendMode::Mod, {128, 255, 0, 255}, {200, 100, 50}, {100, 100, 0}},
    };
    for (const Output& out : kOutputs) {
        SCOPED_TRACE(out.name);
        auto b = out.make(64, 36);
        ASSERT_NE(b, nullptr);
        Solid white(2, 2, kWhite);
        auto tex = b->makeTexture(white.s);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " alpha " << int(c.src.a));
            DrawList list;
            list.clear({Uint8(c.dst[0]), Uint8(c.dst[1]), Uint8(c.dst[2]), 255});
            addQuad(list, tex.get(), rect(0, 0, 64, 36, c.src), c.mode);
            // The same untextured: vertex colours alone.
            addQuad(list, nullptr, rect(0, 0, 64, 36, kWhite), BlendMode::Mod);
            b->draw(list);
            EXPECT_TRUE(near(readBack(*b)[size_t(10 * 64 + 20)], c.want));
        }
    }
}

TEST(DrawBackends, LargeTurnedQuadsComeOutWhole) {
    // SDL's software renderer maps large triangles wrongly and reads out of bounds (ASan sees
    // it) and turns a pair taken for an upright rectangle into a copy that ignores a texture
    // turned on its side; its backend works around both. (It also maps texture coordinates
    // 0..1 onto the texels' first to last centre, so a texture of a few texels comes out
    // shifted: 64 texels keep that well under the distance of the probes from the edge.)
    Solid halves(64, 32, {255, 0, 0, 255});  // red on the left, blue on the right
    const SDL_Rect right{32, 0, 32, 32};
    SDL_FillRect(halves.s, &right, SDL_MapRGBA(halves.s->format, 0, 0, 255, 255));
    struct Case {
        const char* what;
        std::array<SDL_Vertex, 4> q;
        std::array<int, 2> redAt, blueAt;
    };
    constexpr SDL_Color w = kWhite;
    const Case cases[] = {
        {"upright", rect(-400, -300, 1680, 1020), {320, 360}, {960, 360}},
        {"texture x running down the screen",
         {SDL_Vertex{{-300, -400}, w, {0, 0}}, SDL_Vertex{{-300, 1120}, w, {1, 0}},
          SDL_Vertex{{1580, 1120}, w, {1, 1}}, SDL_Vertex{{1580, -400}, w, {0, 1}}},
         {640, 150},
         {640, 570}},
        {"mirrored",
         {SDL_Vertex{{1680, -300}, w, {0, 0}}, SDL_Vertex{{-400, -300}, w, {1, 0}},
          SDL_Vertex{{-400, 1020}, w, {1, 1}}, SDL_Vertex{{1680, 1020}, w, {0, 1}}},
         {960, 360},
         {320, 360}},
        {"turned by 30 degrees",
         {SDL_Vertex{{-100.6f, -235.9f}, w, {0, 0}}, SDL_Vertex{{1286.2f, 564.8f}, w, {1, 0}},
          SDL_Vertex{{786.2f, 1430.8f}, w, {1, 1}}, SDL_Vertex{{-600.6f, 630.1f}, w, {0, 1}}},
         {440, 245},
         {840, 475}},
    };
    for (const Output& out : kOutputs) {
        SCOPED_TRACE(out.name);
        auto b = out.make(1280, 720);
        auto tex = b->makeTexture(halves.s);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            for (Sampling s : {Sampling::Linear, Sampling::Nearest}) {
                DrawList list;
                list.clear({0, 0, 0, 255});
                addQuad(list, tex.get(), c.q, BlendMode::Blend, s);
                b->draw(list);
                const auto px = readBack(*b);
                EXPECT_TRUE(near(px[size_t(c.redAt[1] * 1280 + c.redAt[0])], {255, 0, 0}, 8));
                EXPECT_TRUE(near(px[size_t(c.blueAt[1] * 1280 + c.blueAt[0])], {0, 0, 255}, 8));
            }
        }
    }
}

TEST(DrawBackends, OurRasteriserLeavesOutHolesAndReadsAnyPixelLayout) {
    auto b = RasterBackend::offscreen(64, 36);
    // The texture's own layout is read as it is: red first in memory here.
    Solid red(2, 2, {255, 0, 0, 255}, SDL_PIXELFORMAT_ABGR8888);
    auto tex = b->makeTexture(red.s);
    ASSERT_NE(tex, nullptr);
    DrawList list;
    list.clear({0, 0, 0, 255});
    const SDL_Rect hole{10, 10, 20, 10};
    list.setHoles(&hole, 1);
    addQuad(list, tex.get(), rect(0, 0, 64, 36));
    list.setHoles(nullptr, 0);
    b->draw(list);
    EXPECT_EQ(b->pixel(5, 5).r, 255);
    EXPECT_EQ(b->pixel(15, 15).r, 0);  // left for what covers it later
    EXPECT_EQ(b->pixel(35, 15).r, 255);
}

TEST(DrawBackends, AnAdoptedSurfaceDrawsAsACopyOfItWouldInAnyLayout) {
    // A translucent two-colour surface in each layout a rasteriser or a decoder hands over,
    // taken by the backend (ours keeps its very pixels, rewritten into its own layout) and
    // copied by makeTexture(): both draw the same picture. The surface is the backend's to
    // free from then on (the address sanitizer sees one freed twice or never).
    struct Case {
        const char* what;
        Uint32 format;
        int depth;
    };
    const Case cases[] = {{"the rasteriser's own layout", SDL_PIXELFORMAT_ARGB8888, 32},
                          {"red first in memory, as SVGs come", SDL_PIXELFORMAT_ABGR8888, 32},
                          {"no alpha", SDL_PIXELFORMAT_RGB888, 32},
                          {"24 bits a pixel", SDL_PIXELFORMAT_RGB24, 24}};
    const auto surface = [](const Case& c) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, c.depth, c.format);
        const SDL_Rect left{0, 0, 2, 2}, right{2, 0, 2, 2};
        SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 128, 0, 255));
        SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 64, 255, 128));
        return s;
    };
    for (const Output& out : kOutputs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(out.name) + ", " + c.what);
            std::vector<Rgb> pictures[2];
            for (const bool adopt : {false, true}) {
                auto b = out.make(32, 8);
                ASSERT_NE(b, nullptr);
                SDL_Surface* s = surface(c);
                std::unique_ptr<Texture> tex;
                if (adopt) {
                    tex = b->adoptTexture(s);
                } else {
                    tex = b->makeTexture(s);
                    SDL_FreeSurface(s);
                }
                ASSERT_NE(tex, nullptr);
                EXPECT_EQ(tex->width(), 4);
                DrawList list;
                list.clear({40, 40, 40, 255});
                addQuad(list, tex.get(), rect(0, 0, 32, 8), BlendMode::Blend, Sampling::Nearest);
                b->draw(list);
                pictures[adopt] = readBack(*b);
            }
            EXPECT_EQ(pictures[1], pictures[0]);
            EXPECT_TRUE(near(pictures[1][size_t(4 * 32 + 4)], {255, 128, 0}));
        }
        // Nothing to take: no texture, and nothing to free.
        auto b = out.make(8, 8);
        EXPECT_EQ(b->adoptTexture(nullptr), nullptr);
    }
}

TEST(DrawBackends, TexturesOutliveTheirBackendWithoutPixelsAndOthersAreNotDrawn) {
    for (const Output& out : kOutputs) {
        SCOPED_TRACE(out.name);
        auto first = out.make(64, 36);
        auto second = out.make(64, 36);
        Solid green(2, 2, {0, 255, 0, 255});
        auto mine = first->makeTexture(green.s);
        auto theirs = second->makeTexture(green.s);
        EXPECT_EQ(first->textureCount(), 1u);
        EXPECT_TRUE(first->owns(mine.get()));
        EXPECT_FALSE(first->owns(theirs.get()));

        // Another backend's texture draws nothing (it cannot be read here).
        DrawList list;
        list.clear({0, 0, 0, 255});
        addQuad(list, theirs.get(), rect(0, 0, 64, 36));
        first->draw(list);
        EXPECT_TRUE(near(readBack(*first)[100], {0, 0, 0}));

        // A texture freed first leaves its backend's list.
        auto extra = first->makeTexture(green.s);
        EXPECT_EQ(first->textureCount(), 2u);
        extra.reset();
        EXPECT_EQ(first->textureCount(), 1u);

        // The backend goes first: its texture stays, without backend, and can still go.
        first.reset();
        EXPECT_EQ(mine->backend(), nullptr);
        EXPECT_EQ(mine->width(), 2);
        EXPECT_FALSE(second->owns(mine.get()));
        list.reset();
        addQuad(list, mine.get(), rect(0, 0, 64, 36));
        second->draw(list);  // names a texture without pixels: skipped
        EXPECT_TRUE(near(readBack(*second)[100], {0, 0, 0}));
        mine.reset();
        EXPECT_EQ(second->textureCount(), 1u);
    }
}

TEST(DrawBackends, EachBackendHasItsOwnSerial) {
    RecordingBackend a;
    auto b = std::make_unique<RecordingBackend>();
    const uint64_t old = b->serial();
    b.reset();
    b = std::make_unique<RecordingBackend>();  // perhaps at the same address
    EXPECT_NE(b->serial(), old);
    EXPECT_NE(b->serial(), a.serial());
}

// ---- work off the frame -----------------------------------------------------------------

TEST(JobRunners, RunEveryJobOnceInOrder) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<JobRunner>()> make;
    };
    const Case cases[] = {
        {"a worker thread", [] { return std::make_unique<WorkerThread>(); }},
        {"slices of the frames", [] { return std::make_unique<FrameSlices>(); }},
        {"the queue of work off the frame", [] { return std::make_unique<OffFrameJobs>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto jobs = c.make();
        std::mutex m;
        std::vector<int> ran;
        for (int i = 0; i < 50; ++i)
            jobs->post([&, i] {
                std::lock_guard lock(m);
                ran.push_back(i);
            });
        jobs->runAll();
        std::vector<int> want(50);
        for (int i = 0; i < 50; ++i) want[size_t(i)] = i;
        std::lock_guard lock(m);
        EXPECT_EQ(ran, want);
    }
}

TEST(JobRunners, OffFrameJobsRunFromTheFrontEndsQueueAheadOfLaterWorkAndDieWithTheRunner) {
    struct Drain {
        ~Drain() { offframe::runQueued(1e9); }
    } drain;
    std::vector<std::string> order;
    auto file = offframe::startQueued([&] { order.push_back("file"); });
    auto jobs = std::make_unique<OffFrameJobs>();
    jobs->post([&] { order.push_back("art1"); });
    jobs->post([&] { order.push_back("art2"); });
    jobs->runDue();  // runs nothing: the front end runs the queue between frames
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(jobs->waiting(), 2u);
    // A spent budget runs one job, the picture's before the file posted earlier.
    offframe::runQueued(0.0);
    EXPECT_EQ(order, (std::vector<std::string>{"art1"}));
    EXPECT_EQ(jobs->waiting(), 1u);
    // Gone before its job ran (a cache dropped with its view): the job never runs.
    jobs.reset();
    offframe::runQueued(1e9);
    EXPECT_EQ(order, (std::vector<std::string>{"art1", "file"}));
}

TEST(JobRunners, SlicesRunAtLeastOneJobAFrameAndStopWhenTheirTimeIsSpent) {
    FrameSlices slices{std::chrono::microseconds(0)};
    int ran = 0;
    for (int i = 0; i < 3; ++i) slices.post([&] { ++ran; });
    EXPECT_EQ(ran, 0);  // nothing runs when posted
    slices.runDue();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(slices.waiting(), 2u);
    slices.runDue();
    slices.runDue();
    slices.runDue();  // nothing left: nothing happens
    EXPECT_EQ(ran, 3);

    FrameSlices roomy{std::chrono::seconds(60)};
    for (int i = 0; i < 3; ++i) roomy.post([&] { ++ran; });
    roomy.runDue();
    EXPECT_EQ(ran, 6);  // all fit in one frame's time
}

}  // namespace
}  // namespace eng
