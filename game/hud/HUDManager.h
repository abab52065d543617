#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"
#include "game/hud/PlayerUIHUD.h"

namespace engine {
class Camera;
class Collider;
class Label;
class Panel;
}  // namespace engine

namespace game {

class CharacterMotor;
class MatchContext;

// The name plates over the other characters and the floating damage numbers. A plate shows
// for a team mate in view and for an enemy in clear line of sight from our head; the sight
// test runs at most every 0.17 seconds, and a plate stays until the next test clears it.
// Plates and numbers come from pools.
using HeadCache = std::unordered_map<const CharacterMotor*, engine::Ref<engine::Collider>>;

class HUDManager : public engine::Component {
public:
    static constexpr double kAimTestSeconds = 0.17;
    static constexpr double kNumberSeconds = 0.35;
    static inline engine::OneOfAKind<HUDManager> instance;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override { instance.Release(this); }
    void Build(engine::Panel& parent);

    void ShowHUDofPlayer(CharacterMotor& character, bool show);
    void ShowTextDamage(float damage, glm::vec3 point);
    // The canvas position of a world point; (−9900, −9900) without a camera or behind it.
    glm::vec2 GetScreenPos(glm::vec3 point) const;
    // The viewport point (x, y from the bottom left 0..1, z the depth in metres), or none
    // without a camera.
    std::optional<glm::vec3> ViewportPoint(glm::vec3 point) const;

    std::vector<std::string> shownNames() const;
    size_t plateCount() const { return huds.size(); }
    size_t pooledPlates() const { return platePool_.size(); }
    size_t numbersOnShow() const;
    double lastAimTest() const { return lasrRayTime; }

    std::vector<std::unique_ptr<PlayerUIHUD>> huds;
    glm::vec4 dmgTextColor{1, 0.85f, 0.3f, 1};

private:
    struct DamageNumber {
        engine::Ref<engine::Label> label;
        glm::vec2 from{0}, rise{0};
        double at = -1;
    };
    void AddPlate(CharacterMotor& c);
    void RemovePlate(int32_t viewId);
    void AimTest();
    engine::Camera* Cam() const;
    const MatchContext* match_ = nullptr;
    engine::Ref<engine::Panel> canvas_;
    std::vector<std::unique_ptr<PlayerUIHUD>> platePool_;
    HeadCache heads_;  // each character's head collider
    std::vector<DamageNumber> numbers_;
    double lasrRayTime = -1;
    engine::EventSubscriptions events_;
};

}  // namespace game
