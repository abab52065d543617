#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class MeshShape { Box, Capsule, Sphere, Cylinder, Plane };

// What the renderer draws for an object: a unit greybox mesh scaled by the object's
// transform, in one colour. Pure data: the window's renderer reads it, the headless client
// ignores it.
class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Box;
    glm::vec4 color{0.7f, 0.7f, 0.7f, 1.0f};  // linear RGBA; alpha below 1 is see-through
    bool castShadows = true;
    bool receiveShadows = true;
    bool isEffect = false;  // a decorative effect (flash, sparks, smoke): the lowest quality leaves it out
    bool shadowsOnly = false;     // casts its shadow but is not drawn itself
    bool rendererEnabled = true;  // hidden without disabling the component's callbacks
};

// Marks map geometry that never moves; the physics world builds static colliders from it.
class StaticGeometry : public Component {};

}  // namespace engine
