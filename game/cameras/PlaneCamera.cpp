#include "game/cameras/PlaneCamera.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/vehicles/PlaneController.h"

namespace game {

void PlaneCamera::SeTarget(PlaneController* plane, bool isPassenger) {
    asPassenger = isPassenger;
    m_Character = plane;
    transform().SetParent(nullptr);
    if (!plane) return;
    m_CharacterOffset = plane->cameraOffset;
    Follow(1);
}

// Per frame, the physics step's share (the plane moves in physics steps).
void PlaneCamera::LateUpdate() {
    const float dt = float(app().time().deltaTime);
    Follow(std::clamp(dt * m_LerpFactor, 0.0f, 1.0f));
}

void PlaneCamera::Follow(float k) {
    PlaneController* plane = m_Character.get();
    if (!plane) return;
    const engine::Transform& t = plane->transform();
    const glm::vec3 wanted = t.position() + t.right() * m_CharacterOffset.x + t.up() * m_CharacterOffset.y +
                             t.forward() * m_CharacterOffset.z;
    const glm::vec3 pos = glm::mix(transform().position(), wanted, k);
    // Tipped down a little from the plane's own axes, so a climb still shows the horizon and
    // the plane sits in the lower middle of the picture.
    glm::quat rot = t.rotation() * glm::angleAxis(glm::radians(m_LookDownDegrees), glm::vec3(1, 0, 0));
    if (glm::dot(rot, transform().rotation()) < 0) rot = -rot;
    transform().SetPositionAndRotation(pos, glm::normalize(glm::slerp(transform().rotation(), rot, k)));
}

}  // namespace game
