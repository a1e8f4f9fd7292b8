/*
 * Tracks which live images block presses, engine by engine, and reads an image's authored fields.
 * listBlocker() is the one place that changes the lists, and blockingIn_ records whether, and
 * under which engine, this image is listed. The setter, the lifecycle hooks and the destructor all
 * go through it, so a list holds no image twice and none that has been destroyed.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <unordered_map>

namespace eng {

namespace {
// Live blocking images by engine; an engine's entry goes when its last blocker does, so a
// later engine at the same address starts afresh.
std::unordered_map<const Engine*, std::vector<Image*>>& blockers() {
    static std::unordered_map<const Engine*, std::vector<Image*>> map;
    return map;
}
}  // namespace

// The reference is to the list itself, so do not keep it while images may go live, go away or
// change their blocking: removing the last blocker destroys the vector.
const std::vector<Image*>& Image::liveBlockers(const Engine& e) {
    static const std::vector<Image*> none;
    auto it = blockers().find(&e);
    return it == blockers().end() ? none : it->second;
}

void Image::listBlocker(bool on) {
    // Does nothing when the state already matches, so onUnlive, onRemoved and the destructor may
    // each run in turn, and a repeated switch on adds no duplicate.
    if (on == (blockingIn_ != nullptr)) return;
    if (on) {
        blockingIn_ = &engine();
        blockers()[blockingIn_].push_back(this);
        return;
    }
    // Looks up the engine remembered at listing time, so removal needs no call to engine(), even
    // from the destructor.
    auto it = blockers().find(blockingIn_);
    if (it != blockers().end()) {
        std::erase(it->second, this);
        if (it->second.empty()) blockers().erase(it);
    }
    blockingIn_ = nullptr;
}

void Image::setBlocksPresses(bool on) {
    blocksPresses_ = on;
    // On an image that is not live this only stores the flag; onLive() lists it later.
    listBlocker(on && isLive());
}

void Image::onLive() { listBlocker(blocksPresses_); }
void Image::onUnlive() { listBlocker(false); }
void Image::onRemoved() { listBlocker(false); }
Image::~Image() { listBlocker(false); }

// An origin that does not suit a linear fill falls back to that fill's default: Horizontal with
// Top gives Left.
Image::Origin Image::effectiveFillOrigin() const {
    switch (fill_) {
        case Fill::Horizontal:
            return fillOrigin_ == Origin::Right ? Origin::Right : Origin::Left;
        case Fill::Vertical:
            return fillOrigin_ == Origin::Top ? Origin::Top : Origin::Bottom;
        default:
            return fillOrigin_ == Origin::Auto ? Origin::Top : fillOrigin_;
    }
}

// Fields bound by member pointer are written without their setters, so a loaded blocksPresses does
// not list the image by itself; onLive() does that.
void Image::describe(TypeBuilder<Image>& b) {
    b.field("sprite", &Image::sprite_)
        .field("color", &Image::color_)
        .field("material", &Image::material_)
        .field("fill",
               [](Image& self, const Json& j, LoadContext& ctx) {
                   std::string s;
                   FieldCodec<std::string>::read(s, j, ctx);
                   if (s == "none")
                       self.fill_ = Fill::None;
                   else if (s == "radial")
                       self.fill_ = Fill::Radial;
                   else if (s == "horizontal")
                       self.fill_ = Fill::Horizontal;
                   else if (s == "vertical")
                       self.fill_ = Fill::Vertical;
                   else
                       ctx.fail("expected none, radial, horizontal or vertical");
               })
        .field("fillAmount",
               [](Image& self, const Json& j, LoadContext& ctx) {
                   float f = 0;
                   FieldCodec<float>::read(f, j, ctx);
                   // Authored values out of range are reported, while setFillAmount() clamps: 1.2
                   // fails here but becomes 1 there.
                   if (f < 0 || f > 1) ctx.fail("expected a number from 0 to 1");
                   self.fillAmount_ = f;
               })
        .field("fillClockwise", &Image::fillClockwise_)
        .field("fillOrigin",
               [](Image& self, const Json& j, LoadContext& ctx) {
                   // Auto has no spelling here; leaving the field out keeps it.
                   std::string s;
                   FieldCodec<std::string>::read(s, j, ctx);
                   if (s == "top")
                       self.fillOrigin_ = Origin::Top;
                   else if (s == "bottom")
                       self.fillOrigin_ = Origin::Bottom;
                   else if (s == "left")
                       self.fillOrigin_ = Origin::Left;
                   else if (s == "right")
                       self.fillOrigin_ = Origin::Right;
                   else
                       ctx.fail("expected top, bottom, left or right");
               })
        .field("preserveAspect", &Image::preserveAspect_)
        .field("gray", &Image::gray_)
        .field("radius",
               [](Image& self, const Json& j, LoadContext& ctx) {
                   float r = 0;
                   FieldCodec<float>::read(r, j, ctx);
                   // A negative radius is an error in authored data, whereas setRadius() turns it
                   // into 0.
                   if (r < 0) ctx.fail("expected a radius of 0 or more");
                   self.radius_ = r;
               })
        .field("blocksPresses", &Image::blocksPresses_);
}

}  // namespace eng
