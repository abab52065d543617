#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// An on/off switch; a click flips it.
class Toggle : public Selectable {
public:
    explicit Toggle(std::string id = {}, bool isOn = false) : Selectable(std::move(id)), isOn_(isOn) {}

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);                                 // fires onValueChanged when it changes
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }  // for showing a stored setting

    Event<bool> onValueChanged;

protected:
    void OnClick() override { SetIsOn(!isOn_); }

private:
    bool isOn_;
};

}  // namespace engine
