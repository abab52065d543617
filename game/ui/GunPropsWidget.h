#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
class Label;
class Panel;
class UIElement;
}  // namespace engine

namespace game {

struct WeaponDef;

// The shop's gun panel: the gun's name and upgrade level "{0}/{1}", bars for its damage per
// second, fire rate, accuracy and magazine (each against the best gun on sale, with the
// figure beside the bar), and the upgrade button, which stays off (guns have no upgrades).
// Ids: `gun_props`, `gun_title`, `gun_level`, `gun_stat_<damage|firerate|accuracy|ammo>`
// (each with `_bar`, `_fill`, `_value`), `gun_upgrade`.
class GunPropsWidget : public engine::Component {
public:
    enum Stat { Damage, FireRate, Accuracy, Ammo, kStatCount };
    static constexpr const char* kStatIds[kStatCount] = {"damage", "firerate", "accuracy", "ammo"};

    // Builds the panel (hidden) under `parent`, captions following the language in use.
    void Build(engine::UIElement& parent);

    // Shows the panel with the gun of that catalogue id; an id the arsenal does not know
    // hides it.
    void SetGun(const std::string& id);
    void Hide();

    bool shown() const;
    const std::string& gunId() const { return gunId_; }
    // The bar's fill, 0..1, and the figure printed beside it.
    float Fill(Stat stat) const;
    std::string Figure(Stat stat) const;

    // The figure a bar measures for a gun (damage per second, shots a second, accuracy,
    // magazine; melee weapons have no magazine: 0).
    static float Measure(const WeaponDef& gun, Stat stat);
    // The largest figure among the guns on sale, the full length of that bar.
    static float Best(Stat stat);

private:
    engine::Ref<engine::Panel> panel_;
    engine::Ref<engine::Label> title_, level_;
    std::array<engine::Ref<engine::Image>, kStatCount> fills_;
    std::array<engine::Ref<engine::Label>, kStatCount> values_;
    engine::Ref<engine::Button> upgrade_;
    std::string gunId_;
};

}  // namespace game
