/*
 * Builds a triangle soup in world space from the marked static objects of a World, and offers
 * checks, bounds and a hash over it. Each shape is laid out as a unit solid in local space, its
 * points are transformed by the object's matrix, and every triangle ends up in AddTriangle.
 * Winding is decided after the transform, so mirrored objects still face outward. Validate tests
 * the arrays themselves, whatever filled them.
 */
#include "engine/nav/NavGeometry.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/MeshRenderer.h"

namespace engine {

namespace {

glm::vec3 Apply(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1)); }

// A convex solid from its faces; each face's winding is set so its normal points away
// from the solid's centre, whatever handedness the transform has.
void AddConvexFace(NavGeometry& g, const std::vector<glm::vec3>& face, glm::vec3 centre) {
    // Splits the face into a fan around its first point: n points give n - 2 triangles, and fewer
    // than three give none. The points must go round the outline in order.
    for (size_t i = 1; i + 1 < face.size(); ++i) {
        glm::vec3 a = face[0], b = face[i], c = face[i + 1];
        const glm::vec3 n = glm::cross(b - a, c - a);
        // The vector from the solid's centre to the triangle's centre points outward, so a
        // negative dot product means the normal points inward; swapping two corners flips it.
        if (glm::dot(n, (a + b + c) / 3.0f - centre) < 0) std::swap(b, c);
        g.AddTriangle(a, b, c);
    }
}

}  // namespace

void NavGeometry::AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // Taken before the append, so it is the index of the first new vertex. Triangles share no
    // vertices: the first uses 0, 1, 2 and the second 3, 4, 5.
    const int base = vertexCount();
    for (glm::vec3 p : {a, b, c}) vertices.insert(vertices.end(), {p.x, p.y, p.z});
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

void NavGeometry::AddBox(const glm::mat4& m) {
    // The bits of a corner's index choose its side on x, y and z: corner 5 is binary 101, so +x,
    // -y, +z.
    glm::vec3 c[8];
    for (int i = 0; i < 8; ++i)
        c[i] = Apply(m, {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    const glm::vec3 centre = Apply(m, {0, 0, 0});
    // Each row walks round the edge of one face; the direction is free, since AddConvexFace sets
    // the winding.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces) AddConvexFace(*this, {c[f[0]], c[f[1]], c[f[2]], c[f[3]]}, centre);
}

// Radius 0.5 around the local Y axis, centred on the origin. With 8 sides the caps give 6
// triangles each and the wall 16, 28 in all.
void NavGeometry::AddCylinder(const glm::mat4& m, float height, int sides) {
    std::vector<glm::vec3> bottom, top;
    for (int i = 0; i < sides; ++i) {
        const float a = 6.2831853f * float(i) / float(sides);
        bottom.push_back(Apply(m, {0.5f * std::cos(a), -height / 2, 0.5f * std::sin(a)}));
        top.push_back(Apply(m, {0.5f * std::cos(a), height / 2, 0.5f * std::sin(a)}));
    }
    const glm::vec3 centre = Apply(m, {0, 0, 0});
    AddConvexFace(*this, bottom, centre);
    AddConvexFace(*this, top, centre);
    for (int i = 0; i < sides; ++i) {
        // The modulo joins the last side back to the first.
        const int j = (i + 1) % sides;
        AddConvexFace(*this, {bottom[i], bottom[j], top[j], top[i]}, centre);
    }
}

void NavGeometry::AddPlane(const glm::mat4& m) {
    const glm::vec3 a = Apply(m, {-0.5f, 0, -0.5f}), b = Apply(m, {0.5f, 0, -0.5f}),
                    c = Apply(m, {0.5f, 0, 0.5f}), d = Apply(m, {-0.5f, 0, 0.5f});
    // w is 0 so that translation does not affect the direction. With an identity matrix the cross
    // product of the first triangle points to -Y, so the reversed order below is used.
    const glm::vec3 up = glm::vec3(m * glm::vec4(0, 1, 0, 0));
    // Facing where the plane's +Y goes.
    if (glm::dot(glm::cross(b - a, c - a), up) >= 0) {
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    } else {
        AddTriangle(a, c, b);
        AddTriangle(a, d, c);
    }
}

NavGeometry NavGeometry::FromStaticGeometry(World& world) {
    NavGeometry g;
    for (StaticGeometry* marker : world.FindObjectsOfType<StaticGeometry>()) {
        GameObject& object = marker->gameObject();
        const MeshRenderer* mesh = object.GetComponent<MeshRenderer>();
        // A marker without a mesh adds nothing, and neither does an inactive or destroyed object.
        if (!mesh || !object.activeInHierarchy() || object.isDestroyed()) continue;
        const glm::mat4 m = object.transform().localToWorldMatrix();
        switch (mesh->shape) {
            case MeshShape::Box: g.AddBox(m); break;
            case MeshShape::Cylinder: g.AddCylinder(m); break;
            // Round solids block as the cylinder round them: close enough to walk past.
            case MeshShape::Sphere: g.AddCylinder(m, 1); break;
            case MeshShape::Capsule: g.AddCylinder(m, 2); break;
            case MeshShape::Plane: g.AddPlane(m); break;
        }
    }
    return g;
}

// The size test comes first because the index check below needs whole vertices to count. On
// success error is left untouched.
bool NavGeometry::Validate(std::string& error) const {
    if (vertices.size() % 3 != 0 || triangles.size() % 3 != 0) {
        error = "vertex or index count is not a multiple of 3";
        return false;
    }
    if (triangles.empty()) {
        error = "no triangles";
        return false;
    }
    for (float v : vertices)
        if (!std::isfinite(v)) {
            error = "a vertex coordinate is not finite";
            return false;
        }
    for (int i : triangles)
        if (i < 0 || i >= vertexCount()) {
            error = "triangle index " + std::to_string(i) + " is outside the " +
                    std::to_string(vertexCount()) + " vertices";
            return false;
        }
    return true;
}

// The first vertex seeds both corners; starting from zero would pull the origin into the box. With
// no vertices both stay zero. Vertices that no triangle uses count too.
void NavGeometry::Bounds(glm::vec3& min, glm::vec3& max) const {
    min = glm::vec3(0);
    max = glm::vec3(0);
    for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
        const glm::vec3 p(vertices[i], vertices[i + 1], vertices[i + 2]);
        min = i == 0 ? p : glm::min(min, p);
        max = i == 0 ? p : glm::max(max, p);
    }
}

uint64_t NavGeometry::Hash() const {
    // FNV-1a over the raw values: the same soup always gives the same key.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    // The counts go in first, so bytes at the end of the vertices cannot pass for bytes at the
    // start of the indices. The hash depends on order and exact bits: the same triangles added in
    // another order usually give another key, and 0.0 and -0.0 differ.
    const uint64_t counts[2] = {vertices.size(), triangles.size()};
    mix(counts, sizeof counts);
    mix(vertices.data(), vertices.size() * sizeof(float));
    mix(triangles.data(), triangles.size() * sizeof(int));
    return h;
}

}  // namespace engine
