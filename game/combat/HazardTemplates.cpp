/*
 * Builds the hazards of a map. The mine is registered as a template, whose lambda captures nothing
 * and so can run long after registration; the lava pools are made directly on points already in
 * the map. Both get their look from Piece, which hangs coloured meshes on the object.
 */
#include "game/combat/HazardTemplates.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/MeshRenderer.h"
#include "game/combat/ExplosiveObjects.h"
#include "game/combat/ImpactEffects.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

void Piece(engine::GameObject& root, engine::MeshShape shape, glm::vec3 pos, glm::vec3 size, glm::vec3 color) {
    engine::GameObject* o = root.world().Create("Piece", &root);
    o->transform().SetLocalPosition(pos);
    o->transform().SetLocalScale(size);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->shape = shape;
    r->color = glm::vec4(color, 1);
}

}  // namespace

std::vector<std::string> RegisterHazardTemplates(engine::App& app) {
    app.templates().Register("GroundMine", [](engine::GameObject& root) {
        root.SetTag("GroundMine");
        root.AddComponent<net::NetworkView>();
        // A flat dark disc with a red pin: easy to miss, fair to spot.
        Piece(root, engine::MeshShape::Cylinder, {0, 0.04f, 0}, {0.5f, 0.08f, 0.5f}, {0.18f, 0.2f, 0.16f});
        Piece(root, engine::MeshShape::Cylinder, {0, 0.1f, 0}, {0.08f, 0.06f, 0.08f}, {0.9f, 0.1f, 0.05f});
        auto* trigger = root.AddComponent<engine::BoxCollider>();
        // The box is 0.6 high with its centre at 0.3, so it stands on the ground instead of
        // sinking half into it.
        trigger->SetSize({0.9f, 0.6f, 0.9f});
        trigger->SetCenter({0, 0.3f, 0});
        trigger->SetIsTrigger(true);
        root.AddComponent<GroundMine>();
    });
    return {"GroundMine"};
}

int AddMapDamageZones(engine::App& app) {
    engine::App::Scope scope(app);
    engine::GameObject* map = app.world().Find("Map");
    if (!map) return 0;
    int made = 0;
    for (engine::Transform* holder : map->transform().children()) {
        // Other children of the map are skipped, but several holders with this name all count.
        // Call this once per loaded map, since a point that already has a zone would get another.
        if (holder->gameObject().name() != "DamageZones") continue;
        for (engine::Transform* point : holder->children()) {
            auto* zone = point->gameObject().AddComponent<DamageZone>();
            // The lava disc below is scaled to 5, twice this radius, so change both together. 8
            // damage each 0.5 seconds is about 16 a second.
            zone->radius = 2.5f;
            zone->damageVal = 8;
            zone->damagePeriod = 0.5f;
            // Glowing lava, a little above the floor so it never flickers into it.
            Piece(point->gameObject(), engine::MeshShape::Cylinder, {0, 0.03f, 0}, {5, 0.04f, 5}, {1.0f, 0.35f, 0.05f});
            Piece(point->gameObject(), engine::MeshShape::Cylinder, {0, 0.05f, 0}, {3.2f, 0.04f, 3.2f}, {1.0f, 0.75f, 0.2f});
            ++made;
        }
    }
    return made;
}

}  // namespace game
