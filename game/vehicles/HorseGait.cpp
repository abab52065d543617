/*
 * Turns the horse's moveK and dying flag into leg and body rotations, frame by frame and without
 * sending anything. Update relies on Awake having found the HorseController and does nothing
 * without it.
 */
#include "game/vehicles/HorseGait.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/vehicles/HorseController.h"

namespace game {

void HorseGait::Awake() { horse_ = GetComponent<HorseController>(); }

void HorseGait::Update() {
    HorseController* horse = horse_.get();
    if (!horse) return;
    const float dt = float(app().time().deltaTime);
    const bool running = horse->moveK > 0.5f;
    // Standing resets the phase to 0, so the next run starts from straight legs.
    phase = running ? std::fmod(phase + dt * kStridesPerSecond, 1.0f) : 0.0f;
    const float s = std::sin(phase * 2 * glm::pi<float>());
    // Diagonal pairs move together, as in a trot.
    const float signs[4] = {1, -1, -1, 1};
    for (size_t i = 0; i < legs.size() && i < 4; ++i)
        if (engine::GameObject* leg = legs[i].get())
            leg->transform().SetLocalRotation(
                glm::angleAxis(glm::radians(running ? signs[i] * s * kSwingDegrees : 0.0f), glm::vec3(1, 0, 0)));
    // At 2 per second the fall takes half a second; once fallen reaches 1 the body is left alone.
    if (horse->dying && fallen < 1) {
        fallen = std::min(1.0f, fallen + dt * 2);
        if (engine::Transform* body = transform().Find("Body"))
            body->SetLocalRotation(glm::angleAxis(glm::radians(80.0f * fallen), glm::vec3(0, 0, 1)));
    }
}

}  // namespace game
