#pragma once
// What a behaviour learns about a physics contact.
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class SceneObject;
class Collider2D;

struct Contact {
    Collider2D* self = nullptr;         // this object's collider that touched
    Collider2D* other = nullptr;        // the other collider
    SceneObject* otherObject = nullptr;  // the object that owns the other collider
    std::string otherTag;
    int otherLayer = 0;
    std::vector<Vec2> points;  // contact points in world space (solid contacts)
    Vec2 normal{};             // from self towards other (solid contacts)
};

}  // namespace eng
