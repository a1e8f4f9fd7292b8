/*
 * Builds affine matrices from position, angles and scale, and converts between local and world
 * values by walking the owners' parent chain. World values are not cached: each query recomputes
 * them from the local ones, so a moved ancestor needs no notice to its children. Writes go through
 * the three local setters, which bump the version; setFromPhysics uses them too and then puts the
 * version back.
 */
#include "engine/core/transform.h"

#include "engine/core/det_math.h"
#include "engine/core/scene_object.h"

namespace eng {

// The product applies o first and this second, which is why o's translation is sent through this
// whole transform.
Affine Affine::operator*(const Affine& o) const {
    Affine r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    r.t = apply(o.t);
    return r;
}

Affine Affine::inverse() const {
    const auto& a = m;
    const float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                      a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                      a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    Affine r;
    // The determinant is the product of the scales up to sign: a uniform scale of 0.00005 gives
    // about 1.25e-13 and lands here.
    if (std::fabs(det) < 1e-12f) {  // degenerate (zero scale): keep translation only
        r.t = -t;
        return r;
    }
    const float id = 1.0f / det;
    r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * id;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * id;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * id;
    r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * id;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * id;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * id;
    r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * id;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * id;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * id;
    // Needs the finished r.m: local = M⁻¹ * world - M⁻¹ * t. With scale 2 and t.x 10 the inverse
    // has scale 0.5 and t.x -5, so world 14 gives local 2.
    r.t = -r.applyDir(t);
    return r;
}

Affine Affine::trs(Vec3 p, Vec3 e, Vec3 s) {
    // Rotation R = Ry * Rx * Rz (z applied first), then scale first of all: M = R * S.
    float cx, sx, cy, sy, cz, sz;
    det::sincos(e.x * kDegToRad, sx, cx);
    det::sincos(e.y * kDegToRad, sy, cy);
    det::sincos(e.z * kDegToRad, sz, cz);
    const float rz[3][3] = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
    const float rx[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
    const float ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
    float yx[3][3], r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            yx[i][j] = ry[i][0] * rx[0][j] + ry[i][1] * rx[1][j] + ry[i][2] * rx[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = yx[i][0] * rz[0][j] + yx[i][1] * rz[1][j] + yx[i][2] * rz[2][j];
    Affine a;
    const float sc[3] = {s.x, s.y, s.z};
    // Column j takes scale j, so scaling follows the object's own axes. With z at 90 degrees and
    // scale (2, 1, 1), the point (1, 0, 0) goes to (0, 2, 0).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a.m[i][j] = r[i][j] * sc[j];
    a.t = p;
    return a;
}

void Transform::touched() { ++version_; }

void Transform::setLocalPosition(Vec3 p) { pos_ = p; touched(); }
void Transform::setLocalEuler(Vec3 e) { euler_ = e; touched(); }
void Transform::setLocalScale(Vec3 s) { scale_ = s; touched(); }

Affine Transform::worldMatrix() const {
    Affine m = localMatrix();
    // Each ancestor multiplies from the left, so the root's matrix is applied last.
    for (SceneObject* p = owner_ ? owner_->parent() : nullptr; p; p = p->parent())
        m = p->transform().localMatrix() * m;
    return m;
}

Vec3 Transform::position() const {
    SceneObject* p = owner_ ? owner_->parent() : nullptr;
    if (!p) return pos_;
    // pos_ is already in the parent's space, so this object's own rotation and scale play no part.
    return p->transform().worldMatrix().apply(pos_);
}

void Transform::setPosition(Vec3 w) {
    SceneObject* p = owner_ ? owner_->parent() : nullptr;
    if (!p) {
        setLocalPosition(w);
        return;
    }
    setLocalPosition(p->transform().worldMatrix().inverse().apply(w));
}

// Multiplies axis by axis and ignores rotations, so under a turned child of an unevenly scaled
// parent it is only an approximation.
Vec3 Transform::lossyScale() const {
    Vec3 s = scale_;
    for (SceneObject* p = owner_ ? owner_->parent() : nullptr; p; p = p->parent()) {
        const Vec3 ps = p->transform().localScale();
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

// Adds up the z angles alone, without wrapping: 350 under a parent at 20 gives 370.
float Transform::worldAngleZ() const {
    float a = euler_.z;
    for (SceneObject* p = owner_ ? owner_->parent() : nullptr; p; p = p->parent())
        a += p->transform().localEuler().z;
    return a;
}

void Transform::setWorldAngleZ(float deg) {
    // What remains is the ancestors' share. Under a parent at 30, asking for 90 stores a local 60.
    const float parentAngle = worldAngleZ() - euler_.z;
    setLocalEuler({euler_.x, euler_.y, deg - parentAngle});
}

void Transform::setFromPhysics(Vec3 worldPos, float angleZ) {
    const unsigned v = version_;
    setPosition(worldPos);
    setWorldAngleZ(angleZ);
    version_ = v;  // a physics write is not a move by game code
}

// Compare results for inequality, not for order: a new parent with a lower version can make the
// sum smaller.
unsigned Transform::chainVersion() const {
    unsigned v = version_;
    for (SceneObject* p = owner_ ? owner_->parent() : nullptr; p; p = p->parent())
        v += p->transform().version();
    return v;
}

}  // namespace eng
