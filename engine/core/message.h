#pragma once
// The argument of a named message: none, an integer or a world position.
#include "engine/core/math.h"

namespace eng {

struct MsgArg {
    enum class Kind { None, Int, Pos };
    Kind kind = Kind::None;
    int i = 0;
    Vec3 v{};

    MsgArg() = default;
    MsgArg(int value) : kind(Kind::Int), i(value) {}  // NOLINT: implicit on purpose
    MsgArg(Vec3 pos) : kind(Kind::Pos), v(pos) {}     // NOLINT
    int asInt() const { return kind == Kind::Int ? i : 0; }
    Vec3 asPos() const { return kind == Kind::Pos ? v : Vec3{}; }
};

}  // namespace eng
