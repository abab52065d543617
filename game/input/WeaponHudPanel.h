#pragma once
#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Label;
class Panel;
}  // namespace engine

namespace game {

class WeaponSelectionWidget;

// The weapons' part of the match HUD until the in-game window brings its own: the crosshair
// (when the gun shows one; it flashes on a hit), the ammunition "{0}/{1}", the grenade
// buttons with their counts, the scope button (guns with a scope), and the weapon picker
// (WeaponSelectionWidget: the current gun, the usable guns' list, the step buttons). Ids: `crosshair`,
// `ammo`, `grenade`, `smoke_grenade`, `molotov`, `scope`, `weapon_picker`, `weapon_list`,
// `weapon_<id>`, `weapon_prev`, `weapon_next`, `camera`.
class WeaponHudPanel : public engine::Component {
public:
    static constexpr double kHitFlashSeconds = 0.15;
    // The scope button (and the right mouse button): the cameras answer it.
    static inline engine::AppLocal<engine::Event<>> ScopePressed;
    // The camera button: first or third person (the cameras answer it).
    static inline engine::AppLocal<engine::Event<>> CameraPressed;

    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Panel> hud_;
    engine::Ref<engine::Label> crosshair_;
    engine::Ref<engine::Button> grenade_, smoke_, molotov_, scope_;
    engine::Ref<WeaponSelectionWidget> picker_;
    engine::EventSubscriptions events_;
    double hitAt_ = -1;
};

}  // namespace game
