#include "game/cameras/MiniMapCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

void MiniMapCamera::LateUpdate() {
    engine::GameObject* t = target.get();
    if (!t) return;
    const glm::vec3 at = t->transform().position();
    transform().SetPosition(at + glm::vec3(0, height, 0));
    // Straight down, north up on the picture.
    transform().LookAt(at, {0, 0, 1});
}

}  // namespace game
