#pragma once
// 2D physics on Box2D: rigid bodies, colliders and triggers, the layer matrix, and the
// contact events that behaviours receive.
//
// 1 world unit = 1 metre; gravity (0, -9.81) times each body's gravity scale; the engine
// steps the world once per fixed step (0.02 s). Angular velocity is in degrees per second.
// Layers 0-15 are category bits; the layer matrix gives the mask bits.
//
// A collider belongs to the nearest RigidBody2D on its own object or an ancestor (so the
// trigger zones of a child object ride on its parent's body); a collider with no body above it is
// static, and moving its object by transform moves it in the world. Triggers are sensors,
// and trigger-trigger overlaps are reported too. A contact event goes to the behaviours of
// the object that owns each collider, with the other collider.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

class b2World;
class b2Body;
class b2Fixture;

namespace eng {

class Engine;
class Collider2D;

enum class BodyType { Dynamic, Kinematic, Static };

class RigidBody2D : public Component {
public:
    static void describe(TypeBuilder<RigidBody2D>& t);

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    void setVelocityX(float x);
    void setVelocityY(float y);
    float angularVelocity() const;  // degrees per second
    void setAngularVelocity(float degPerSecond);
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float s);
    float mass() const { return mass_; }
    BodyType bodyType() const { return type_; }
    bool isKinematic() const { return type_ == BodyType::Kinematic; }
    void setKinematic(bool on);
    // false: out of the simulation (no motion, no contacts).
    bool simulated() const { return simulated_; }
    void setSimulated(bool on);
    // A continuous force, applied over the next physics step.
    void addForce(Vec2 force);

    b2Body* body() const { return body_; }

    // Authored values.
    BodyType type_ = BodyType::Dynamic;
    float mass_ = 1;
    float gravityScale_ = 1;
    float linearDamping_ = 0;
    float angularDamping_ = 0.05f;
    bool fixedRotation_ = false;
    bool continuous_ = true;

private:
    friend class PhysicsWorld;
    void onLive() override;
    void onUnlive() override;
    void onRemoved() override;
    // Mass data of the fixtures, scaled so the body weighs mass_.
    void applyMass();
    b2Body* body_ = nullptr;
    bool simulated_ = true;
    Vec2 pendingForce_{};
    unsigned syncedVersion_ = ~0u;
    // Velocity set before the body exists (or kept while it is out of the world).
    Vec2 pendingVelocity_{};
    float pendingAngular_ = 0;  // degrees per second
    // The object's world xy matrix in its own rotation frame when the body was synced:
    // a change (scale, mirror) means the attached shapes must be rebuilt.
    std::array<float, 4> builtLinear_{1, 0, 0, 1};
    bool listed_ = false;
};

enum class ShapeKind { Box, Circle, Polygon };

class Collider2D : public Component {
public:
    static void describe(TypeBuilder<Collider2D>& t);

    bool isTrigger() const { return trigger_; }
    RigidBody2D* attachedBody() const { return attachedBody_; }
    // Rebuild the shape (after a change of size, offset or scale).
    void rebuild();

    // Authored values (local to the object, before its scale).
    ShapeKind shape_ = ShapeKind::Box;
    Vec2 size_{1, 1};
    float radius_ = 0.5f;
    Vec2 offset_{};
    std::vector<Vec2> points_;
    bool trigger_ = false;
    float friction_ = 0.4f;
    float bounciness_ = 0;

private:
    friend class PhysicsWorld;
    void onLive() override;
    void onUnlive() override;
    void onRemoved() override;
    b2Fixture* fixture_ = nullptr;
    b2Body* ownStatic_ = nullptr;  // the static body of a collider with no body above it
    RigidBody2D* attachedBody_ = nullptr;
    unsigned syncedVersion_ = ~0u;
    Vec3 builtScale_{1, 1, 1};
    std::array<float, 4> builtLinear_{1, 0, 0, 1};  // see RigidBody2D::builtLinear_
    bool needsBuild_ = false;
    bool listed_ = false;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();

    // Layer collision matrix; every pair collides unless switched off.
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    void resetLayerMatrix();
    // Reads {"ignore": [[a, b], ...]} from a scene file.
    void loadLayerMatrix(const Json& j);

    // One fixed step: push moved transforms into the world, step, pull bodies back into
    // their transforms, deliver the contact events of the step.
    void step(float dt);
    // Called by SceneObject::setLayer.
    void objectLayerChanged(SceneObject* o);

    Vec2 gravity() const { return {0, -9.81f}; }
    b2World* world() const { return world_.get(); }

    struct Impl;

private:
    friend class RigidBody2D;
    friend class Collider2D;
    Engine& engine_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Impl> impl_;
    std::array<uint16_t, 16> mask_{};
};

}  // namespace eng
