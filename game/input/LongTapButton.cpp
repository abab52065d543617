/*
 * Times a press with a routine that steps once a frame and feeds the progress listener; the
 * button's press starts it, and the release stops it and puts the progress back to zero.
 */
#include "game/input/LongTapButton.h"

#include "engine/core/App.h"
#include "engine/ui/Selectable.h"
#include "game/input/ILongBtnTapUIUpdater.h"

namespace game {

void LongTapButton::Start() {
    if (!progressListener) progressListener = GetComponentInChildren<ILongBtnTapUIUpdater>();
    if (engine::Selectable* b = button.get()) {
        buttonEvents_.Add(b->onPress, [this] { OnTouchDown(); }, &b->lifeToken());
        buttonEvents_.Add(b->onRelease, [this] { OnTouchUp(); }, &b->lifeToken());
    }
}

void LongTapButton::OnDestroy() {
    OnLongTapUpIncomplete.Clear();
    buttonEvents_.Clear();
}

void LongTapButton::OnTouchDown() {
    holdTime = app().time().time;
    TouchDown.Invoke();
    if (hold_ != 0) StopRoutine(hold_);
    hold_ = StartRoutine(Hold());
}

engine::Routine LongTapButton::Hold() {
    float t = 0;
    while (t < PeriodTime) {
        t += float(app().time().deltaTime);
        // Not clamped, so the last step can pass 1: 1.79 s plus a 0.03 s frame gives 1.82 / 1.8,
        // about 1.01.
        progress = t / PeriodTime;
        if (progressListener) progressListener->SetValue(progress);
        co_await engine::NextFrame();
    }
    OnLongTapComplete.Invoke();
}

void LongTapButton::OnTouchUp() {
    // Goes out before progress is reset, and after a completed hold too, with the value the
    // routine reached.
    OnLongTapUpIncomplete.Invoke(progress);
    if (hold_ != 0) StopRoutine(hold_);
    hold_ = 0;
    TouchUp.Invoke(float((app().time().time - holdTime) / PeriodTime));
    if (progressListener) progressListener->SetValue(0);
    progress = 0;
}

}  // namespace game
