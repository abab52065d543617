#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/MeshRenderer.h"

namespace render {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

// Triangles whose corners turn counter-clockwise about their outward normal (right-hand
// rule on the raw numbers); see CameraView for why the screen sees them clockwise.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
};

// The greybox shapes, centred on the object's origin, before its scale:
//   Box       1 × 1 × 1
//   Sphere    diameter 1
//   Cylinder  diameter 1, height 1 (map blocks give diameter, height, diameter as scale)
//   Capsule   diameter 1, height 2 (a standing figure: scale y 0.75 gives a 1.5 m body)
//   Plane     1 × 1 on the XZ plane, facing +Y, seen from both sides
MeshData BuildUnitMesh(engine::MeshShape shape);

}  // namespace render
