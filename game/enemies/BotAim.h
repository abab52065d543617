#pragma once
#include <cstdint>

#include <glm/glm.hpp>

namespace engine {
class Random;
}

namespace game {

// How a bot's aim follows a target the way a person's does: a new target is noticed only
// after a reaction time, the aim then swings toward it at a limited turn rate, and it
// wobbles round the target by a spread that never quite settles. The bot fires once its
// aim has been within the fire cone since it reacted.
class BotAim {
public:
    struct Tuning {
        float reactionMinSeconds = 0.25f;
        float reactionMaxSeconds = 0.55f;
        float turnDegreesPerSecond = 220;
        float spreadDegrees = 2.0f;     // the wobble's size
        float fireConeDegrees = 5;      // fires when aimed this close to the target…
        float fireConeMetres = 0.45f;   // …or this close at the target's distance, near by
    };

    BotAim() = default;
    explicit BotAim(Tuning tuning) : tuning_(tuning) {}

    // What it means to look at; another target (or none, id 0) restarts the reaction.
    void Track(int32_t targetId, double nowSeconds, engine::Random& random);
    int32_t target() const { return target_; }

    // Turns the aim from `eye` toward `targetPoint` over dt; returns the point it looks at.
    glm::vec3 Step(glm::vec3 eye, glm::vec3 targetPoint, float dt, double nowSeconds, engine::Random& random);
    bool CanFire(double nowSeconds) const;
    glm::vec3 direction() const { return direction_; }
    void SetDirection(glm::vec3 forward);  // where it looks before it has a target

    // Degrees between two directions.
    static float AngleBetween(glm::vec3 a, glm::vec3 b);

private:
    Tuning tuning_;
    int32_t target_ = 0;
    double reactAt_ = 0;
    glm::vec3 direction_{0, 0, 1};
    glm::vec3 wobble_{0};
    float wobbleClock_ = 0;
    float lastError_ = 180;
    float lastDistance_ = 1000;
};

}  // namespace game
