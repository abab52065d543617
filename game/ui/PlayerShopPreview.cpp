#include "game/ui/PlayerShopPreview.h"

#include <functional>
#include <string_view>

#include "engine/core/World.h"
#include "engine/scene/MeshRenderer.h"

namespace game {

void PlayerShopPreview::Show(bool show) {
    glm::vec3 p = transform().localPosition();
    p.y = show ? 0 : kHiddenHeight;
    transform().SetLocalPosition(p);
}

namespace {

engine::Transform* FindBelow(engine::Transform& t, std::string_view name) {
    for (engine::Transform* child : t.children()) {
        if (child->gameObject().name() == name) return child;
        if (engine::Transform* found = FindBelow(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

engine::GameObject* PlayerShopPreview::gun() const { return gun_.get(); }

void PlayerShopPreview::EquipGun(const std::string& gunId) {
    if (gunId == gunId_ && gun_) return;
    gunId_ = gunId;
    if (engine::GameObject* old = gun_.get()) gameObject().world().Destroy(old);
    gun_.reset();
    // The gun sits in the figure's right hand, in place of its stand-in gun, so it follows
    // the hand in the guard pose; a figure without a hand holds it at hip height.
    engine::Transform* slot = FindBelow(transform(), "GunSlot");
    engine::Transform* standIn = slot ? FindBelow(*slot, "HeldGunPlaceholder") : nullptr;
    if (standIn) standIn->gameObject().SetActive(gunId.empty());
    if (gunId.empty()) return;
    // A greybox gun, with a longer barrel for the bigger guns so the player sees the choice
    // change; its grip end is in the palm, the barrel forward along the slot's +Z.
    const float length = 0.35f + float(std::hash<std::string>{}(gunId) % 5) * 0.18f;
    engine::GameObject* gun = gameObject().world().Create("Gun_" + gunId, slot ? &slot->gameObject() : &gameObject());
    if (slot)
        gun->transform().SetLocalPosition({0, 0.04f, length * 0.5f - 0.12f});
    else
        gun->transform().SetLocalPosition({0.38f, 1.05f, 0.25f + length * 0.5f});
    gun->transform().SetLocalScale({0.07f, 0.12f, length});
    auto* mesh = gun->AddComponent<engine::MeshRenderer>();
    mesh->shape = engine::MeshShape::Box;
    mesh->color = {0.16f, 0.16f, 0.18f, 1};
    gun_ = engine::Ref<engine::GameObject>(gun);
}

}  // namespace game
