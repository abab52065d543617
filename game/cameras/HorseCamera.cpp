/*
 * Follows a horse from behind, easing toward its heading and height while the pitch stays fixed.
 * SeTarget copies the horse's settings and places the camera, and each later Follow starts from
 * the heading and height read back from the camera's transform.
 */
#include "game/cameras/HorseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/util/Headings.h"
#include "game/vehicles/HorseController.h"

namespace game {

void HorseCamera::Start() {
    BaseCamera::Start();
    distance = wantedDistance = initNearDistance;
    rotationDamping = 7;
}

void HorseCamera::Enable() {
    SetEnabled(true);
    transform().SetParent(nullptr);
}

void HorseCamera::SeTarget(HorseController* horse) {
    target = horse;
    if (!horse) return;
    camFollowSettings = horse->camFollowSettings;
    // Start behind it.
    const engine::Transform& t = horse->transform();
    // Position and rotation are both set, because Follow takes its starting height and heading
    // from them.
    transform().SetPositionAndRotation(t.position() - t.forward() * camFollowSettings.distance +
                                           glm::vec3(0, camFollowSettings.height, 0),
                                       t.rotation());
    // With s = 1 the height factor of 7 is clamped to 1, so the camera is at full height at once.
    Follow(1);
}

void HorseCamera::LateUpdate() { Follow(float(app().time().fixedDeltaTime)); }

void HorseCamera::Follow(float s) {
    HorseController* horse = target.get();
    if (!horse) return;
    deltaTime = s;
    const engine::Transform& t = horse->transform();
    const float yaw = LerpHeading(HeadingDegrees(transform().forward()), HeadingDegrees(t.forward()), rotationDamping * s);
    const float d = camFollowSettings.distance;
    // The cap keeps the result from passing wantedDistance when s is large.
    distance = d + (wantedDistance - d) * std::min(1.0f, distanceDamping * s);
    const float height = glm::mix(transform().position().y, t.position().y + camFollowSettings.height,
                                  std::clamp(s * 7, 0.0f, 1.0f));
    const glm::vec3 dir = HeadingDirection(yaw);
    glm::vec3 eye = t.position() - dir * distance;
    eye.y = height;
    const glm::vec3 at = t.position() + glm::vec3(0, camFollowSettings.height, 0);
    glm::vec3 along = at - eye;
    // With the eye on the aim point the heading serves as the view direction, so normalize does
    // not get a zero vector.
    if (glm::dot(along, along) < 1e-6f) along = dir;
    transform().SetPositionAndRotation(eye, engine::Transform::LookRotation(glm::normalize(along)));
    // The fixed pitch, whatever the height difference to the horse.
    glm::vec3 e = transform().eulerAngles();
    e.x = camFollowSettings.angle;
    transform().SetRotation(engine::Transform::QuatFromEuler(e));
}

}  // namespace game
