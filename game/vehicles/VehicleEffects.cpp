/*
 * Builds the two visual effects of a vehicle from a plain sphere mesh animated by one shared
 * component, Flicker. Fire hangs a small endless flame on a pivot, while Explosion places a
 * free-standing ball in the world and schedules its removal with the same duration that drives its
 * fade.
 */
#include "game/vehicles/VehicleEffects.h"

#include <cmath>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/MeshRenderer.h"

namespace game {

namespace {

// Breathes its object's scale and colour: a flame's flicker, or a fireball's swell and fade.
class Flicker : public engine::Component {
public:
    Flicker(float size, bool swell, double life) : size_(size), swell_(swell), life_(life) {}
    void Update() override {
        age_ += app().time().deltaTime;
        auto* mesh = GetComponent<engine::MeshRenderer>();
        // The product of two sines at different speeds stays within -1 to 1 and looks irregular,
        // so the size varies by at most 18%: a 0.7 flame stays between about 0.57 and 0.83.
        float s = size_ * (1 + 0.18f * std::sin(float(age_) * 23) * std::sin(float(age_) * 7));
        if (swell_) {
            // Growth takes the first 35% of the life, from 30% to full size: at size 4.5 over 2
            // seconds, from 1.35 to 4.5 in 0.7 seconds. The 0.01 floor prevents a division by
            // zero.
            const float k = float(std::min(age_ / std::max(life_ * 0.35, 0.01), 1.0));
            s = size_ * (0.3f + 0.7f * k);
            if (mesh) mesh->color.a = float(std::max(0.0, 1 - age_ / life_));
        }
        transform().SetLocalScale(glm::vec3(s, s * (swell_ ? 1 : 1.6f), s));
    }

private:
    float size_;
    bool swell_;
    double life_;
    double age_ = 0;
};

}  // namespace

namespace VehicleEffects {

engine::GameObject* Fire(engine::GameObject& pivot) {
    engine::GameObject* fire = pivot.world().Create("VehicleFire", &pivot);
    auto* mesh = fire->AddComponent<engine::MeshRenderer>();
    mesh->shape = engine::MeshShape::Sphere;
    mesh->color = {1.0f, 0.45f, 0.08f, 0.85f};
    mesh->castShadows = false;
    // The life of 0 is never read, because only the swelling branch uses it.
    fire->AddComponent<Flicker>(0.7f, false, 0.0);
    return fire;
}

engine::GameObject* Explosion(glm::vec3 at, double seconds) {
    engine::World& world = engine::App::Get().world();
    engine::GameObject* ball = world.Create("VehicleExplosion");
    ball->transform().SetPosition(at);
    auto* mesh = ball->AddComponent<engine::MeshRenderer>();
    mesh->shape = engine::MeshShape::Sphere;
    mesh->color = {1.0f, 0.62f, 0.15f, 1.0f};
    mesh->castShadows = false;
    ball->AddComponent<Flicker>(4.5f, true, seconds);
    // The fade reaches zero at `seconds` too, so the ball is already invisible when it goes. The
    // returned pointer must not be used after that.
    world.Destroy(ball, seconds);
    return ball;
}

}  // namespace VehicleEffects

}  // namespace game
