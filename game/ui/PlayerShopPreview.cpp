#include "game/ui/PlayerShopPreview.h"

#include <functional>

#include "engine/core/World.h"
#include "engine/scene/MeshRenderer.h"

namespace game {

void PlayerShopPreview::Show(bool show) {
    glm::vec3 p = transform().localPosition();
    p.y = show ? 0 : kHiddenHeight;
    transform().SetLocalPosition(p);
}

void PlayerShopPreview::EquipGun(const std::string& gunId) {
    if (gunId == gunId_ && gun_) return;
    gunId_ = gunId;
    if (engine::GameObject* old = gun_.get()) gameObject().world().Destroy(old);
    gun_.reset();
    if (gunId.empty()) return;
    // A greybox gun held at the right hand; a longer barrel for the bigger guns so the
    // player sees the choice change.
    engine::GameObject* gun = gameObject().world().Create("Gun_" + gunId, &gameObject());
    const float length = 0.35f + float(std::hash<std::string>{}(gunId) % 5) * 0.18f;
    gun->transform().SetLocalPosition({0.38f, 1.05f, 0.25f + length * 0.5f});
    gun->transform().SetLocalScale({0.09f, 0.14f, length});
    auto* mesh = gun->AddComponent<engine::MeshRenderer>();
    mesh->shape = engine::MeshShape::Box;
    mesh->color = {0.16f, 0.16f, 0.18f, 1};
    gun_ = engine::Ref<engine::GameObject>(gun);
}

}  // namespace game
