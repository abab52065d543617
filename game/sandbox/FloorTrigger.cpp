#include "game/sandbox/FloorTrigger.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider.h"
#include "game/match/ArenaScript.h"
#include "game/sandbox/InventoryItem.h"

namespace game {

void FloorTrigger::OnTriggerEnter(engine::Collider& other) {
    if (other.isTrigger()) return;
    InventoryItem* item = other.gameObject().GetComponentInParent<InventoryItem>();
    if (item && item->isMine()) item->ApplyDamage(kDamage, 0);
}

void RegisterFloorTriggerTemplate(engine::App& app) {
    app.templates().Register(ArenaScript::kFloorTriggerTemplate, [](engine::GameObject& root) {
        // The map turns it a quarter about X: its thin side (local Z) is the world's height.
        auto* box = root.AddComponent<engine::BoxCollider>();
        box->SetSize({FloorTrigger::kWidth, FloorTrigger::kWidth, FloorTrigger::kThickness});
        box->SetIsTrigger(true);
        root.AddComponent<FloorTrigger>();
    });
}

}  // namespace game
