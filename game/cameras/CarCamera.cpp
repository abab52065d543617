/*
 * Moves the camera behind a car with two separate smoothings. Follow eases forwardLook and upLook
 * toward the car's axes and gives them to the helper object lookObj; it also eases lookDir, the
 * view direction inside that helper's frame, and stands the camera opposite to it. SetTarget has
 * to supply the car and the helper before Follow does anything, and without a car the camera stays
 * where it is.
 */
#include "game/cameras/CarCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/Camera.h"
#include "game/vehicles/CarController.h"

namespace game {

namespace {

// A per-step blend factor for a frame of dt seconds, so the follow is the same at any rate.
float PerFrame(float perStep, float dt) { return 1 - std::pow(1 - perStep, std::max(dt, 0.0f) * 50); }

glm::vec3 Slerp(glm::vec3 a, glm::vec3 b, float t) {
    const float d = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
    const float angle = std::acos(d);
    // Nearly equal directions would make the sine below almost zero, so the division is skipped.
    if (angle < 1e-4f) return b;
    // Opposite directions have no single arc between them. The small upward nudge picks one and
    // keeps the mix from becoming a zero vector at t = 0.5.
    if (angle > 3.1415f) return glm::normalize(glm::mix(a, b, t) + glm::vec3(0, 1e-3f, 0));
    return (std::sin((1 - t) * angle) * a + std::sin(t * angle) * b) / std::sin(angle);
}

}  // namespace

void CarCamera::SetTarget(CarController* car, bool passenger) {
    target = car;
    asPassenger = passenger;
    if (!lookObj) lookObj = app().world().Create("Camera Looker");
    bulletTargetMask = 1;  // layer 0 alone
    if (!car) return;
    camParams = car->camFollowSettings;
    // The smoothed axes start equal to the car's, so Follow has no old heading to catch up with.
    forwardLook = targetForward = car->transform().forward();
    upLook = targetUp = car->transform().up();
    lookDir = {0, 0, 1};
    Follow(1);  // start in place, not swinging in from where the camera was
}

void CarCamera::Enable() {
    SetEnabled(true);
    transform().SetParent(nullptr);
    if (auto* c = GetComponent<engine::Camera>()) c->fieldOfView = 60;
}

void CarCamera::OnDestroy() {
    if (lookObj) engine::GameObject::Destroy(lookObj.get());
}

float CarCamera::Distance(float speed) const {
    // With distance 6, speedDistanceK 0.5 and speed 50 this gives 6 + 0.5 * 6 * 0.5 = 7.5.
    return camParams.distance + camParams.speedDistanceK * camParams.distance * (speed / 100);
}

void CarCamera::LateUpdate() { Follow(float(app().time().deltaTime)); }

void CarCamera::Follow(float dt) {
    CarController* car = target.get();
    engine::GameObject* looker = lookObj.get();
    if (!car || !looker || !car->gameObject().activeInHierarchy()) return;
    xInput = xInputAxis;
    yInput = yInputAxis;
    const engine::Transform& t = car->transform();
    targetForward = t.forward();
    if (stayFlat) {
        targetForward.y = 0;
        // A car pointing straight up or down has no flat heading, so the last smoothed one is
        // kept.
        targetForward = glm::length(targetForward) > 1e-4f ? glm::normalize(targetForward) : forwardLook;
        targetUp = {0, 1, 0};
    } else {
        targetUp = t.up();
    }
    // No input looks ahead, the same as (0, 1).
    const glm::vec3 wanted = xInput == 0 && yInput == 0 ? glm::vec3(0, 0, 1) : glm::normalize(glm::vec3(xInput, 0, yInput));
    lookDir = glm::normalize(Slerp(lookDir, wanted, PerFrame(kLookBlend, dt)));
    const float k = PerFrame(kBlend, dt);
    upLook = glm::normalize(glm::mix(upLook, targetUp, k));
    forwardLook = glm::normalize(glm::mix(forwardLook, targetForward, k));

    engine::Transform& lt = looker->transform();
    lt.SetPosition(t.position());
    lt.SetRotation(glm::quatLookAtLH(forwardLook, upLook));
    const float d = Distance(car->speed());
    const glm::vec3 local = -lookDir * d + glm::vec3(0, camParams.height, 0);
    const glm::vec3 eye = lt.TransformPoint(local);
    // Look along the view direction turned into the looker's frame, tipped down toward the
    // car so it sits in the lower middle of the picture.
    glm::vec3 along = lt.rotation() * lookDir;
    const glm::vec3 aim = t.position() + glm::vec3(0, 1.0f, 0) + along * 2.0f;
    along = glm::normalize(aim - eye);
    transform().SetPositionAndRotation(eye, glm::quatLookAtLH(along, lt.rotation() * glm::vec3(0, 1, 0)));
    if (stayFlat && camParams.angle != 0) {
        // Replaces the pitch alone; yaw and roll stay as the look rotation set them.
        glm::vec3 e = transform().eulerAngles();
        e.x = camParams.angle;
        transform().SetRotation(engine::Transform::QuatFromEuler(e));
    }
}

}  // namespace game
