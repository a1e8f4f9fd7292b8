#include "engine/physics/physics.h"

#include "engine/core/json_file.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/contact.h"
#include "engine/core/det_math.h"
#include "engine/core/engine.h"
#include "engine/core/load_context.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace eng {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr uint16_t kAllLayers = 0xFFFF;
// Matrix entries closer than this describe the same shape.
constexpr float kLinearTolerance = 1e-4f;
// Smallest polygon area we hand to Box2D (it asserts on degenerate polygons).
constexpr float kMinPolygonArea = 1e-6f;
constexpr float kMinRadius = 1e-5f;

using Linear = std::array<float, 4>;  // row-major 2x2

// Where a Box2D body sits: the object's world position and its rotation about z.
struct Frame {
    b2Vec2 p;
    float angle;  // radians
};

Frame frameOf(const Transform& t) {
    const Vec3 p = t.position();
    Frame f{{p.x, p.y}, t.worldAngleZ() * kDegToRad};
    if (!std::isfinite(f.p.x) || !std::isfinite(f.p.y)) f.p.SetZero();
    if (!std::isfinite(f.angle)) f.angle = 0;
    return f;
}

// The xy part of a world matrix seen from a frame rotated by `angle`: R(-angle) * W. It holds
// the scale, mirroring and any rotation the frame itself does not carry.
Linear linearIn(const Affine& w, float angle) {
    float s, c;
    det::sincos(angle, s, c);
    return {c * w.m[0][0] + s * w.m[1][0], c * w.m[0][1] + s * w.m[1][1],
            -s * w.m[0][0] + c * w.m[1][0], -s * w.m[0][1] + c * w.m[1][1]};
}

bool sameLinear(const Linear& a, const Linear& b) {
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(a[i] - b[i]) <= kLinearTolerance)) return false;
    return true;
}

b2Vec2 toFrame(const Frame& f, Vec3 world) {
    float s, c;
    det::sincos(f.angle, s, c);
    const float dx = world.x - f.p.x, dy = world.y - f.p.y;
    return {c * dx + s * dy, -s * dx + c * dy};
}

float cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Counter-clockwise convex hull without repeated or collinear points, cut down to the
// vertex limit of a Box2D polygon by dropping the vertices that carry the least area.
// Empty when the points enclose (almost) no area: Box2D cannot take such a polygon.
std::vector<b2Vec2> convexHull(std::vector<b2Vec2> pts) {
    for (const b2Vec2& p : pts)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    // Box2D welds points closer than half a linear slop; weld a little wider so it never
    // finds fewer vertices than we give it.
    std::vector<b2Vec2> welded;
    for (const b2Vec2& p : pts) {
        bool close = false;
        for (const b2Vec2& q : welded)
            if (b2DistanceSquared(p, q) < b2_linearSlop * b2_linearSlop) close = true;
        if (!close) welded.push_back(p);
    }
    if (welded.size() < 3) return {};
    std::sort(welded.begin(), welded.end(),
              [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> hull(2 * welded.size());
    size_t k = 0;
    for (size_t i = 0; i < welded.size(); ++i) {  // lower chain
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], welded[i]) <= 0) --k;
        hull[k++] = welded[i];
    }
    for (size_t i = welded.size() - 1, lower = k + 1; i-- > 0;) {  // upper chain
        while (k >= lower && cross(hull[k - 2], hull[k - 1], welded[i]) <= 0) --k;
        hull[k++] = welded[i];
    }
    hull.resize(k - 1);
    while (hull.size() > static_cast<size_t>(b2_maxPolygonVertices)) {
        size_t best = 0;
        float bestArea = INFINITY;
        for (size_t i = 0; i < hull.size(); ++i) {
            const b2Vec2 prev = hull[(i + hull.size() - 1) % hull.size()];
            const b2Vec2 next = hull[(i + 1) % hull.size()];
            const float a = std::fabs(cross(prev, hull[i], next));
            if (a < bestArea) {
                bestArea = a;
                best = i;
            }
        }
        hull.erase(hull.begin() + static_cast<long>(best));
    }
    if (hull.size() < 3) return {};
    float area = 0;
    for (size_t i = 1; i + 1 < hull.size(); ++i)
        area += 0.5f * cross(hull[0], hull[i], hull[i + 1]);
    if (!(area > kMinPolygonArea)) return {};
    return hull;
}

b2BodyType toB2(BodyType t) {
    switch (t) {
        case BodyType::Dynamic:
            return b2_dynamicBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            return b2_staticBody;
    }
    return b2_dynamicBody;
}

template <class T>
void eraseOne(std::vector<T*>& v, T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}

// A contact that began during the step, delivered after it.
struct ContactEvent {
    Collider2D* a;
    Collider2D* b;
    std::shared_ptr<bool> aliveA, aliveB;  // the owning objects still exist
    bool trigger;
    std::vector<Vec2> points;
    Vec2 normal;  // from a towards b
};

}  // namespace

// Bookkeeping of the live bodies and colliders, the lazy building of Box2D objects, and the
// contact listener. Box2D objects are only created or destroyed outside b2World::Step.
struct PhysicsWorld::Impl : b2ContactListener {
    explicit Impl(PhysicsWorld& w) : world(w) {}

    PhysicsWorld& world;
    std::vector<RigidBody2D*> bodies;    // live, in the order they became live
    std::vector<Collider2D*> colliders;  // live, in the order they became live
    std::vector<ContactEvent> events;
    bool topologyDirty = false;  // a body came or went: colliders may belong elsewhere now

    b2World& b2() { return *world.world_; }

    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        auto* ca = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
        auto* cb = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
        if (!ca || !cb) return;
        ContactEvent ev{ca,
                        cb,
                        ca->object()->aliveToken(),
                        cb->object()->aliveToken(),
                        fa->IsSensor() || fb->IsSensor(),
                        {},
                        {}};
        if (!ev.trigger) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            const int n = contact->GetManifold()->pointCount;
            for (int i = 0; i < n; ++i) ev.points.push_back({wm.points[i].x, wm.points[i].y});
            ev.normal = {wm.normal.x, wm.normal.y};
        }
        events.push_back(std::move(ev));
    }

    b2Filter filterFor(const Collider2D* c) const {
        int layer = c->object()->layer();
        if (layer < 0 || layer > 15) layer = 0;  // outside the matrix: behaves as layer 0
        b2Filter f;
        f.categoryBits = static_cast<uint16_t>(1u << layer);
        f.maskBits = world.mask_[static_cast<size_t>(layer)];
        f.groupIndex = 0;
        return f;
    }

    void refilter(Collider2D* c) {
        if (!c->fixture_) return;
        c->fixture_->SetFilterData(filterFor(c));
        // Box2D pairs the touched proxies only after the next step unless the world is told
        // to look for new contacts; a transform write in place does that, so a layer change
        // reports its contacts at the very next step.
        b2Body* b = c->fixture_->GetBody();
        b->SetTransform(b->GetPosition(), b->GetAngle());
    }

    static RigidBody2D* nearestBody(const Collider2D* c) {
        for (SceneObject* o = c->object(); o; o = o->parent())
            for (RigidBody2D* rb : o->getAll<RigidBody2D>())
                if (rb->listed_) return rb;
        return nullptr;
    }

    void buildBody(RigidBody2D* rb) {
        if (rb->body_) return;
        const Transform& t = rb->transform();
        const Frame f = frameOf(t);
        b2BodyDef def;
        def.type = toB2(rb->type_);
        def.position = f.p;
        def.angle = f.angle;
        def.linearVelocity = {rb->pendingVelocity_.x, rb->pendingVelocity_.y};
        def.angularVelocity = rb->pendingAngular_ * kDegToRad;
        def.linearDamping = rb->linearDamping_;
        def.angularDamping = rb->angularDamping_;
        def.gravityScale = rb->gravityScale_;
        def.fixedRotation = rb->fixedRotation_;
        def.bullet = rb->continuous_;
        def.enabled = rb->simulated_;
        def.userData.pointer = reinterpret_cast<uintptr_t>(rb);
        rb->body_ = b2().CreateBody(&def);
        rb->syncedVersion_ = t.chainVersion();
        rb->builtLinear_ = linearIn(t.worldMatrix(), f.angle);
        rb->applyMass();
        topologyDirty = true;
    }

    void destroyBody(RigidBody2D* rb) {
        for (Collider2D* c : colliders)
            if (c->attachedBody_ == rb) {
                c->attachedBody_ = nullptr;
                c->needsBuild_ = true;
            }
        if (!rb->body_) return;
        // Keep the motion, so an object switched off and on again flies on.
        const b2Vec2 v = rb->body_->GetLinearVelocity();
        rb->pendingVelocity_ = {v.x, v.y};
        rb->pendingAngular_ = rb->body_->GetAngularVelocity() / kDegToRad;
        for (b2Fixture* f = rb->body_->GetFixtureList(); f; f = f->GetNext()) {
            if (auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer)) {
                c->fixture_ = nullptr;
                c->attachedBody_ = nullptr;
                c->needsBuild_ = true;
            }
            f->GetUserData().pointer = 0;
        }
        b2().DestroyBody(rb->body_);
        rb->body_ = nullptr;
        topologyDirty = true;
    }

    void dropFixture(Collider2D* c) {
        if (!c->fixture_) return;
        b2Body* b = c->fixture_->GetBody();
        c->fixture_->GetUserData().pointer = 0;
        b->DestroyFixture(c->fixture_);
        c->fixture_ = nullptr;
        if (auto* rb = reinterpret_cast<RigidBody2D*>(b->GetUserData().pointer)) rb->applyMass();
    }

    void dropOwnStatic(Collider2D* c) {
        if (!c->ownStatic_) return;
        if (c->fixture_ && c->fixture_->GetBody() == c->ownStatic_) {
            c->fixture_->GetUserData().pointer = 0;
            c->fixture_ = nullptr;
        }
        b2().DestroyBody(c->ownStatic_);
        c->ownStatic_ = nullptr;
    }

    // (Re)creates the collider's fixture on the nearest body above it, or on a static body
    // of its own, with the shape in that body's frame.
    void buildCollider(Collider2D* c) {
        c->needsBuild_ = false;
        dropFixture(c);
        const Transform& ct = c->transform();
        RigidBody2D* rb = nearestBody(c);
        b2Body* target = nullptr;
        Frame frame;
        if (rb) {
            buildBody(rb);
            dropOwnStatic(c);
            target = rb->body_;
            frame = frameOf(rb->transform());
            c->syncedVersion_ = ct.chainVersion() - rb->transform().chainVersion();
        } else {
            frame = frameOf(ct);
            if (!c->ownStatic_) {
                b2BodyDef def;
                def.type = b2_staticBody;
                def.position = frame.p;
                def.angle = frame.angle;
                c->ownStatic_ = b2().CreateBody(&def);
            } else {
                c->ownStatic_->SetTransform(frame.p, frame.angle);
            }
            target = c->ownStatic_;
            c->syncedVersion_ = ct.chainVersion();
        }
        c->attachedBody_ = rb;
        const Affine w = ct.worldMatrix();
        c->builtScale_ = ct.lossyScale();
        c->builtLinear_ = linearIn(w, frameOf(ct).angle);
        if (!target) return;

        auto inFrame = [&](Vec2 p) { return toFrame(frame, w.apply(Vec3(p.x, p.y, 0))); };
        b2PolygonShape polygon;
        b2CircleShape circle;
        b2Shape* shape = nullptr;
        if (c->shape_ == ShapeKind::Circle) {
            const Linear l = linearIn(w, frame.angle);
            const float sx = det::hypot(l[0], l[2]), sy = det::hypot(l[1], l[3]);
            const float r = c->radius_ * std::max(sx, sy);
            const b2Vec2 centre = inFrame(c->offset_);
            if (r > kMinRadius && std::isfinite(r) && centre.IsValid()) {
                circle.m_radius = r;
                circle.m_p = centre;
                shape = &circle;
            }
        } else {
            std::vector<b2Vec2> pts;
            if (c->shape_ == ShapeKind::Box) {
                const float hx = c->size_.x * 0.5f, hy = c->size_.y * 0.5f;
                for (Vec2 corner : {Vec2{-hx, -hy}, Vec2{hx, -hy}, Vec2{hx, hy}, Vec2{-hx, hy}})
                    pts.push_back(inFrame(c->offset_ + corner));
            } else {
                for (Vec2 p : c->points_) pts.push_back(inFrame(c->offset_ + p));
            }
            // The hull comes out counter-clockwise whatever the points' order or a mirroring
            // scale did to them.
            const std::vector<b2Vec2> hull = convexHull(std::move(pts));
            if (!hull.empty()) {
                polygon.Set(hull.data(), static_cast<int32>(hull.size()));
                shape = &polygon;
            }
        }
        if (!shape) return;  // no area (e.g. scale 0): nothing to collide with until rebuilt

        b2FixtureDef def;
        def.shape = shape;
        def.friction = c->friction_;
        def.restitution = c->bounciness_;
        def.density = 0;  // the body's mass is set as a whole, see RigidBody2D::applyMass
        def.isSensor = c->trigger_;
        def.filter = filterFor(c);
        def.userData.pointer = reinterpret_cast<uintptr_t>(c);
        c->fixture_ = target->CreateFixture(&def);
        if (rb) rb->applyMass();
    }

    // Before the step: build what is new, follow game-code moves and scale changes.
    void sync() {
        for (RigidBody2D* rb : bodies)
            if (!rb->body_) buildBody(rb);
        if (topologyDirty) {
            topologyDirty = false;
            for (Collider2D* c : colliders)
                if (nearestBody(c) != c->attachedBody_ || !c->fixture_) c->needsBuild_ = true;
        }
        for (RigidBody2D* rb : bodies) {
            const Transform& t = rb->transform();
            const unsigned v = t.chainVersion();
            if (v == rb->syncedVersion_) continue;
            rb->syncedVersion_ = v;
            const Frame f = frameOf(t);
            const Linear l = linearIn(t.worldMatrix(), f.angle);
            if (!sameLinear(l, rb->builtLinear_)) {  // scaled or mirrored: reshape
                rb->builtLinear_ = l;
                for (Collider2D* c : colliders)
                    if (c->attachedBody_ == rb) c->needsBuild_ = true;
            }
            rb->body_->SetTransform(f.p, f.angle);
        }
        for (Collider2D* c : colliders) {
            const Transform& t = c->transform();
            if (c->needsBuild_) {
                buildCollider(c);
            } else if (RigidBody2D* rb = c->attachedBody_) {
                // Moved (or scaled) relative to its body.
                if (t.chainVersion() - rb->transform().chainVersion() != c->syncedVersion_)
                    buildCollider(c);
            } else if (c->ownStatic_) {
                const unsigned v = t.chainVersion();
                if (v == c->syncedVersion_) continue;
                const Frame f = frameOf(t);
                if (sameLinear(linearIn(t.worldMatrix(), f.angle), c->builtLinear_)) {
                    c->ownStatic_->SetTransform(f.p, f.angle);
                    c->syncedVersion_ = v;
                } else {
                    buildCollider(c);
                }
            }
        }
        for (RigidBody2D* rb : bodies) {
            const Vec2 force = rb->pendingForce_;
            rb->pendingForce_ = {};
            if ((force.x != 0 || force.y != 0) && rb->body_->GetType() == b2_dynamicBody)
                rb->body_->ApplyForceToCenter({force.x, force.y}, true);
        }
    }

    // After the step: moving bodies carry their objects.
    void writeBack() {
        for (RigidBody2D* rb : bodies) {
            b2Body* b = rb->body_;
            if (!b || b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
            Transform& t = rb->transform();
            const b2Vec2 p = b->GetPosition();
            t.setFromPhysics({p.x, p.y, t.position().z}, b->GetAngle() / kDegToRad);
            rb->syncedVersion_ = t.chainVersion();
        }
    }

    static bool stillThere(const ContactEvent& ev) {
        auto present = [](const Collider2D* c) {
            return c->listed_ && c->isLive() && !c->object()->removed();
        };
        return *ev.aliveA && *ev.aliveB && present(ev.a) && present(ev.b);
    }

    // Hands one side of a contact to the behaviours of the object owning `self`. Handlers
    // may switch colliders off or remove objects; every call re-checks both sides first.
    static void deliverSide(const ContactEvent& ev, bool sideA) {
        if (!stillThere(ev)) return;
        Collider2D* self = sideA ? ev.a : ev.b;
        Collider2D* other = sideA ? ev.b : ev.a;
        const std::vector<Behaviour*> receivers = self->object()->getAll<Behaviour>();
        for (Behaviour* b : receivers) {
            if (!stillThere(ev)) return;
            if (!b->isLive()) continue;
            Contact ct;
            ct.self = self;
            ct.other = other;
            ct.otherObject = other->object();
            ct.otherTag = other->object()->tag();
            ct.otherLayer = other->object()->layer();
            if (!ev.trigger) {
                ct.points = ev.points;
                ct.normal = sideA ? ev.normal : ev.normal * -1.0f;
            }
            if (ev.trigger)
                b->onTriggerEnter(ct);
            else
                b->onCollisionEnter(ct);
        }
    }

    void deliver() {
        std::vector<ContactEvent> pending;
        pending.swap(events);
        for (const ContactEvent& ev : pending) {
            deliverSide(ev, true);
            deliverSide(ev, false);
        }
    }
};

// ---- PhysicsWorld ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine),
      world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))),
      impl_(std::make_unique<Impl>(*this)) {
    world_->SetContactListener(impl_.get());
    // Bodies never sleep: a sleeping body would miss a static collider moved onto it.
    world_->SetAllowSleeping(false);
    mask_.fill(kAllLayers);
}

PhysicsWorld::~PhysicsWorld() {
    world_->SetContactListener(nullptr);
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 15 || b < 0 || b > 15) return;
    const auto ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
    if (collide) {
        mask_[ua] = static_cast<uint16_t>(mask_[ua] | (1u << b));
        mask_[ub] = static_cast<uint16_t>(mask_[ub] | (1u << a));
    } else {
        mask_[ua] = static_cast<uint16_t>(mask_[ua] & ~(1u << b));
        mask_[ub] = static_cast<uint16_t>(mask_[ub] & ~(1u << a));
    }
    for (Collider2D* c : impl_->colliders) {
        const int l = c->object()->layer();
        if (l == a || l == b) impl_->refilter(c);
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a > 15 || b < 0 || b > 15) a = b = 0;
    return (mask_[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsWorld::resetLayerMatrix() {
    mask_.fill(kAllLayers);
    for (Collider2D* c : impl_->colliders) impl_->refilter(c);
}

void PhysicsWorld::loadLayerMatrix(const Json& j) {
    resetLayerMatrix();
    if (j.is_null()) return;
    auto bad = [](const std::string& what) { throw ContentError("layer matrix: " + what); };
    if (!j.is_object()) bad("expected an object with \"ignore\"");
    if (!j.contains("ignore")) return;
    const Json& ignore = j["ignore"];
    if (!ignore.is_array()) bad("\"ignore\" must be a list of layer pairs");
    for (size_t i = 0; i < ignore.size(); ++i) {
        const Json& pair = ignore[i];
        const std::string at = "\"ignore\"[" + std::to_string(i) + "]";
        if (!pair.is_array() || pair.size() != 2 || !jsonInt(pair[0]) || !jsonInt(pair[1]))
            bad(at + " must be a pair of layer numbers");
        const int a = *jsonInt(pair[0]), b = *jsonInt(pair[1]);
        if (a < 0 || a > 15 || b < 0 || b > 15) bad(at + ": layers are 0 to 15");
        setLayersCollide(a, b, false);
    }
}

void PhysicsWorld::step(float dt) {
    impl_->sync();
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    impl_->writeBack();
    impl_->deliver();
}

void PhysicsWorld::objectLayerChanged(SceneObject* o) {
    if (!o) return;
    for (Collider2D* c : o->getAll<Collider2D>()) impl_->refilter(c);
}

// ---- RigidBody2D -----------------------------------------------------------------------------

void RigidBody2D::describe(TypeBuilder<RigidBody2D>& t) {
    t.field("bodyType",
            [](RigidBody2D& b, const Json& j, LoadContext& ctx) {
                const std::string s = j.is_string() ? j.get<std::string>() : std::string();
                if (s == "dynamic")
                    b.type_ = BodyType::Dynamic;
                else if (s == "kinematic")
                    b.type_ = BodyType::Kinematic;
                else if (s == "static")
                    b.type_ = BodyType::Static;
                else
                    ctx.fail("expected \"dynamic\", \"kinematic\" or \"static\"");
            })
        .field("mass", &RigidBody2D::mass_)
        .field("gravityScale", &RigidBody2D::gravityScale_)
        .field("linearDamping", &RigidBody2D::linearDamping_)
        .field("angularDamping", &RigidBody2D::angularDamping_)
        .field("fixedRotation", &RigidBody2D::fixedRotation_)
        .field("continuous", &RigidBody2D::continuous_);
}

Vec2 RigidBody2D::velocity() const {
    if (!body_) return pendingVelocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void RigidBody2D::setVelocity(Vec2 v) {
    pendingVelocity_ = v;
    if (body_) body_->SetLinearVelocity({v.x, v.y});
}

void RigidBody2D::setVelocityX(float x) {
    setVelocity({x, velocity().y});
}
void RigidBody2D::setVelocityY(float y) {
    setVelocity({velocity().x, y});
}

float RigidBody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() / kDegToRad : pendingAngular_;
}

void RigidBody2D::setAngularVelocity(float degPerSecond) {
    pendingAngular_ = degPerSecond;
    if (body_) body_->SetAngularVelocity(degPerSecond * kDegToRad);
}

void RigidBody2D::setGravityScale(float s) {
    gravityScale_ = s;
    if (body_) body_->SetGravityScale(s);
}

void RigidBody2D::setKinematic(bool on) {
    const BodyType want = on ? BodyType::Kinematic : BodyType::Dynamic;
    if (type_ == want) return;
    type_ = want;
    if (!body_) return;
    // Box2D keeps the velocity across the switch: a kinematic body glides on at it.
    body_->SetType(toB2(want));
    if (!on) applyMass();  // SetType recomputed the mass from the fixtures' density
}

void RigidBody2D::setSimulated(bool on) {
    simulated_ = on;
    if (body_) body_->SetEnabled(on);
}

void RigidBody2D::addForce(Vec2 force) {
    pendingForce_ = pendingForce_ + force;
}

void RigidBody2D::applyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    // Shape of the mass from the solid fixtures (triggers do not weigh), scaled to mass_.
    float m = 0, inertia = 0;
    b2Vec2 centre(0, 0);
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        b2MassData md;
        f->GetShape()->ComputeMass(&md, 1.0f);
        m += md.mass;
        centre += md.mass * md.center;
        inertia += md.I;
    }
    b2MassData out;
    out.mass = mass_ > 0 ? mass_ : 1.0f;
    out.center.SetZero();
    out.I = 0;
    if (m > 0) {
        centre *= 1.0f / m;
        const float offsetTerm = out.mass * b2Dot(centre, centre);
        const float aboutCentre = (inertia - m * b2Dot(centre, centre)) * (out.mass / m);
        out.center = centre;
        // Box2D subtracts the offset term again and asserts a positive remainder.
        if (aboutCentre > 1e-5f * (1.0f + offsetTerm)) out.I = aboutCentre + offsetTerm;
    }
    body_->SetMassData(&out);
}

void RigidBody2D::onLive() {
    auto& im = *engine().physics().impl_;
    if (!listed_) {
        listed_ = true;
        im.bodies.push_back(this);
    }
    im.topologyDirty = true;  // built at the start of the next step
}

void RigidBody2D::onUnlive() {
    auto& im = *engine().physics().impl_;
    im.destroyBody(this);
    if (listed_) {
        listed_ = false;
        eraseOne(im.bodies, this);
    }
    im.topologyDirty = true;
}

void RigidBody2D::onRemoved() {
    onUnlive();
}

// ---- Collider2D ------------------------------------------------------------------------------

void Collider2D::describe(TypeBuilder<Collider2D>& t) {
    t.field("shape",
            [](Collider2D& c, const Json& j, LoadContext& ctx) {
                const std::string s = j.is_string() ? j.get<std::string>() : std::string();
                if (s == "box")
                    c.shape_ = ShapeKind::Box;
                else if (s == "circle")
                    c.shape_ = ShapeKind::Circle;
                else if (s == "polygon")
                    c.shape_ = ShapeKind::Polygon;
                else
                    ctx.fail("expected \"box\", \"circle\" or \"polygon\"");
            })
        .field("size", &Collider2D::size_)
        .field("radius", &Collider2D::radius_)
        .field("offset", &Collider2D::offset_)
        .field("points",
               [](Collider2D& c, const Json& j, LoadContext& ctx) {
                   FieldCodec<std::vector<Vec2>>::read(c.points_, j, ctx);
                   if (c.points_.size() < 3) ctx.fail("a polygon needs at least 3 points");
               })
        .field("trigger", &Collider2D::trigger_)
        .field("friction", &Collider2D::friction_)
        .field("bounciness", &Collider2D::bounciness_);
}

void Collider2D::rebuild() {
    if (!listed_) return;  // built when it becomes live
    engine().physics().impl_->buildCollider(this);
}

void Collider2D::onLive() {
    auto& im = *engine().physics().impl_;
    if (!listed_) {
        listed_ = true;
        im.colliders.push_back(this);
    }
    needsBuild_ = true;  // built at the start of the next step, after its fields are set
}

void Collider2D::onUnlive() {
    auto& im = *engine().physics().impl_;
    im.dropFixture(this);
    im.dropOwnStatic(this);
    attachedBody_ = nullptr;
    needsBuild_ = false;
    if (listed_) {
        listed_ = false;
        eraseOne(im.colliders, this);
    }
}

void Collider2D::onRemoved() {
    onUnlive();
}

ROOFHOP_COMPONENT(RigidBody2D);
ROOFHOP_COMPONENT(Collider2D);

}  // namespace eng
