/*
 * Each LateUpdate copies the main camera's yaw to this object, with pitch and roll zero, keeping
 * it upright.
 */
#include "game/hud/HPBar.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Camera.h"

namespace game {

void HPBar::LateUpdate() {
    engine::Camera* cam = engine::Camera::MainOf(app());
    if (!cam) return;
    const float yaw = cam->transform().eulerAngles().y;
    transform().SetEulerAngles({0, yaw, 0});
}

}  // namespace game
