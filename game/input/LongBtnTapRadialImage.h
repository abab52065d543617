#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "game/input/ILongBtnTapUIUpdater.h"

namespace game {

// Shows a long tap's progress as the fill of a radial image.
class LongBtnTapRadialImage : public engine::Component, public ILongBtnTapUIUpdater {
public:
    engine::Ref<engine::Image> image;

    void Start() override { SetValue(0); }
    void SetValue(float value) override {
        if (engine::Image* i = image.get()) i->SetFillAmount(value);
    }
};

}  // namespace game
