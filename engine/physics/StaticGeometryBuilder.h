#pragma once

namespace engine {

class World;

// Map blocks are unit greybox meshes scaled to their size; the solid ones carry
// StaticGeometry. This gives each of them the collider of its mesh (once: an object that
// already has a collider keeps it). The map loader calls it after building a map scene.
class StaticGeometryBuilder {
public:
    static int BuildStaticColliders(World& world);  // colliders added
};

}  // namespace engine
