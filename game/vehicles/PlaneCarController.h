#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/vehicles/CarController.h"

namespace game {

// Turns its object while enabled: `angles` degrees per second about its local x, y and z.
class RotorSpinner : public engine::Component {
public:
    glm::vec3 angles{0, 0, 720};
    void Update() override;
};

// The plane-shaped car that only taxis: a car whose propeller turns while it has a driver.
class PlaneCarController : public CarController {
public:
    engine::Ref<RotorSpinner> rotor;
    void Start() override;

protected:
    void AfterSitRpc() override;
    void BeforeLeaveRpc() override;
};

}  // namespace game
