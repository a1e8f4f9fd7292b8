#pragma once
// Position, rotation angles (degrees, applied z, then x, then y) and scale of a scene
// object, relative to its parent.
#include "engine/core/math.h"

namespace eng {

class SceneObject;

// Affine 3D transform: world = m * local + t.
struct Affine {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 t{};
    Vec3 apply(Vec3 p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + t.x,
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + t.y,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + t.z};
    }
    Vec3 applyDir(Vec3 p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z,
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z};
    }
    Affine operator*(const Affine& o) const;
    Affine inverse() const;
    static Affine trs(Vec3 pos, Vec3 eulerDeg, Vec3 scale);
};

class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}

    Vec3 localPosition() const { return pos_; }
    Vec3 localEuler() const { return euler_; }
    Vec3 localScale() const { return scale_; }
    void setLocalPosition(Vec3 p);
    void setLocalEuler(Vec3 e);
    void setLocalScale(Vec3 s);

    Vec3 position() const;  // world
    void setPosition(Vec3 world);
    Vec3 lossyScale() const;  // world scale (product of the chain)
    // World rotation about z in degrees (the angle a 2D body uses).
    float worldAngleZ() const;
    void setWorldAngleZ(float deg);

    Affine localMatrix() const { return Affine::trs(pos_, euler_, scale_); }
    Affine worldMatrix() const;

    SceneObject* owner() const { return owner_; }
    // Bumped on every write, so systems can tell that game code moved the object.
    unsigned version() const { return version_; }
    // Sum of the versions along the parent chain: changes whenever this object or one of
    // its ancestors was moved by game code.
    unsigned chainVersion() const;
    // Writes that come from the physics step itself, which must not count as moves.
    void setFromPhysics(Vec3 worldPos, float worldAngleZ);

private:
    void touched();
    SceneObject* owner_;
    Vec3 pos_{};
    Vec3 euler_{};
    Vec3 scale_{1, 1, 1};
    unsigned version_ = 0;
};

}  // namespace eng
