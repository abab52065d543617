/*
 * Builds a push button as a selectable area with one caption label filling it.
 */
#include "engine/ui/Button.h"

namespace engine {

Button::Button(std::string id, std::string text) : Selectable(std::move(id)) {
    label_ = Add<Label>("", std::move(text));
    label_->layout = UILayout::Fill();
}

}  // namespace engine
