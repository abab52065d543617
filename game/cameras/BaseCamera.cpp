/*
 * Turns a screen point into a world-space ray, and that ray into the point bullets should reach.
 * The pixel comes from a replaceable callback or else the screen centre, ScreenRay projects it
 * through the camera's field of view, and the raycast result is both returned and kept in
 * bulletTargetPoint.
 */
#include "game/cameras/BaseCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Camera.h"
#include "engine/ui/UIRoot.h"

namespace game {

glm::vec2 BaseCamera::ScreenSize() {
    glm::vec2 s = engine::UIRoot::Get().screenSize();
    // At least one pixel each way, so ScreenRay does not divide by zero.
    return {std::max(1.0f, s.x), std::max(1.0f, s.y)};
}

glm::vec2 BaseCamera::AimScreenPosition() {
    if (auto& f = aimScreenPosition.get()) return f();
    return ScreenSize() * 0.5f;
}

void BaseCamera::Start() {
    cam = GetComponent<engine::Camera>();
    if (!cam) cam = engine::Camera::main();
}

void BaseCamera::ScreenRay(glm::vec2 screenPoint, glm::vec3& origin, glm::vec3& direction) const {
    const engine::Transform& t = cam ? cam->transform() : transform();
    const float fov = glm::radians(cam ? cam->fieldOfView : 60.0f);
    const glm::vec2 size = ScreenSize();
    // Normalised device coordinates, y up.
    const float nx = screenPoint.x / size.x * 2 - 1;
    const float ny = 1 - screenPoint.y / size.y * 2;
    const float halfHeight = std::tan(fov * 0.5f);
    const float halfWidth = halfHeight * size.x / size.y;
    // For 60 degrees at 1920 by 1080, halfHeight is 0.577 and halfWidth 1.026, so pixel (1920, 0)
    // gives (1.026, 0.577, 1).
    glm::vec3 local(nx * halfWidth, ny * halfHeight, 1);
    origin = t.position();
    direction = glm::normalize(t.rotation() * local);
}

glm::vec3 BaseCamera::GetBulletTargetPoint() {
    glm::vec3 origin, dir;
    ScreenRay(AimScreenPosition(), origin, dir);
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
    auto hit = physics ? physics->Raycast(origin, dir, kAimDistance, bulletTargetMask,
                                          engine::QueryTriggerInteraction::Collide)
                       : std::nullopt;
    bulletTargetPoint = hit ? hit->point : origin + dir * kAimDistance;
    return bulletTargetPoint;
}

}  // namespace game
