/*
 * Pushes a vehicle forward for a limited time. StartBoost and StopBoost switch the effects
 * wherever they are called, but only the client that owns the view gets a running time, which
 * Update spends as added velocity.
 */
#include "game/vehicles/VehBooster.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/Vehicle.h"
#include "net/client/NetworkView.h"

namespace game {

void VehBooster::StartBoost() {
    if (!vehRB) vehRB = GetComponentInParent<engine::Rigidbody>();
    Effects(true);
    engine::Rigidbody* rb = vehRB.get();
    auto* view = rb ? rb->GetComponentInParent<net::NetworkView>() : nullptr;
    if (rb && view && view->isMine()) remaining_ = std::max(duration, 0.01f);  // a new boost replaces the running one
}

void VehBooster::StopBoost() {
    Effects(false);
    remaining_ = 0;
}

void VehBooster::Update() {
    // Other clients have no time to run down, so their flames last until StopBoost.
    if (remaining_ <= 0) return;
    const float dt = float(app().time().deltaTime);
    remaining_ -= dt;
    // With 30 m/s over 2 s, a 0.02 s frame adds 0.3 m/s.
    if (engine::Rigidbody* rb = vehRB.get(); rb && !rb->isKinematic())
        rb->SetVelocity(rb->velocity() + rb->transform().forward() * (dt / std::max(duration, 0.01f)) * maxSpeed);
    if (remaining_ <= 0) {
        remaining_ = 0;
        Effects(false);
    }
}

void VehBooster::Effects(bool on) {
    effects_ = on;
    if (boostFXs) boostFXs->SetActive(on);
    if (auto* vehicle = GetComponentInParent<Vehicle>())
        if (auto& sound = VehicleHooks::Get().boostSound) sound(*vehicle, on);
}

}  // namespace game
