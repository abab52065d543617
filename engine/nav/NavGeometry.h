#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class World;

// The walkable world as a triangle soup, in world coordinates: what a navigation mesh is
// built from. Triangles wind counter-clockwise seen from outside (their normal points out).
struct NavGeometry {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices per triangle

    int vertexCount() const { return int(vertices.size() / 3); }
    int triangleCount() const { return int(triangles.size() / 3); }

    // Unit shapes under `localToWorld` (the meshes of engine/scene: box 1 × 1 × 1, cylinder
    // of diameter 1 and height 1, capsule of diameter 1 and height 2, sphere of diameter 1,
    // plane 1 × 1 facing +Y).
    void AddBox(const glm::mat4& localToWorld);
    void AddCylinder(const glm::mat4& localToWorld, float height = 1, int sides = 12);
    void AddPlane(const glm::mat4& localToWorld);
    void AddTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);

    // Every active object marked StaticGeometry, by the shape of its MeshRenderer.
    static NavGeometry FromStaticGeometry(World& world);

    // False, with the reason, for geometry no mesh can come from: empty, an index out of
    // range, a coordinate that is not finite.
    bool Validate(std::string& error) const;
    void Bounds(glm::vec3& min, glm::vec3& max) const;
    // Changes whenever any vertex or triangle does: the navigation-mesh cache's key.
    uint64_t Hash() const;
};

}  // namespace engine
