#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "game/input/ILongBtnTapUIUpdater.h"

namespace game {

// Shows a long tap's progress on a slider.
class LongTapBtnUISlider : public engine::Component, public ILongBtnTapUIUpdater {
public:
    engine::Ref<engine::Slider> slider;

    void SetValue(float value) override {
        if (engine::Slider* s = slider.get()) s->SetValue(value);
    }
};

}  // namespace game
