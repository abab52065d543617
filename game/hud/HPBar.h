#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class CharacterMotor;

// A health bar standing in the scene over a character: it turns every frame to the main
// camera's heading so it always faces the viewer.
class HPBar : public engine::Component {
public:
    engine::Ref<CharacterMotor> characterMotor;
    void LateUpdate() override;
};

}  // namespace game
