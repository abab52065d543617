#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A value between a minimum and a maximum, dragged by the player.
class Slider : public Selectable {
public:
    explicit Slider(std::string id = {}, float minValue = 0, float maxValue = 1);

    float value() const { return value_; }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Clamped into the range (NaN gives the minimum), rounded when wholeNumbers is set;
    // fires onValueChanged when the stored value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value) { value_ = Constrain(value); }
    void SetRange(float minValue, float maxValue);  // swaps reversed bounds; re-clamps the value
    float normalizedValue() const;                  // 0..1 along the range
    void SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * t); }

    bool wholeNumbers = false;
    Event<float> onValueChanged;

private:
    float Constrain(float value) const;
    float min_;
    float max_;
    float value_;
};

}  // namespace engine
