/*
 * Keeps the camera at a set horizontal distance from the helicopter's look point while easing its
 * heading and height. The camera's own transform is the smoothing state: each Follow reads the
 * heading and height back from it, so anything else that moves the camera shifts the next frame
 * too.
 */
#include "game/cameras/HeliCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/util/Headings.h"

namespace game {

void HeliCamera::Enable() {
    SetEnabled(true);
    transform().SetParent(nullptr);
}

void HeliCamera::SeTarget(HelicopterController* heli) {
    target = heli ? heli->CamLookPoint() : nullptr;
    if (!heli) return;
    curSettings = heli->cameraSettings;
    transform().SetParent(nullptr);
    // Start behind it rather than sweeping in from wherever the camera was.
    const engine::Transform& t = target->transform();
    glm::vec3 back = t.forward();
    back.y = 0;
    // A look point facing straight up or down has no flat heading, so world forward is used.
    back = glm::dot(back, back) > 1e-6f ? glm::normalize(back) : glm::vec3(0, 0, 1);
    transform().SetPosition(t.position() - back * curSettings.distance + glm::vec3(0, curSettings.height, 0));
    Follow(0);
}

void HeliCamera::LateUpdate() { Follow(float(app().time().deltaTime)); }

void HeliCamera::Follow(float dt) {
    engine::GameObject* look = target.get();
    if (!look) return;
    const engine::Transform& t = look->transform();
    const float yaw = LerpHeading(HeadingDegrees(transform().forward()), HeadingDegrees(t.forward()), rotationDamping * dt);
    // With heightDamping 2 and dt 0.02, this closes 4 per cent of the gap.
    const float height = glm::mix(transform().position().y, t.position().y + curSettings.height,
                                  std::clamp(heightDamping * dt, 0.0f, 1.0f));
    glm::vec3 eye = t.position() - HeadingDirection(yaw) * curSettings.distance;
    eye.y = height;
    const glm::vec3 along = t.position() - eye;
    // At the look point itself there is no direction to face, so the old pose stays.
    if (glm::dot(along, along) < 1e-6f) return;
    transform().SetPositionAndRotation(eye, engine::Transform::LookRotation(glm::normalize(along)));
}

}  // namespace game
