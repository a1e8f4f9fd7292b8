/*
 * Walks the live canvases and turns their images, labels and the focus ring into clipped triangles
 * in the draw list. A Painter serves one drawUi() call: visit() recurses through a tree, building
 * each object's frame from its parent's and passing alpha, dimming and shadow trim down by value.
 * Visible elements go to drawImage() or drawText(), which settle colour and texture and call the
 * geometry helpers. Those read the shared texture_, so it must be set before them. Points stay in
 * the element's own frame until toScreen() maps them. The shared clip is narrowed around a
 * clipping element's children and put back afterwards.
 */
#include "engine/ui/ui_draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/core/engine.h"
#include "engine/render/assets.h"
#include "engine/ui/button.h"
#include "engine/ui/focus.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_textures.h"
#include "engine/ui/ui_internal.h"
#include "engine/ui/ui_rect.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr int kCornerSegments = 8;  // per rounded corner

// Clamping first keeps the product within 0 to 255, so the narrowing cast cannot wrap; 0.5 gives
// 127.5, which rounds to 128.
uint8_t channel(float v) {
    return uint8_t(std::lround(clamp01(v) * 255.0f));
}
SDL_Color toSdl(Color c) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}
Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The look of everything under a button that is not interactable: opaque white becomes half grey
// at alpha 0.7.
Color dimmed(Color c) {
    return {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a * 0.7f};
}
// For images drawn without a texture; textured ones ask the cache for a gray variant instead. The
// weights add up to 1, so white stays white.
Color desaturated(Color c) {
    const float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return {l, l, l, c.a};
}

// Applied to a column of a frame's matrix, this gives the scale along that axis whatever the
// rotation, because the sine and cosine parts cancel out in the length.
float columnLength(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// The point where a ray from the centre of the square [-1, 1]^2 at angle theta (degrees,
// clockwise from straight up) leaves it.
Vec2 squareEdge(float thetaDeg) {
    const float t = thetaDeg * kPi / 180.0f;
    const float dx = std::sin(t), dy = std::cos(t);
    // Dividing by the larger component pushes the point out to the edge: 90 degrees gives (1, 0)
    // and 45 degrees gives the corner (1, 1). The larger one is at least about 0.7, so this never
    // divides by zero.
    const float m = std::max(std::fabs(dx), std::fabs(dy));
    return {dx / m, dy / m};
}

// Holds references to the engine, list, cache and viewport, so it must not outlive them.
class Painter {
public:
    // The list's clip is replaced here, so a caller that needs the old one has to save it before
    // constructing a Painter.
    Painter(Engine& e, DrawList& list, TextureCache& cache, const Viewport& vp)
        : engine_(e), list_(list), cache_(cache), vp_(vp), k_(float(vp.h) / kCanvasHeight),
          clip_(vp.rect()) {
        list_.setClip(clip_);
    }

    const UiDrawStats& stats() const { return stats_; }

    // Of a UIRect on the root only the alpha counts; the children are laid out in the full canvas
    // frame, not in a rectangle of the root.
    void canvas(Canvas& c) {
        SceneObject& root = *c.object();
        float alpha = 1;
        if (auto* r = root.get<UIRect>()) alpha = r->alpha;
        if (alpha <= 0) return;
        const UiFrame frame = canvasFrame();
        auto child = [&](SceneObject& o) { visit(o, frame, alpha, false, 0); };
        ui_detail::forEachShadowChild(root, child);
        ui_detail::forEachOtherChild(root, child);
    }

    // The keyboard focus ring: a dark band with a bright band inside it, a few units outside
    // the button's rectangle, its corners rounded to a pill so it reads on round and wide
    // buttons alike. Follows the pressed look down.
    void focusRing(const Button& b) {
        UiFrame f = b.frame();
        // Multiplying from the left moves the frame in canvas units, so the button goes straight
        // down even when it is rotated or scaled.
        if (b.pressed()) f.toCanvas = Affine2D::translate(0, -Button::kPressDepth) * f.toCanvas;
        const UiRectF r = f.local;
        if (r.w <= 0 || r.h <= 0) return;
        constexpr float kGap = 4, kBright = 6, kDark = 4;
        auto grown = [&](float by) { return UiRectF{r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; };
        texture_ = nullptr;
        // With these widths the edges lie 4, 10 and 14 units outside the button: bright from 4 to
        // 10, dark from 10 to 14.
        const UiRectF inner = grown(kGap);
        const UiRectF mid = grown(kGap + kBright);
        const UiRectF outer = grown(kGap + kBright + kDark);
        band(Quad{&f.toCanvas, outer, toSdl({0.17f, 0.13f, 0.2f, 0.9f})}, mid, outer);
        band(Quad{&f.toCanvas, mid, toSdl({1.0f, 0.83f, 0.23f, 1})}, inner, mid);
    }

private:
    // trim is the height in canvas units to take off this object's own graphics; it is above zero
    // only for the shadow children of a pressed button and is not passed further down.
    void visit(SceneObject& o, const UiFrame& parent, float alpha, bool dim, float trim) {
        UiFrame f = childFrame(parent, o);
        if (auto* r = o.get<UIRect>()) alpha *= r->alpha;
        if (alpha <= 0) return;  // nothing below can show
        // Kept from before the press shift, so that the shadow can be laid out where the button
        // was.
        const UiFrame unshifted = f;
        float shadowTrim = 0;
        if (auto* b = o.get<Button>(); b && b->isLive()) {
            // Only ever switched on, so a live button inside a disabled one stays dimmed as well.
            if (!b->interactable()) dim = true;
            if (b->pressed()) {
                f.toCanvas = Affine2D::translate(0, -Button::kPressDepth) * f.toCanvas;
                shadowTrim = Button::kPressDepth;
            }
        }
        // The shadow keeps its place (its bottom edge) while the button goes down.
        const UiFrame& shadowFrame = shadowTrim > 0 ? unshifted : f;

        // Shadows go into the list before the element's own graphics, which then paint over them.
        ui_detail::forEachShadowChild(
            o, [&](SceneObject& c) { visit(c, shadowFrame, alpha, dim, shadowTrim); });

        Image* image = o.get<Image>();
        Text* text = o.get<Text>();
        if ((image && image->isLive()) || (text && text->isLive())) {
            UiFrame own = f;
            if (trim > 0) {
                // The trim is in canvas units and the height in own units, hence the division: 6
                // units at a vertical scale of 2 take 3 off the height. As y points up from the
                // bottom edge, the top comes down and the bottom stays.
                const float sy = columnLength(f.toCanvas.c, f.toCanvas.d);
                if (sy > 0) own.local.h = std::max(0.0f, own.local.h - trim / sy);
            }
            // Culling skips only this element's own graphics. Its children are still visited,
            // since they may lie outside its rectangle.
            if (!onScreen(own)) {
                ++stats_.culled;
            } else {
                if (image && image->isLive()) drawImage(*image, own, alpha, dim);
                if (text && text->isLive()) drawText(*text, own, alpha, dim);
            }
        }
        UIRect* rect = o.get<UIRect>();
        if (rect && rect->clip) {
            // Children show only inside this element's on-screen bounds (a reel window, a
            // scrolling strip); the bounds of a rotated element are its bounding box.
            const SDL_Rect outer = clip_;
            SDL_Rect inner = screenBounds(f);
            // With no overlap no child can show, and returning here leaves clip_ as it was.
            // Intersecting with the outer clip means nested clips can only shrink.
            if (!SDL_IntersectRect(&outer, &inner, &inner)) return;
            clip_ = inner;
            list_.setClip(clip_);
            ui_detail::forEachOtherChild(o, [&](SceneObject& c) { visit(c, f, alpha, dim, 0); });
            // Siblings visited after this subtree need the outer clip again.
            clip_ = outer;
            list_.setClip(clip_);
            return;
        }
        ui_detail::forEachOtherChild(o, [&](SceneObject& c) { visit(c, f, alpha, dim, 0); });
    }

    // The screen-space box around a frame's rectangle (x0, y0, x1, y1), whatever its rotation.
    std::array<float, 4> screenBox(const UiFrame& f) const {
        const UiRectF& l = f.local;
        const Vec2 pts[4] = {{l.x, l.y}, {l.xMax(), l.y}, {l.xMax(), l.yMax()}, {l.x, l.yMax()}};
        // The start values lie far beyond screen coordinates, so the first corner replaces them
        // all.
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (Vec2 p : pts) {
            const SDL_FPoint s = toScreen(f.toCanvas, p);
            x0 = std::min(x0, s.x);
            x1 = std::max(x1, s.x);
            y0 = std::min(y0, s.y);
            y1 = std::max(y1, s.y);
        }
        return {x0, y0, x1, y1};
    }

    SDL_Rect screenBounds(const UiFrame& f) const {
        const auto [x0, y0, x1, y1] = screenBox(f);
        // Rounds outwards so that partly covered pixels stay inside: 10.2 to 19.5 gives x 10 and
        // width 10.
        const int ix = int(std::floor(x0)), iy = int(std::floor(y0));
        return {ix, iy, std::max(0, int(std::ceil(x1)) - ix), std::max(0, int(std::ceil(y1)) - iy)};
    }

    bool onScreen(const UiFrame& f) const {
        const auto [x0, y0, x1, y1] = screenBox(f);
        // Text may spill out of its rectangle: allow a margin before culling.
        const float margin = 0.25f * float(vp_.h);
        // Boxes that only touch the widened viewport still count as visible. At a height of 1080
        // the margin is 270 pixels on each side, horizontally too.
        return x1 >= vp_.x - margin && x0 <= vp_.x + vp_.w + margin && y1 >= vp_.y - margin &&
               y0 <= vp_.y + vp_.h + margin;
    }

    SDL_FPoint toScreen(const Affine2D& m, Vec2 local) const {
        const Vec2 c = m.apply(local);
        return vp_.fromCanvas(c.x, c.y);
    }

    // ---- geometry ----

    struct Quad {
        // Borrowed, not copied: the frame it points into must live until the quad has been drawn.
        const Affine2D* m;
        UiRectF uvRect;  // the rectangle the texture spans, in the frame
        SDL_Color color;
    };

    SDL_Vertex corner(const Quad& q, Vec2 p) const {
        SDL_Vertex v;
        v.position = toScreen(*q.m, p);
        v.color = q.color;
        // The frame's y points up while v runs down the texture, so the top edge gets v = 0 and
        // the bottom edge v = 1. A side of zero length gets coordinate 0 instead of a division by
        // zero.
        v.tex_coord = {q.uvRect.w != 0 ? (p.x - q.uvRect.x) / q.uvRect.w : 0,
                       q.uvRect.h != 0 ? 1.0f - (p.y - q.uvRect.y) / q.uvRect.h : 0};
        return v;
    }
    int vertex(const Quad& q, Vec2 p) { return list_.vertex(corner(q, p)); }
    // Called before the first vertex() of a shape, so that its vertices go in under the current
    // texture_.
    void beginTriangles() { list_.beginTriangles(texture_, BlendMode::Blend, Sampling::Linear); }

    void rect(const Quad& q, const UiRectF& r) {
        const SDL_Vertex corners[4] = {corner(q, {r.x, r.y}), corner(q, {r.xMax(), r.y}),
                                       corner(q, {r.xMax(), r.yMax()}),
                                       corner(q, {r.x, r.yMax()})};
        list_.quad(texture_, BlendMode::Blend, Sampling::Linear, corners);
    }

    // A fan from the centre over a closed outline.
    void fan(const Quad& q, Vec2 centre, const std::vector<Vec2>& outline, bool closed) {
        // A triangle needs two outline points besides the centre.
        if (outline.size() < 2) return;
        beginTriangles();
        const int c = vertex(q, centre);
        // The triangles below count on the list numbering the vertices one after the other, in the
        // order they are added.
        const int first = c + 1;
        for (Vec2 p : outline) vertex(q, p);
        const int n = int(outline.size());
        for (int i = 0; i + 1 < n; ++i) list_.triangle(c, first + i, first + i + 1);
        // Joins the last point to the first. A pie leaves this out, as it would cover the part not
        // swept.
        if (closed) list_.triangle(c, first + n - 1, first);
    }

    // The outline of a rectangle with its corners rounded (counter-clockwise from the right
    // edge's bottom end), the radius at most half the shorter side.
    static std::vector<Vec2> roundedOutline(const UiRectF& r, float radius) {
        // Keeps neighbouring arcs from overlapping: a 100 x 40 rectangle asked for radius 30 gets
        // 20.
        radius = std::min({radius, r.w * 0.5f, r.h * 0.5f});
        const Vec2 centres[4] = {{r.xMax() - radius, r.y + radius},
                                 {r.xMax() - radius, r.yMax() - radius},
                                 {r.x + radius, r.yMax() - radius},
                                 {r.x + radius, r.y + radius}};
        std::vector<Vec2> outline;
        outline.reserve(4 * (kCornerSegments + 1));
        for (int corner = 0; corner < 4; ++corner) {
            // The arcs follow the order of centres: bottom right from -90 to 0 degrees, top right
            // from 0 to 90, then top left and bottom left.
            const float start = -90.0f + 90.0f * float(corner);  // degrees
            // Both ends of an arc are included, 9 points per corner and 36 in all; the straight
            // sides appear where one arc's end meets the next one's start.
            for (int s = 0; s <= kCornerSegments; ++s) {
                const float a = (start + 90.0f * float(s) / kCornerSegments) * kPi / 180.0f;
                outline.push_back(centres[corner] + Vec2{std::cos(a), std::sin(a)} * radius);
            }
        }
        return outline;
    }

    // A rounded rectangle is convex, so a fan from its centre covers it without overlap.
    void roundedRect(const Quad& q, const UiRectF& r, float radius) {
        fan(q, r.center(), roundedOutline(r, radius), true);
    }

    // The outline of a rectangle with corners rounded to a pill (radius half the shorter side).
    static std::vector<Vec2> pillOutline(const UiRectF& r) {
        return roundedOutline(r, std::min(r.w, r.h) * 0.5f);
    }

    // The band between two pill outlines, the inner inside the outer.
    void band(const Quad& q, const UiRectF& inner, const UiRectF& outer) {
        const std::vector<Vec2> in = pillOutline(inner);
        const std::vector<Vec2> out = pillOutline(outer);
        // One count serves both outlines, because every rounded outline has the same number of
        // points whatever its size, and equal indices lie at equal angles.
        const int n = int(in.size());
        beginTriangles();
        int first = -1;
        // Inner and outer points alternate: inner point i is at first + 2i and its outer partner
        // right after it.
        for (int i = 0; i < n; ++i) {
            const int k = vertex(q, in[size_t(i)]);
            if (first < 0) first = k;
            vertex(q, out[size_t(i)]);
        }
        for (int i = 0; i < n; ++i) {
            const int a = first + 2 * i, b = a + 1;
            // The modulo closes the ring: with 36 points, segment 35 connects back to point 0.
            const int c = first + 2 * ((i + 1) % n), d = c + 1;
            list_.triangle(a, b, d);
            list_.triangle(a, d, c);
        }
    }

    // A pie of the rectangle from the middle of one edge, sweeping amount * 360 degrees.
    // Corners are added as outline points, so the pie follows the rectangle exactly.
    void radial(const Quad& q, const UiRectF& r, float amount, bool clockwise,
                Image::Origin origin) {
        if (amount <= 0) return;
        // Angles are clockwise from straight up, so the top origin is 0.
        float start = 0;
        if (origin == Image::Origin::Right) start = 90;
        if (origin == Image::Origin::Bottom) start = 180;
        if (origin == Image::Origin::Left) start = 270;
        const float sweep = 360.0f * std::min(amount, 1.0f);
        const float dir = clockwise ? 1.0f : -1.0f;
        std::vector<float> angles{0};
        for (float corner = 45; corner < 360; corner += 90) {
            // Angle of that corner measured from the start, in the sweep direction.
            float rel = dir * (corner - start);
            // The first fmod may leave a negative value, so a turn is added and reduced again to
            // land in 0 to 360. From the right origin clockwise, the corner at 45 gives -45 and so
            // 315.
            rel = std::fmod(std::fmod(rel, 360.0f) + 360.0f, 360.0f);
            if (rel > 0 && rel < sweep) angles.push_back(rel);
        }
        angles.push_back(sweep);
        // Corners come out of order for some origins and directions, and the fan needs them along
        // the sweep. Half a turn clockwise from the top gives 0, 45, 135, 180.
        std::sort(angles.begin(), angles.end());
        const Vec2 c = r.center();
        std::vector<Vec2> outline;
        outline.reserve(angles.size());
        for (float rel : angles) {
            const Vec2 e = squareEdge(start + dir * rel);
            // The edge point is found on a square and then stretched, so 45 degrees meets the
            // corner of a rectangle of any proportions.
            outline.push_back({c.x + e.x * r.w * 0.5f, c.y + e.y * r.h * 0.5f});
        }
        fan(q, c, outline, false);
    }

    // ---- parts ----

    void drawImage(Image& img, const UiFrame& f, float alpha, bool dim) {
        Color color = img.color();
        std::string_view spriteName = img.sprite();
        bool gray = img.gray();
        if (!img.material().empty()) {
            // The material tints the image's colour, supplies a sprite only if the image names
            // none, and can switch gray on but not off. If it is not found, the image's own values
            // stand.
            if (const Material* m = std::as_const(engine_.assets()).material(img.material())) {
                color = multiply(color, m->color);
                if (spriteName.empty()) spriteName = m->sprite;
                gray = gray || m->gray;
            }
        }
        color.a *= alpha;
        if (dim) color = dimmed(color);
        // Leaves before the cache is asked for a texture that would not be seen.
        if (color.a <= 0) return;
        UiRectF r = f.local;
        if (r.w <= 0 || r.h <= 0) return;

        const Texture* tex = nullptr;
        if (!spriteName.empty()) {
            // Done before the pixel size is worked out, so the texture is requested for the fitted
            // rectangle.
            if (img.preserveAspect()) fitAspect(r, spriteName);
            const float sx = columnLength(f.toCanvas.a, f.toCanvas.b);
            const float sy = columnLength(f.toCanvas.c, f.toCanvas.d);
            // The size asked for is in screen pixels: 200 units at scale 1.5 with 1.5 pixels per
            // unit make 450. The floor of 1 covers elements scaled down to nothing.
            const auto* entry = cache_.forDraw(
                spriteName, std::max(1.0f, r.w * sx * k_), std::max(1.0f, r.h * sy * k_),
                gray ? SpriteVariant::Gray : SpriteVariant::Normal);
            if (!entry || !entry->texture) {
                ++stats_.missing;
                return;
            }
            tex = entry->texture.get();
        } else if (gray) {
            color = desaturated(color);
        }

        ++stats_.images;
        texture_ = tex;
        // The texture spans all of r, so a partial fill reveals the matching part of the picture
        // instead of squeezing it.
        const Quad q{&f.toCanvas, r, toSdl(color)};
        const float amount = img.fillAmount();
        // The corner radius applies only without a fill mode.
        switch (img.fill()) {
            case Image::Fill::None:
                if (img.radius() > 0)
                    roundedRect(q, r, img.radius());
                else
                    rect(q, r);
                break;
            case Image::Fill::Horizontal: {
                if (amount <= 0) break;
                UiRectF part = r;
                part.w = r.w * amount;
                // The part keeps its width and moves to the right edge: 0.25 of a 200 wide image
                // covers its last 50 units.
                if (img.effectiveFillOrigin() == Image::Origin::Right) part.x = r.xMax() - part.w;
                rect(q, part);
                break;
            }
            case Image::Fill::Vertical: {
                if (amount <= 0) break;
                UiRectF part = r;
                part.h = r.h * amount;
                if (img.effectiveFillOrigin() == Image::Origin::Top) part.y = r.yMax() - part.h;
                rect(q, part);
                break;
            }
            case Image::Fill::Radial:
                radial(q, r, amount, img.fillClockwise(), img.effectiveFillOrigin());
                break;
        }
    }

    // Shrinks r to the sprite's proportions, placed by the pivot (the frame's origin).
    void fitAspect(UiRectF& r, std::string_view spriteName) {
        const SpriteInfo* info = engine_.assets().sprite(spriteName);
        if (!info || info->size.x <= 0 || info->size.y <= 0) return;
        const float aspect = info->size.x / info->size.y;
        // place() sets x to minus pivot times width, so this recovers the pivot. A 200 x 100 box
        // with a centred pivot has x = -100; a square sprite narrows it to 100 and moves x to -50,
        // still centred on the origin.
        const float px = r.w != 0 ? -r.x / r.w : 0.5f;
        const float py = r.h != 0 ? -r.y / r.h : 0.5f;
        if (r.w / r.h > aspect) {
            const float w = r.h * aspect;
            r.x += (r.w - w) * px;
            r.w = w;
        } else {
            const float h = r.w / aspect;
            r.y += (r.h - h) * py;
            r.h = h;
        }
    }

    void drawText(Text& label, const UiFrame& f, float alpha, bool dim) {
        if (label.text().empty()) return;
        Color color = label.color();
        color.a *= alpha;
        if (dim) color = dimmed(color);
        if (color.a <= 0) return;
        const std::string& file = engine_.assets().fontPath(label.font());
        if (file.empty()) return;
        // Rendered at least at the size it has unscaled, so pop-in animations that grow
        // from nothing reuse one texture.
        const float scale = std::sqrt(std::fabs(f.toCanvas.determinant()));
        auto& tt = label.textures();
        const int before = tt.renders;
        // The root of the determinant is the mean scale of both axes. With 1.5 pixels per unit, a
        // label at scale 0.2 still asks for 1.5, and one at scale 2 asks for 3.
        if (!ui_detail::prepareText(label, file, cache_.backend(), k_ * std::max(scale, 1.0f)))
            return;
        // Comparing the counter tells a label that was rendered again from one that reused its
        // textures.
        if (tt.renders != before) ++stats_.textRenders;

        // Sizes are converted with the density the texture really has, which may differ from the
        // one just asked for. A 320 pixel texture with margin 10 at 2 pixels per unit holds a
        // block 150 units wide.
        const float ppu = tt.pxPerUnit;
        const float m = float(tt.margin) / ppu;
        const float bw = float(tt.w) / ppu - 2 * m;
        const float bh = float(tt.h) / ppu - 2 * m;
        const UiRectF& r = f.local;
        float x = r.x;
        // Alignment uses the block without its margin, so an outline sticks out past the rectangle
        // instead of shifting the text. Left needs no case, nor does the vertical middle below.
        if (label.align() == Text::Align::Center) x = r.center().x - bw * 0.5f;
        if (label.align() == Text::Align::Right) x = r.xMax() - bw;
        float y = r.center().y - bh * 0.5f;
        if (label.valign() == Text::VAlign::Top) y = r.yMax() - bh;
        if (label.valign() == Text::VAlign::Bottom) y = r.y;
        const UiRectF box{x - m, y - m, bw + 2 * m, bh + 2 * m};

        ++stats_.texts;
        if (tt.outline) {
            texture_ = tt.outline.get();
            // Drawn first so the fill covers it. The white tint keeps the outline's own colour,
            // and only the alpha follows the label.
            rect(Quad{&f.toCanvas, box, toSdl({1, 1, 1, color.a})}, box);
        }
        texture_ = tt.fill.get();
        rect(Quad{&f.toCanvas, box, toSdl(color)}, box);
    }

    Engine& engine_;
    DrawList& list_;
    TextureCache& cache_;
    const Viewport& vp_;
    // Screen pixels per canvas unit, taken from the viewport's height: 1.5 at 1080.
    float k_;
    SDL_Rect clip_;                     // the clip rectangle in effect
    const Texture* texture_ = nullptr;  // of what is being drawn; null: colour alone
    UiDrawStats stats_;
};

}  // namespace

UiDrawStats drawUi(Engine& engine, DrawList& list, TextureCache& textures,
                   const Viewport& viewport) {
    // Returns before the list's clip is touched, with all counts at zero.
    if (viewport.w <= 0 || viewport.h <= 0) return {};
    const SDL_Rect clipBefore = list.clip();
    Painter painter(engine, list, textures, viewport);
    for (Canvas* c : ui_detail::orderedCanvases(engine)) painter.canvas(*c);
    // Drawn after all canvases, so the ring lies on top of them, and under the whole viewport's
    // clip, since visit() has undone its own.
    if (Focus::ringShown(engine))
        if (const Button* b = Focus::current(engine)) painter.focusRing(*b);
    list.setClip(clipBefore);
    return painter.stats();
}

}  // namespace eng
