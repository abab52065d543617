#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

// On the menu character: shows or hides it (local height 0 or -100) and holds the gun the
// shop shows in its right hand.
class PlayerShopPreview : public engine::Component {
public:
    static constexpr float kHiddenHeight = -100;

    void Show(bool show);
    void EquipGun(const std::string& gunId);
    const std::string& SelectedGunId() const { return gunId_; }
    engine::GameObject* gun() const;  // the gun on show, if any

private:
    std::string gunId_;
    engine::Ref<engine::GameObject> gun_;
};

}  // namespace game
