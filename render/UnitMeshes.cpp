/*
 * Builds indexed triangle meshes for simple shapes centred on the origin. Round shapes are
 * described as a profile of radius and height that AddLathe sweeps about Y, while flat faces are
 * added directly. Both end in AddTriangle, which takes the winding from the vertex normals, so
 * helpers may list corners in either direction as long as the normals point outward.
 */
#include "render/UnitMeshes.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace render {

namespace {

constexpr int kSegments = 24;  // around the Y axis
constexpr int kArcSteps = 8;   // along a quarter circle

// Adds a triangle turned so that it faces the way its vertex normals point.
void AddTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c) {
    const MeshVertex& va = mesh.vertices[a];
    const MeshVertex& vb = mesh.vertices[b];
    const MeshVertex& vc = mesh.vertices[c];
    const glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    // The squared length of the cross product is four times the squared area, so triangles smaller
    // than about 5e-7 are dropped. At a pole a whole ring shares one position, and half of each
    // quad collapses this way.
    if (glm::dot(face, face) < 1e-12f) return;  // a sliver at a pole adds nothing
    if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// The corners must go round the quad in order, because a to c is the diagonal it is split along.
void AddQuad(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(mesh, a, b, c);
    AddTriangle(mesh, a, c, d);
}

// The normal may have any length except zero, which cannot be normalised.
uint32_t AddVertex(MeshData& mesh, glm::vec3 position, glm::vec3 normal) {
    mesh.vertices.push_back({position, glm::normalize(normal)});
    return uint32_t(mesh.vertices.size() - 1);
}

// A point of a profile turned about Y: distance from the axis, height, and the normal's
// outward and upward parts.
struct ProfilePoint {
    float radius, y, normalOut, normalUp;
};

// A surface of revolution through the profile points, bottom to top.
void AddLathe(MeshData& mesh, const std::vector<ProfilePoint>& profile) {
    // Indices count from here, so a lathe can be added to a mesh that already has vertices.
    const uint32_t first = uint32_t(mesh.vertices.size());
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= kSegments; ++s) {
            const float angle = glm::two_pi<float>() * float(s) / kSegments;
            const glm::vec3 out{std::cos(angle), 0, std::sin(angle)};
            AddVertex(mesh, out * p.radius + glm::vec3(0, p.y, 0), out * p.normalOut + glm::vec3(0, p.normalUp, 0));
        }
    // Each ring has 25 vertices for 24 segments: the last repeats the first position, so the quads
    // need no wrap-around. With first 0, r 1 and s 0, the quad is 25, 26, 51, 50, two neighbours
    // on one ring and the two above them.
    const uint32_t row = kSegments + 1;
    for (uint32_t r = 0; r + 1 < profile.size(); ++r)
        for (uint32_t s = 0; s < uint32_t(kSegments); ++s) {
            const uint32_t a = first + r * row + s;
            AddQuad(mesh, a, a + 1, a + row + 1, a + row);
        }
}

// A quarter circle of the given radius around (0, centreY), from the equator to the pole
// above (up) or below.
void AddArc(std::vector<ProfilePoint>& profile, float radius, float centreY, bool up) {
    for (int i = 0; i <= kArcSteps; ++i) {
        // The lower arc counts backwards, from pole to equator, to keep the profile running bottom
        // to top. Step 4 of 8 is 45 degrees: with radius 0.5 the point lies 0.354 from the axis
        // and 0.354 above or below the centre.
        const int step = up ? i : kArcSteps - i;
        const float a = glm::half_pi<float>() * float(step) / kArcSteps;
        const float sign = up ? 1.0f : -1.0f;
        profile.push_back({radius * std::cos(a), centreY + sign * radius * std::sin(a), std::cos(a), sign * std::sin(a)});
    }
}

// The disc has its own rim vertices even where a wall ends at the same place, since a shared
// vertex could carry only one normal and the edge would be shaded round.
void AddDisc(MeshData& mesh, float y, bool facingUp) {
    const glm::vec3 normal{0, facingUp ? 1.0f : -1.0f, 0};
    const uint32_t centre = AddVertex(mesh, {0, y, 0}, normal);
    for (int s = 0; s <= kSegments; ++s) {
        const float angle = glm::two_pi<float>() * float(s) / kSegments;
        AddVertex(mesh, {0.5f * std::cos(angle), y, 0.5f * std::sin(angle)}, normal);
    }
    for (uint32_t s = 0; s < uint32_t(kSegments); ++s) AddTriangle(mesh, centre, centre + 1 + s, centre + 2 + s);
}

void AddBox(MeshData& mesh) {
    // Four vertices per face, 24 in all, so each face keeps its flat normal. For axis 1 and side 1
    // the normal is +Y, u runs along Z, v along X, and the corners lie at y 0.5.
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 normal{0};
            normal[axis] = side;
            glm::vec3 u{0}, v{0};
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            const glm::vec3 centre = normal * 0.5f;
            const uint32_t a = AddVertex(mesh, centre - u - v, normal);
            const uint32_t b = AddVertex(mesh, centre + u - v, normal);
            const uint32_t c = AddVertex(mesh, centre + u + v, normal);
            const uint32_t d = AddVertex(mesh, centre - u + v, normal);
            AddQuad(mesh, a, b, c, d);
        }
}

}  // namespace

MeshData BuildUnitMesh(engine::MeshShape shape) {
    MeshData mesh;
    std::vector<ProfilePoint> profile;
    switch (shape) {
        case engine::MeshShape::Box:
            AddBox(mesh);
            break;
        case engine::MeshShape::Sphere:
            AddArc(profile, 0.5f, 0, false);
            // Leaves 17 rings in all; keeping both equators would only add a band of zero height.
            profile.pop_back();  // the equator is the first point of the upper arc
            AddArc(profile, 0.5f, 0, true);
            AddLathe(mesh, profile);
            break;
        case engine::MeshShape::Capsule:
            // Here both equators stay, at y -0.5 and 0.5: the lathe joins them into the straight
            // wall. With the caps the capsule is 2 high and 1 wide.
            AddArc(profile, 0.5f, -0.5f, false);
            AddArc(profile, 0.5f, 0.5f, true);
            AddLathe(mesh, profile);
            break;
        case engine::MeshShape::Cylinder:
            // Two rings with purely outward normals make the wall; the discs close its ends.
            AddLathe(mesh, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}});
            AddDisc(mesh, -0.5f, false);
            AddDisc(mesh, 0.5f, true);
            break;
        // A single quad facing up, with no underside of its own.
        case engine::MeshShape::Plane: {
            const glm::vec3 up{0, 1, 0};
            const uint32_t a = AddVertex(mesh, {-0.5f, 0, -0.5f}, up);
            const uint32_t b = AddVertex(mesh, {0.5f, 0, -0.5f}, up);
            const uint32_t c = AddVertex(mesh, {0.5f, 0, 0.5f}, up);
            const uint32_t d = AddVertex(mesh, {-0.5f, 0, 0.5f}, up);
            AddQuad(mesh, a, b, c, d);
            break;
        }
    }
    return mesh;
}

}  // namespace render
