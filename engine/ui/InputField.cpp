/*
 * Holds the text of a one-line field and tells listeners when it changes. Each edit builds a
 * complete new string and hands it to Change, the one place that stores the text, switches the
 * placeholder and fires onValueChanged.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/Utf8.h"

namespace engine {

InputField::InputField(std::string id, std::string text) : Selectable(std::move(id)) {
    placeholder_ = Add<Label>();
    placeholder_->layout = UILayout::Fill(8, 0, 8, 0);
    placeholder_->alignment = TextAlignment::MiddleLeft;
    placeholder_->color = {1, 1, 1, 0.5f};
    // Must come after the placeholder is made, since Change sets its visibility.
    SetText(text);
}

void InputField::Change(std::string text) {
    placeholder_->SetVisible(text.empty());
    if (text == text_) return;
    text_ = std::move(text);
    onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string_view text) {
    Change(std::string(characterLimit_ ? utf8::Truncate(text, characterLimit_) : text));
}

void InputField::SetCharacterLimit(size_t limit) {
    characterLimit_ = limit;
    if (limit) Change(std::string(utf8::Truncate(text_, limit)));
}

void InputField::Type(std::string_view utf8Text) {
    // Works on a copy, so typing many characters fires onValueChanged at most once.
    std::string text = text_;
    size_t count = utf8::CountCodePoints(text);
    for (size_t pos = 0; pos < utf8Text.size(); pos += utf8::SequenceLength(utf8Text, pos)) {
        if (characterLimit_ && count >= characterLimit_) break;
        char32_t c = utf8::DecodeAt(utf8Text, pos);
        if (onValidateInput) c = onValidateInput(text, count, c);
        // A dropped character does not raise the count, so it uses up none of the limit.
        if (c == 0) continue;
        utf8::Append(text, c);
        ++count;
    }
    Change(std::move(text));
}

void InputField::Backspace() {
    std::string text = text_;
    if (utf8::PopBack(text)) Change(std::move(text));
}

void InputField::EndEdit() {
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::Submit() {
    onSubmit.Invoke(text_);
    EndEdit();
}

bool InputField::Enter(std::string_view utf8Text) {
    if (!IsInteractable()) return false;
    Focus();
    // Clearing a non-empty text fires onValueChanged by itself, before Type reports the new text.
    Change({});
    Type(utf8Text);
    EndEdit();
    return true;
}

}  // namespace engine
