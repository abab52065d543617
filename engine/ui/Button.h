#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A push button with a caption. The caption is an ordinary Label child that fills the
// button, so localisation and tests treat it like any other text.
class Button : public Selectable {
public:
    explicit Button(std::string id = {}, std::string text = {});

    Label& label() const { return *label_; }
    const std::string& text() const { return label_->text; }
    void SetText(std::string text) { label_->text = std::move(text); }
    glm::vec4 color{0.25f, 0.25f, 0.25f, 1};  // background

    Event<> onClick;

protected:
    void OnClick() override { onClick.Invoke(); }

private:
    Label* label_;
};

}  // namespace engine
