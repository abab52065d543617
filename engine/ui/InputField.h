#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A one-line text field (nick name, room title, password, chat). Typed characters pass the
// content filter and the character limit; text set by code passes the limit only. Limits
// count characters, not bytes. A click focuses the field (the window opens its keyboard).
class InputField : public Selectable {
public:
    // Sees each typed character with the text so far and the index it would take; returns
    // the character to insert (possibly changed) or 0 to drop it.
    using ValidateInput = std::function<char32_t(const std::string& text, size_t charIndex, char32_t added)>;

    explicit InputField(std::string id = {}, std::string text = {});

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);  // fires onValueChanged when it changes

    size_t characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(size_t limit);  // 0 = no limit; cuts a longer text at once

    // What a keyboard does: appends each character of `utf8` that the filter and the limit
    // let through; Backspace removes the last character.
    void Type(std::string_view utf8);
    void Backspace();
    // Ending the edit (focus lost, keyboard closed) and submitting (Enter) report the text.
    void EndEdit();
    void Submit();
    // The headless `text` command: replace the text as if typed, then end the edit; false
    // (nothing typed) when the field is hidden or not interactable.
    bool Enter(std::string_view utf8);

    bool isFocused() const { return focused_; }
    void Focus() { focused_ = IsInteractable(); }

    Label& placeholder() const { return *placeholder_; }  // shown while the text is empty
    ValidateInput onValidateInput;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onSubmit;

protected:
    void OnClick() override { Focus(); }

private:
    void Change(std::string text);
    std::string text_;
    size_t characterLimit_ = 0;
    bool focused_ = false;
    Label* placeholder_;
};

}  // namespace engine
