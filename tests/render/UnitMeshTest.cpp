/*
 * Builds each unit mesh shape and checks it by geometry alone, without comparing vertex lists. One
 * table row per shape gives the expected half extents and volume, and a single loop runs the same
 * checks on every row. The winding check ties triangles to their normals, and the signed volume
 * then ties the winding to the outside of the surface.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "render/UnitMeshes.h"

using engine::MeshShape;
using render::BuildUnitMesh;
using render::MeshData;

namespace {

// Signed volume by the divergence theorem: positive only when every triangle of a closed
// surface turns (right-hand rule) toward the outside.
double SignedVolume(const MeshData& m) {
    double v = 0;
    // Writing the bound as i + 2 < size avoids the unsigned wrap that size - 2 would give on an
    // empty list.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::dvec3 a = m.vertices[m.indices[i]].position;
        const glm::dvec3 b = m.vertices[m.indices[i + 1]].position;
        const glm::dvec3 c = m.vertices[m.indices[i + 2]].position;
        // Signed volume of the tetrahedron from the origin to this triangle; parts outside the
        // solid cancel between triangles facing opposite ways.
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

TEST(UnitMeshes, ShapesFillTheirDocumentedBoxAndFaceOutward) {
    const double pi = glm::pi<double>();
    struct Case {
        const char* name;
        MeshShape shape;
        glm::vec3 extent;  // half size along x, y, z
        double volume;     // of the smooth shape; 0 for the open plane
    };
    const Case cases[] = {
        {"box", MeshShape::Box, {0.5f, 0.5f, 0.5f}, 1.0},
        {"sphere", MeshShape::Sphere, {0.5f, 0.5f, 0.5f}, pi / 6},
        {"cylinder", MeshShape::Cylinder, {0.5f, 0.5f, 0.5f}, pi / 4},
        {"capsule", MeshShape::Capsule, {0.5f, 1.0f, 0.5f}, pi / 4 + pi / 6},
        {"plane", MeshShape::Plane, {0.5f, 0.0f, 0.5f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData mesh = BuildUnitMesh(c.shape);
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        // Inverted start values, so the first vertex replaces both bounds.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1, 1e-5);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(hi[axis], c.extent[axis], 1e-5) << "axis " << axis;
            EXPECT_NEAR(lo[axis], -c.extent[axis], 1e-5) << "axis " << axis;
        }
        // Must pass before the loops below, which use the indices without a bounds check.
        for (uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
        // Each triangle turns the way its corners' normals point.
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            const auto& a = mesh.vertices[mesh.indices[i]];
            const auto& b = mesh.vertices[mesh.indices[i + 1]];
            const auto& d = mesh.vertices[mesh.indices[i + 2]];
            const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            // Strictly greater than zero, so a triangle with no area fails too.
            ASSERT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0) << "triangle " << i / 3;
        }
        // Flat facets only approximate the curved shapes, hence the 3% margin: the sphere, pi/6 or
        // about 0.524, may be off by about 0.016.
        if (c.volume > 0) EXPECT_NEAR(SignedVolume(mesh), c.volume, c.volume * 0.03) << "closed and outward";
        else EXPECT_NEAR(SignedVolume(mesh), 0, 1e-9);
    }
}

}  // namespace
