#include "engine/physics/StaticGeometryBuilder.h"

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/MeshRenderer.h"

namespace engine {

namespace {

// The unit meshes: box 1 × 1 × 1, sphere and cylinder of diameter 1 (the cylinder 1 high),
// capsule of diameter 1 and 2 high, plane 1 × 1 facing +Y.
void AddColliderFor(GameObject& object, MeshShape shape) {
    switch (shape) {
        case MeshShape::Box:
            object.AddComponent<BoxCollider>();
            break;
        case MeshShape::Sphere:
            object.AddComponent<SphereCollider>();
            break;
        case MeshShape::Cylinder:
            object.AddComponent<CylinderCollider>();
            break;
        case MeshShape::Capsule:
            object.AddComponent<CapsuleCollider>();
            break;
        case MeshShape::Plane: {
            // A thin slab whose top is the plane, so nothing falls through its face.
            constexpr float kThickness = 0.05f;
            auto* slab = object.AddComponent<BoxCollider>();
            slab->SetSize({1, kThickness, 1});
            slab->SetCenter({0, -kThickness / 2, 0});
            break;
        }
    }
}

}  // namespace

int StaticGeometryBuilder::BuildStaticColliders(World& world) {
    int added = 0;
    for (StaticGeometry* marker : world.FindObjectsOfType<StaticGeometry>()) {
        GameObject& object = marker->gameObject();
        const MeshRenderer* mesh = object.GetComponent<MeshRenderer>();
        if (!mesh || object.GetComponent<Collider>()) continue;
        AddColliderFor(object, mesh->shape);
        ++added;
    }
    return added;
}

}  // namespace engine
