#pragma once
#include <string>

#include <glm/vec4.hpp>

#include "engine/ui/UIElement.h"

namespace engine {

// A picture (or a plain coloured rect when it names none) that can be partly filled, as
// health bars and the auto-shoot delay ring are.
class Image : public UIElement {
public:
    explicit Image(std::string id = {}, std::string picture = {})
        : UIElement(std::move(id)), picture(std::move(picture)) {}

    std::string picture;          // picture id the renderer resolves; empty = plain colour
    glm::vec4 color{1, 1, 1, 1};  // tint

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1, NaN gives 0; fills from the left

private:
    float fillAmount_ = 1;
};

}  // namespace engine
