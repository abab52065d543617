#include "game/ui/MenuCharacter.h"

#include "engine/core/World.h"
#include "engine/scene/MeshRenderer.h"

namespace game {

namespace {
void AddPart(engine::GameObject& root, const char* name, engine::MeshShape shape, glm::vec3 position,
             glm::vec3 scale, glm::vec4 color) {
    engine::GameObject* part = root.world().Create(name, &root);
    part->transform().SetLocalPosition(position);
    part->transform().SetLocalScale(scale);
    auto* r = part->AddComponent<engine::MeshRenderer>();
    r->shape = shape;
    r->color = color;
}
}  // namespace

engine::GameObject* CreateGreyboxMenuCharacter(engine::World& world, glm::vec3 position, float yawDegrees) {
    engine::GameObject* root = world.Create("MenuPlayer");
    root->transform().SetPosition(position);
    root->transform().SetEulerAngles({0, yawDegrees, 0});
    AddPart(*root, "Body", engine::MeshShape::Capsule, {0, 0.75f, 0}, {0.6f, 0.75f, 0.45f}, {0.35f, 0.45f, 0.6f, 1});
    AddPart(*root, "Head", engine::MeshShape::Sphere, {0, 1.6f, 0}, {0.35f, 0.35f, 0.35f}, {0.85f, 0.7f, 0.55f, 1});
    return root;
}

}  // namespace game
