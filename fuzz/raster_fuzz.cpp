// Fuzzes the software triangle drawing with any geometry: vertex positions, texture
// coordinates and colours straight from the input (NaN, infinities and huge values
// included), indices in and out of range, clips, holes, blend modes and image sizes. It
// must never touch a pixel outside the clip, nor read outside the texture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/render/soft_raster.h"

namespace {

struct Reader {
    const uint8_t* p;
    size_t n;
    template <typename T>
    T take() {
        T v{};
        const size_t k = n < sizeof(T) ? n : sizeof(T);
        std::memcpy(&v, p, k);
        p += k;
        n -= k;
        return v;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    const int w = 1 + in.take<uint8_t>() % 64, h = 1 + in.take<uint8_t>() % 64;
    const int tw = 1 + in.take<uint8_t>() % 32, th = 1 + in.take<uint8_t>() % 32;
    const uint8_t flags = in.take<uint8_t>();
    const auto blend = eng::soft::Blend(flags % 4);

    // The target sits inside a border that must stay as it is.
    constexpr int kBorder = 8;
    constexpr uint32_t kCanary = 0x5A5A5A5Au;
    const int pitch = w + 2 * kBorder;
    std::vector<uint32_t> target(size_t(pitch) * size_t(h + 2 * kBorder), kCanary);
    eng::soft::Image dst;
    dst.pixels = target.data() + size_t(kBorder) * pitch + kBorder;
    dst.width = w;
    dst.height = h;
    dst.pitch = pitch;
    if (flags & 4) dst.aShift = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dst.pixels[size_t(y) * pitch + x] = 0xFF000000u;

    // The texture is allocated to its exact size so that AddressSanitizer sees any read past it.
    std::vector<uint32_t> texels(size_t(tw) * size_t(th));
    for (uint32_t& t : texels) t = in.take<uint32_t>();
    eng::soft::Image tex;
    tex.pixels = texels.data();
    tex.width = tw;
    tex.height = th;
    tex.pitch = tw;
    if (flags & 8) std::swap(tex.rShift, tex.bShift);
    std::vector<int16_t> first(static_cast<size_t>(th)), last(static_cast<size_t>(th));
    if (flags & 16) {
        for (int y = 0; y < th; ++y) {
            int a = 0, b = tw - 1;
            const uint32_t* row = texels.data() + size_t(y) * tw;
            while (a <= b && !(row[a] >> 24)) ++a;
            while (b >= a && !(row[b] >> 24)) --b;
            first[size_t(y)] = int16_t(a <= b ? a : tw);
            last[size_t(y)] = int16_t(a <= b ? b : -1);
        }
        tex.rowFirst = first.data();
        tex.rowLast = last.data();
    }

    const eng::soft::Clip clip{in.take<int8_t>(), in.take<int8_t>(), in.take<uint8_t>(),
                               in.take<uint8_t>()};
    eng::soft::Clip holes[3];
    for (auto& hole : holes) hole = {in.take<int8_t>(), in.take<int8_t>(), in.take<int8_t>(), in.take<int8_t>()};
    const int vertexCount = 3 + in.take<uint8_t>() % 16;
    std::vector<SDL_Vertex> v(static_cast<size_t>(vertexCount));
    for (SDL_Vertex& q : v) {
        q.position.x = in.take<float>();
        q.position.y = in.take<float>();
        q.tex_coord.x = in.take<float>();
        q.tex_coord.y = in.take<float>();
        q.color = in.take<SDL_Color>();
    }
    std::vector<int> idx(static_cast<size_t>(in.take<uint8_t>() % 24));
    for (int& i : idx) i = in.take<int8_t>();

    eng::soft::triangles(dst, clip, (flags & 32) ? nullptr : &tex, blend, v.data(), vertexCount,
                         idx.empty() ? nullptr : idx.data(), int(idx.size()), holes, 3);

    // Nothing outside the clip (nor the target) changed.
    for (int y = -kBorder; y < h + kBorder; ++y)
        for (int x = -kBorder; x < w + kBorder; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < w && y < h && x >= clip.x0 &&
                                x < clip.x1 && y >= clip.y0 && y < clip.y1;
            const uint32_t was = (x >= 0 && y >= 0 && x < w && y < h) ? 0xFF000000u : kCanary;
            if (!inside && dst.pixels[ptrdiff_t(y) * pitch + x] != was) std::abort();
        }
    return 0;
}
