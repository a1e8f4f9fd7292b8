#pragma once
// What an animation track can drive on a component besides the transform: a colour (with
// its alpha) and a shown sprite. Sprite renderers, images and text labels implement it.
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace eng {

class Animatable {
public:
    virtual ~Animatable() = default;
    virtual Color animColor() const = 0;
    virtual void setAnimColor(Color c) = 0;
    // Returns false when the component shows no sprites.
    virtual bool setAnimSprite(std::string_view) { return false; }
};

// A group whose alpha multiplies everything drawn under it (a user-interface panel), so one
// animation track can fade a whole panel.
class GroupAlphaTarget {
public:
    virtual ~GroupAlphaTarget() = default;
    virtual float groupAlpha() const = 0;
    virtual void setGroupAlpha(float a) = 0;
};

}  // namespace eng
