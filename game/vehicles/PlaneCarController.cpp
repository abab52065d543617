/*
 * Spins a car's propeller only while it is driven: Start switches the rotor off, and the sit and
 * leave hooks turn it on and off.
 */
#include "game/vehicles/PlaneCarController.h"

#include "engine/core/App.h"
#include "engine/core/Transform.h"

namespace game {

void RotorSpinner::Update() {
    const glm::vec3 step = glm::radians(angles * float(app().time().deltaTime));
    transform().SetLocalRotation(transform().localRotation() * glm::quat(step));
}

void PlaneCarController::Start() {
    CarController::Start();
    if (rotor) rotor->SetEnabled(false);
}

void PlaneCarController::AfterSitRpc() {
    // A sit call that seated nobody leaves the rotor off.
    if (rotor && myDriver) rotor->SetEnabled(true);
}

void PlaneCarController::BeforeLeaveRpc() {
    if (rotor) rotor->SetEnabled(false);
}

}  // namespace game
