#include "engine/render/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::soft {
namespace {

// a + b, wrapping instead of overflowing: far-out geometry may step texel coordinates past
// the int range, where the clamped texel they pick no longer matters.
inline int32_t step(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}

// x / 255, rounded, for x in 0 .. 255 * 255.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// (s * a + d * (255 - a)) / 255 on all four byte lanes at once.
inline uint32_t lerp(uint32_t d, uint32_t s, uint32_t a) {
    const uint32_t na = 255 - a;
    uint32_t rb = (s & 0xFF00FFu) * a + (d & 0xFF00FFu) * na + 0x800080u;
    uint32_t ag = ((s >> 8) & 0xFF00FFu) * a + ((d >> 8) & 0xFF00FFu) * na + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

int shiftOf(Uint32 mask) {
    for (int s = 0; s < 32; s += 8)
        if (mask == (0xFFu << s)) return s;
    return -1;
}

// How texels of one layout become words of the target's layout. In the target's layout
// the alpha sits in the target's alpha lane, or in its unused lane when it has none.
struct Layout {
    int r = 16, g = 8, b = 0, a = 24;  // lane shifts; a always a lane here
};

Layout laneLayout(const Image& im) {
    Layout l{im.rShift, im.gShift, im.bShift, im.aShift};
    if (l.a < 0) l.a = 48 - l.r - l.g - l.b;  // the lane left over (0+8+16+24 = 48)
    return l;
}

struct Repack {
    enum Kind { Same, SwapRB, General } kind = Same;
    Layout from, to;
    bool opaqueSource = false;  // the source has no alpha: every texel is opaque

    uint32_t operator()(uint32_t p) const {
        switch (kind) {
        case Same:
            return opaqueSource ? p | (0xFFu << to.a) : p;
        case SwapRB: {
            const uint32_t q =
                (p & ~((0xFFu << from.r) | (0xFFu << from.b))) | (((p >> from.r) & 0xFF) << to.r) |
                (((p >> from.b) & 0xFF) << to.b);
            return opaqueSource ? q | (0xFFu << to.a) : q;
        }
        default: {
            const uint32_t a = opaqueSource ? 0xFFu : (p >> from.a) & 0xFF;
            return (((p >> from.r) & 0xFF) << to.r) | (((p >> from.g) & 0xFF) << to.g) |
                   (((p >> from.b) & 0xFF) << to.b) | (a << to.a);
        }
        }
    }
};

Repack repackFor(const Image& src, const Image& dst) {
    Repack k;
    k.from = laneLayout(src);
    k.to = laneLayout(dst);
    k.opaqueSource = src.aShift < 0;
    if (k.from.r == k.to.r && k.from.g == k.to.g && k.from.b == k.to.b && k.from.a == k.to.a)
        k.kind = Repack::Same;
    else if (k.from.r == k.to.b && k.from.b == k.to.r && k.from.g == k.to.g && k.from.a == k.to.a)
        k.kind = Repack::SwapRB;
    else
        k.kind = Repack::General;
    return k;
}

// One linear attribute over the triangle: f(x, y) = f0 + dx * (x - x0) + dy * (y - y0).
struct Plane {
    double f0 = 0, dx = 0, dy = 0;
    double at(double x, double y, double x0, double y0) const {
        return f0 + dx * (x - x0) + dy * (y - y0);
    }
};

// An edge a -> b as A x + B y + C, positive inside. Built from the two points alone, so the
// same edge walked the other way by a neighbour is exactly the negation, and the tie rule
// (an edge owns the pixel centres on it when A > 0, or A == 0 and B > 0) gives each centre
// on a shared edge to exactly one of the two triangles.
struct Edge {
    double A = 0, B = 0, C = 0;
    bool owns = false;
    Edge(double ax, double ay, double bx, double by)
        : A(ay - by), B(bx - ax), C(ax * by - ay * bx), owns(A > 0 || (A == 0 && B > 0)) {}
    bool inside(double x, double y) const {
        const double e = A * x + B * y + C;
        return e > 0 || (e == 0 && owns);
    }
};

// What every pixel of a span needs.
struct Span {
    uint32_t* out = nullptr;
    int n = 0;
    // texture: 16.16 texel coordinates and their steps
    int32_t u = 0, v = 0, du = 0, dv = 0;
    // colour (in the target's lanes, 8.16 fixed point each) and steps, when interpolated
    int32_t c[4] = {0, 0, 0, 0}, dc[4] = {0, 0, 0, 0};
};

struct Shader {
    const Image* tex = nullptr;
    Repack repack;
    Layout lanes;       // the target's
    bool dstAlpha = false;
    Blend blend = Blend::Blend;
    uint32_t color = 0xFFFFFFFFu;  // constant colour in the target's lanes
    bool interpolate = false;      // colours differ per vertex

    uint32_t texel(int32_t u, int32_t v) const {
        const int x = std::clamp(u >> 16, 0, tex->width - 1);
        const int y = std::clamp(v >> 16, 0, tex->height - 1);
        return repack(tex->pixels[size_t(y) * size_t(tex->pitch) + size_t(x)]);
    }
};

inline uint32_t modulate(uint32_t s, uint32_t c) {
    if (c == 0xFFFFFFFFu) return s;
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8)
        out |= div255(((s >> sh) & 0xFF) * ((c >> sh) & 0xFF)) << sh;
    return out;
}

inline void put(uint32_t& d, uint32_t s, const Shader& sh) {
    const int al = sh.lanes.a;
    const uint32_t sa = (s >> al) & 0xFF;
    switch (sh.blend) {
    case Blend::None:
        d = s;
        return;
    case Blend::Blend: {
        if (sa == 0) return;
        if (sa == 255) {
            d = s;
            return;
        }
        uint32_t o = lerp(d, s, sa);
        if (sh.dstAlpha) {
            const uint32_t da = (d >> al) & 0xFF;
            o = (o & ~(0xFFu << al)) | ((da + div255((255 - da) * sa)) << al);
        }
        d = o;
        return;
    }
    case Blend::Add: {
        if (sa == 0) return;
        uint32_t o = d & (0xFFu << al);
        for (int c : {sh.lanes.r, sh.lanes.g, sh.lanes.b}) {
            const uint32_t v = ((d >> c) & 0xFF) + div255(((s >> c) & 0xFF) * sa);
            o |= std::min<uint32_t>(v, 255) << c;
        }
        d = o;
        return;
    }
    case Blend::Mod: {
        uint32_t o = d & (0xFFu << al);
        for (int c : {sh.lanes.r, sh.lanes.g, sh.lanes.b})
            o |= div255(((s >> c) & 0xFF) * ((d >> c) & 0xFF)) << c;
        d = o;
        return;
    }
    }
}

// The common case gets its own loops: a textured span of one colour blended over a target
// of the texture's own layout with alpha in the top lane (ARGB over ARGB or XRGB). Every
// pixel is out = (s * a + d * (255 - a)) / 255 on all four lanes, where s is the modulated
// texel with its alpha lane set to 255 and a its alpha: the colour lanes blend, and the
// alpha lane becomes a + d.a * (255 - a) / 255, the alpha of one layer over another.
inline uint32_t blendOver(uint32_t d, uint32_t s) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    return lerp(d, s | 0xFF000000u, a);
}

#if defined(__SSE2__)
// The same for four pixels in 16-bit lanes; (x + 128) * 257 >> 16 is x / 255 rounded, as
// div255 computes it, so both paths give the same bytes.
inline __m128i div255x8(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}
inline __m128i blendHalf(__m128i d, __m128i s) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i one = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i sOpaque = _mm_or_si128(s, one);
    const __m128i na = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return div255x8(_mm_add_epi16(_mm_mullo_epi16(sOpaque, a), _mm_mullo_epi16(d, na)));
}
#endif

template <bool White, bool RowConstant, bool Clamp>
void spanFast(const Span& sp, const Image& tex, uint32_t color) {
    const int maxX = tex.width - 1, maxY = tex.height - 1;
    int32_t u = sp.u, v = sp.v;
    const uint32_t* row = tex.pixels + size_t(std::clamp(v >> 16, 0, maxY)) * size_t(tex.pitch);
    uint32_t* out = sp.out;
    const auto fetch = [&]() {
        if constexpr (!RowConstant) {
            row = tex.pixels + size_t(Clamp ? std::clamp(v >> 16, 0, maxY) : (v >> 16)) *
                                   size_t(tex.pitch);
            v = step(v, sp.dv);
        }
        const uint32_t t = row[Clamp ? std::clamp(u >> 16, 0, maxX) : (u >> 16)];
        u = step(u, sp.du);
        return t;
    };
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(color)), zero);
    // Drawn at the texture's own scale along an upright row: four texels in one load.
    const bool contiguous = !Clamp && RowConstant && sp.du == 65536;
    for (; i + 4 <= sp.n; i += 4) {
        __m128i t;
        if (contiguous) {
            t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + (u >> 16)));
            u = step(u, 4 * 65536);
        } else {
            const uint32_t t0 = fetch(), t1 = fetch(), t2 = fetch(), t3 = fetch();
            t = _mm_set_epi32(int(t3), int(t2), int(t1), int(t0));
        }
        const __m128i alpha = _mm_and_si128(t, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;  // all clear
        __m128i lo = _mm_unpacklo_epi8(t, zero), hi = _mm_unpackhi_epi8(t, zero);
        if constexpr (!White) {
            lo = div255x8(_mm_mullo_epi16(lo, c16));
            hi = div255x8(_mm_mullo_epi16(hi, c16));
        } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), t);  // all opaque
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        lo = blendHalf(_mm_unpacklo_epi8(d, zero), lo);
        hi = blendHalf(_mm_unpackhi_epi8(d, zero), hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < sp.n; ++i) {
        uint32_t s = fetch();
        if constexpr (!White) s = modulate(s, color);
        out[i] = blendOver(out[i], s);
    }
}

template <bool White, bool RowConstant>
void spanFastRanged(const Span& sp, const Image& t, uint32_t color) {
    // Texel coordinates are linear along the span: when both ends fall inside the texture,
    // every one between does and no texel needs clamping.
    const int64_t last = sp.n > 0 ? sp.n - 1 : 0;
    const int64_t u1 = int64_t(sp.u) + int64_t(sp.du) * last;
    const int64_t v1 = int64_t(sp.v) + int64_t(sp.dv) * last;
    const auto inside = [](int64_t a, int64_t b, int size) {
        return std::min(a, b) >= 0 && (std::max(a, b) >> 16) < size;
    };
    if (inside(sp.u, u1, t.width) && inside(sp.v, v1, t.height))
        spanFast<White, RowConstant, false>(sp, t, color);
    else
        spanFast<White, RowConstant, true>(sp, t, color);
}

void spanTexturedBlend(const Span& sp, const Shader& sh) {
    const bool white = sh.color == 0xFFFFFFFFu;
    const Image& t = *sh.tex;
    if (white)
        sp.dv == 0 ? spanFastRanged<true, true>(sp, t, sh.color)
                   : spanFastRanged<true, false>(sp, t, sh.color);
    else
        sp.dv == 0 ? spanFastRanged<false, true>(sp, t, sh.color)
                   : spanFastRanged<false, false>(sp, t, sh.color);
}

void spanGeneral(const Span& sp, const Shader& sh) {
    int32_t u = sp.u, v = sp.v;
    int32_t c[4] = {sp.c[0], sp.c[1], sp.c[2], sp.c[3]};
    for (int i = 0; i < sp.n; ++i) {
        uint32_t color = sh.color;
        if (sh.interpolate) {
            color = 0;
            for (int k = 0; k < 4; ++k) {
                const int32_t ch = std::clamp(c[k] >> 16, 0, 255);
                color |= uint32_t(ch) << (8 * k);
                c[k] = step(c[k], sp.dc[k]);
            }
        }
        uint32_t s = color;
        if (sh.tex) {
            s = modulate(sh.texel(u, v), color);
            u = step(u, sp.du);
            v = step(v, sp.dv);
        }
        put(sp.out[i], s, sh);
    }
}

// A pixel coordinate as an int; far outside any target either way (or NaN: 0).
int whole(double v) {
    return v >= 1e9 ? 1000000000 : v <= -1e9 ? -1000000000 : v == v ? int(v) : 0;
}

int32_t fixed(double v) {
    if (!(v == v)) return 0;  // NaN from far-out geometry
    return int32_t(std::clamp(v * 65536.0, -2147483000.0, 2147483000.0));
}

}  // namespace

Image Image::of(void* pixels, int w, int h, int pitchBytes, Uint32 format) {
    Image im;
    // Four bytes a pixel, one byte a channel (XRGB8888 has 24 bits of colour and a spare byte).
    if (!pixels || SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_FOURCC(format) ||
        pitchBytes % 4 != 0)
        return im;
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (!SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a)) return im;
    const int rs = shiftOf(r), gs = shiftOf(g), bs = shiftOf(b);
    const int as = a ? shiftOf(a) : -1;
    if (rs < 0 || gs < 0 || bs < 0 || (a && as < 0)) return im;
    im.pixels = static_cast<uint32_t*>(pixels);
    im.width = w;
    im.height = h;
    im.pitch = pitchBytes / 4;
    im.rShift = rs;
    im.gShift = gs;
    im.bShift = bs;
    im.aShift = as;
    return im;
}

Image Image::of(SDL_Surface* s) {
    if (!s || !s->format) return {};
    return of(s->pixels, s->w, s->h, s->pitch, s->format->format);
}

Counts triangles(const Image& dst, Clip clip, const Image* tex, Blend blend,
                 const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                 const Clip* holes, int holeCount) {
    Counts counts;
    // Left to right, so a row skips them in one pass.
    std::vector<Clip> rowHoles;
    if (holes && holeCount > 0) {
        for (int k = 0; k < holeCount; ++k)
            if (holes[k].x0 < holes[k].x1 && holes[k].y0 < holes[k].y1) rowHoles.push_back(holes[k]);
        std::sort(rowHoles.begin(), rowHoles.end(),
                  [](const Clip& a, const Clip& b) { return a.x0 < b.x0; });
    }
    if (!dst.valid() || !vertices || vertexCount <= 0) return counts;
    if (tex && !tex->valid()) return counts;
    clip.x0 = std::max(clip.x0, 0);
    clip.y0 = std::max(clip.y0, 0);
    clip.x1 = std::min(clip.x1, dst.width);
    clip.y1 = std::min(clip.y1, dst.height);
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return counts;

    Shader sh;
    sh.tex = tex;
    sh.lanes = laneLayout(dst);
    sh.dstAlpha = dst.aShift >= 0;
    sh.blend = blend;
    if (tex) sh.repack = repackFor(*tex, dst);
    const Layout& L = sh.lanes;
    const auto word = [&](const SDL_Color& c) {
        return (uint32_t(c.r) << L.r) | (uint32_t(c.g) << L.g) | (uint32_t(c.b) << L.b) |
               (uint32_t(c.a) << L.a);
    };
    const int lanesOf[4] = {L.r, L.g, L.b, L.a};  // colour component k sits at lanesOf[k]

    const int count = indices ? indexCount : vertexCount;
    for (int t = 0; t + 2 < count; t += 3) {
        int id[3] = {t, t + 1, t + 2};
        if (indices) {
            for (int k = 0; k < 3; ++k) id[k] = indices[t + k];
            if (std::min({id[0], id[1], id[2]}) < 0 ||
                std::max({id[0], id[1], id[2]}) >= vertexCount)
                continue;
        }
        const SDL_Vertex* p[3] = {&vertices[id[0]], &vertices[id[1]], &vertices[id[2]]};
        bool finite = true;
        for (const SDL_Vertex* q : p)
            finite = finite && std::isfinite(q->position.x) && std::isfinite(q->position.y) &&
                     std::isfinite(q->tex_coord.x) && std::isfinite(q->tex_coord.y);
        if (!finite) continue;
        double area = (double(p[1]->position.x) - p[0]->position.x) *
                          (double(p[2]->position.y) - p[0]->position.y) -
                      (double(p[1]->position.y) - p[0]->position.y) *
                          (double(p[2]->position.x) - p[0]->position.x);
        if (std::fabs(area) < 1e-9) continue;
        if (area < 0) {
            std::swap(p[1], p[2]);
            area = -area;
        }
        const double x0 = p[0]->position.x, y0 = p[0]->position.y;
        const double x1 = p[1]->position.x, y1 = p[1]->position.y;
        const double x2 = p[2]->position.x, y2 = p[2]->position.y;
        const Edge edges[3] = {Edge(x0, y0, x1, y1), Edge(x1, y1, x2, y2), Edge(x2, y2, x0, y0)};

        const auto plane = [&](double f0, double f1, double f2) {
            Plane pl;
            pl.f0 = f0;
            pl.dx = ((f1 - f0) * (y2 - y0) - (f2 - f0) * (y1 - y0)) / area;
            pl.dy = ((f2 - f0) * (x1 - x0) - (f1 - f0) * (x2 - x0)) / area;
            return pl;
        };
        Plane pu, pv;
        if (tex) {
            pu = plane(double(p[0]->tex_coord.x) * tex->width, double(p[1]->tex_coord.x) * tex->width,
                       double(p[2]->tex_coord.x) * tex->width);
            pv = plane(double(p[0]->tex_coord.y) * tex->height,
                       double(p[1]->tex_coord.y) * tex->height,
                       double(p[2]->tex_coord.y) * tex->height);
        }
        const SDL_Color& c0 = p[0]->color;
        const bool sameColour = std::memcmp(&c0, &p[1]->color, sizeof c0) == 0 &&
                                std::memcmp(&c0, &p[2]->color, sizeof c0) == 0;
        sh.interpolate = !sameColour;
        sh.color = word(c0);
        Plane pc[4];
        if (!sameColour) {
            const auto comp = [](const SDL_Color& c, int k) {
                return double(k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a);
            };
            // Component k of the interpolated colour is stored by lane: index = lane / 8.
            for (int k = 0; k < 4; ++k)
                pc[lanesOf[k] / 8] = plane(comp(p[0]->color, k), comp(p[1]->color, k),
                                           comp(p[2]->color, k));
        }
        // The fast loops need texels laid out as the target with alpha in the top lane.
        const bool fast = tex && sameColour && blend == Blend::Blend &&
                          sh.repack.kind == Repack::Same && !sh.repack.opaqueSource &&
                          sh.lanes.a == 24;

        const double minY = std::min({y0, y1, y2}), maxY = std::max({y0, y1, y2});
        const double minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
        const int rowFirst = std::max(clip.y0, whole(std::ceil(minY - 0.5)));
        const int rowLast = std::min(clip.y1 - 1, whole(std::floor(maxY - 0.5)));
        const int colFirst = std::max(clip.x0, whole(std::ceil(minX - 0.5)));
        const int colLast = std::min(clip.x1 - 1, whole(std::floor(maxX - 0.5)));
        if (rowFirst > rowLast || colFirst > colLast) continue;
        bool any = false;
        for (int y = rowFirst; y <= rowLast; ++y) {
            const double yc = y + 0.5;
            // The span from the three half planes, widened by a pixel, then trimmed
            // exactly at both ends (the covered pixels of a row are contiguous).
            double lo = -1e30, hi = 1e30;
            bool empty = false;
            for (const Edge& e : edges) {
                const double k = e.B * yc + e.C;
                if (e.A > 0)
                    lo = std::max(lo, -k / e.A);
                else if (e.A < 0)
                    hi = std::min(hi, -k / e.A);
                else if (k < 0 || (k == 0 && !e.owns))
                    empty = true;
            }
            if (empty) continue;
            int xs = std::max(colFirst, whole(std::ceil(lo - 0.5)) - 1);
            int xe = std::min(colLast, whole(std::floor(hi - 0.5)) + 1);
            const auto covered = [&](int x) {
                const double xc = x + 0.5;
                return edges[0].inside(xc, yc) && edges[1].inside(xc, yc) &&
                       edges[2].inside(xc, yc);
            };
            while (xs <= xe && !covered(xs)) ++xs;
            while (xe >= xs && !covered(xe)) --xe;
            if (xs > xe) continue;
            any = true;

            Span sp;
            const double xc = xs + 0.5;
            if (tex) {
                sp.u = fixed(pu.at(xc, yc, x0, y0));
                sp.v = fixed(pv.at(xc, yc, x0, y0));
                sp.du = fixed(pu.dx);
                sp.dv = fixed(pv.dx);
            }
            if (!sameColour) {
                for (int k = 0; k < 4; ++k) {
                    sp.c[k] = fixed(pc[k].at(xc, yc, x0, y0) + 0.5);
                    sp.dc[k] = fixed(pc[k].dx);
                }
            }
            // Pixels a to b of the row, with what the span has there (the same integer steps
            // the loop would take to reach them, so a split row draws the same bytes).
            const auto run = [&](int a, int b) {
                Span piece = sp;
                const int64_t skip = a - xs;
                piece.out = dst.pixels + size_t(y) * size_t(dst.pitch) + size_t(a);
                piece.n = b - a + 1;
                piece.u = int32_t(int64_t(sp.u) + int64_t(sp.du) * skip);
                piece.v = int32_t(int64_t(sp.v) + int64_t(sp.dv) * skip);
                for (int k = 0; k < 4; ++k)
                    piece.c[k] = int32_t(int64_t(sp.c[k]) + int64_t(sp.dc[k]) * skip);
                if (fast)
                    spanTexturedBlend(piece, sh);
                else
                    spanGeneral(piece, sh);
                counts.pixels += piece.n;
            };
            int from = xs;
            if (fast && tex->rowFirst && sp.dv == 0 && sp.du > 0) {
                // An upright blended span leaves the clear texels at the row's ends
                // unchanged: draw only from the first to the last that shows. (Past the
                // texture's edge texels clamp, so an edge that shows is never trimmed.)
                const int ty = std::clamp(sp.v >> 16, 0, tex->height - 1);
                const int tf = tex->rowFirst[ty], tl = tex->rowLast[ty];
                if (tf > tl) continue;
                const int64_t u0 = sp.u, du = sp.du, n = xe - xs + 1;
                int64_t lo = 0, hi = n - 1;
                if (tf > 0) lo = std::max<int64_t>(0, ((int64_t(tf) << 16) - u0 + du - 1) / du);
                if (tl < tex->width - 1)
                    hi = std::min<int64_t>(n - 1, ((int64_t(tl + 1) << 16) - 1 - u0) / du);
                if (lo > hi) continue;
                from = xs + int(lo);
                xe = xs + int(hi);
            }
            for (const Clip& h : rowHoles) {
                if (y < h.y0 || y >= h.y1 || h.x1 <= from) continue;
                if (h.x0 > xe) break;
                if (h.x0 > from) run(from, h.x0 - 1);
                from = std::max(from, h.x1);
                if (from > xe) break;
            }
            if (from <= xe) run(from, xe);
        }
        if (any) ++counts.triangles;
    }
    return counts;
}

}  // namespace eng::soft
