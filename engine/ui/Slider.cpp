/*
 * Keeps a number inside a range: setting a value and changing the range pass through the same
 * constraint, and listeners hear only of a stored value that differs.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

Slider::Slider(std::string id, float minValue, float maxValue)
    : Selectable(std::move(id)), min_(0), max_(1), value_(0) {
    SetRange(minValue, maxValue);
    // SetRange would leave the initial 0 in place for a range such as -5 to 5, so the start at the
    // minimum is set explicitly.
    value_ = min_;
}

float Slider::Constrain(float value) const {
    if (std::isnan(value)) return min_;
    value = std::clamp(value, min_, max_);
    // Rounding can leave the range when a bound is fractional: with a maximum of 2.5, the value
    // 2.5 rounds to 3 and the second clamp brings it back.
    return wholeNumbers ? std::clamp(std::round(value), min_, max_) : value;
}

void Slider::SetValue(float value) {
    const float v = Constrain(value);
    if (v == value_) return;
    value_ = v;
    onValueChanged.Invoke(v);
}

void Slider::SetRange(float minValue, float maxValue) {
    if (std::isnan(minValue)) minValue = 0;
    if (std::isnan(maxValue)) maxValue = minValue;
    if (minValue > maxValue) std::swap(minValue, maxValue);
    min_ = minValue;
    max_ = maxValue;
    SetValue(value_);
}

float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

}  // namespace engine
