#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/EventSubscriptions.h"

namespace engine {
class Selectable;
}
namespace game {

class ILongBtnTapUIUpdater;

// A press-and-hold button: holding it for PeriodTime fires OnLongTapComplete once, and
// every release tells how far the hold came. A progress indicator among the object's
// children shows it.
class LongTapButton : public engine::Component {
public:
    engine::Ref<engine::Selectable> button;  // its press and release drive the tap
    engine::Event<float> OnLongTapUpIncomplete;
    engine::Event<> OnLongTapComplete;
    engine::Event<> TouchDown;
    engine::Event<float> TouchUp;  // the hold as a share of PeriodTime
    ILongBtnTapUIUpdater* progressListener = nullptr;
    double holdTime = 0;
    float PeriodTime = 1.8f;
    float progress = 0;

    void Start() override;
    void OnDestroy() override;

    void OnTouchDown();
    void OnTouchUp();

private:
    engine::Routine Hold();
    engine::RoutineId hold_ = 0;
    engine::EventSubscriptions buttonEvents_;
};

}  // namespace game
