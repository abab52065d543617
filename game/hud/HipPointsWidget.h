#pragma once
#include "engine/core/Component.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Panel;
}  // namespace engine

namespace game {

// The local character's health and armour bars at the bottom of the HUD: each fill is the
// value over the character's maximum hit points.
class HipPointsWidget : public engine::Component {
public:
    static inline engine::OneOfAKind<HipPointsWidget> instance;

    void Awake() override;
    void OnDestroy() override { instance.Release(this); }
    void Update() override;  // follows our character

    void UpdateHP(float value);
    void UpdateArmor(float value);
    float hpFill() const;
    float armorFill() const;

    // Builds the bars in `parent` (the in-game window's main HUD).
    void Build(engine::Panel& parent);

private:
    engine::Ref<engine::Image> darkBack_, line_, armorBack_, armorLine_;
    float maxHP_ = 100;
};

}  // namespace game
