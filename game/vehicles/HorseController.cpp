#include "game/vehicles/HorseController.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "game/character/CharacterMotor.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {
constexpr float kGravity = 9.81f;
}

void HorseController::Awake() {
    Vehicle::Awake();
    characterController = GetComponent<engine::CharacterController>();
    prevPos = transform().position();
}

void HorseController::Start() {
    moveK = 0;
    Vehicle::Start();
    prevPos = transform().position();
}

void HorseController::Update() {
    Vehicle::Update();
    const float dt = float(app().time().deltaTime);
    const glm::vec3 pos = transform().position();
    const glm::vec3 moved = pos - prevPos;
    currentSpeed = glm::dot(moved, moved) * 70;
    prevPos = pos;
    // The walk from the speed itself, whatever the frame rate.
    glm::vec2 flat(moved.x, moved.z);
    const float metresPerSecond = dt > 1e-5f ? glm::length(flat) / dt : 0;
    moveK = dying || metresPerSecond < kWalkingSpeed ? 0.0f : 1.0f;
    if (IsMine() && !dying) Move(dt);
}

// Runs also without a rider (inputs 0), so an owned horse stands on the ground.
void HorseController::Move(float dt) {
    engine::CharacterController* cc = characterController.get();
    if (!cc || dt <= 0) return;
    // Steering is mirrored while backing up, as a rider pulls the reins.
    const float turn = accel >= 0 ? steer * maxRotationSpeed : -steer * maxRotationSpeed;
    if (turn != 0)
        transform().SetRotation(glm::angleAxis(glm::radians(dt * turn), glm::vec3(0, 1, 0)) * transform().rotation());
    glm::vec3 forward = transform().forward();
    forward.y = 0;
    if (glm::dot(forward, forward) > 1e-6f) forward = glm::normalize(forward);
    const glm::vec3 v = forward * accel * maxSpeed;
    fallSpeed_ = cc->isGrounded() ? 1.0f : std::min(fallSpeed_ + kGravity * dt, 50.0f);
    cc->Move(glm::vec3(v.x, -fallSpeed_, v.z) * dt);
}

// ---- seats --------------------------------------------------------------------------------

void HorseController::OnPlayerLeaveMeRPC() {
    accel = steer = 0;
    Vehicle::OnPlayerLeaveMeRPC();
    moveK = 0;
}

// ---- destruction --------------------------------------------------------------------------

// The rider is put on foot (the seats watch the event), the horse falls on its side and,
// a moment later, its owner takes it out of the room.
void HorseController::RunDestruction() {
    VehicleDestroyed.Invoke(this);
    crashed = true;
    dying = true;
    accel = steer = 0;
    moveK = 0;
    if (CharacterMotor* d = myDriver.get(); d && d->isMine())
        if (auto& out = VehicleHooks::Get().getOutLocalDriver) out(*this);
    RemoveWreckAfter(kDieSeconds);
}

}  // namespace game
