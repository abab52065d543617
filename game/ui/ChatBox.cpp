/*
 * Shows the chat log as coloured text and lets the player type a line. Awake builds the widgets
 * and redraws the text whenever ChatLog changes. Typing has no flag of its own: the visible field
 * is the state, which OpenKeyboard turns on and Cancel turns off. Confirm sends through our
 * character's ChatController and then closes by way of Cancel, which also stamps the frame so that
 * one key press is not used twice.
 */
#include "game/ui/ChatBox.h"

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UIView.h"
#include "game/character/Characters.h"
#include "game/character/ChatController.h"
#include "game/match/ChatLog.h"
#include "game/ui/LocalizationManager.h"

namespace game {

void ChatBox::Awake() {
    if (!instance.Claim(this)) return;
    auto* view = GetComponent<engine::UIView>();
    if (!view) view = gameObject().AddComponent<engine::UIView>("Chat");
    engine::Panel& root = view->panel();
    box = root.Add<engine::Panel>("chat_box");
    box->layout = engine::UILayout::At({0, 0}, {20, 300}, {560, kLineHeight * float(ChatLog::kMaxLines)});
    box->mayOverlap = true;  // text over the view, like any game's chat
    chatButton = root.Add<engine::Button>("chat", LocalizationManager::Text("chat"));
    chatButton->layout = engine::UILayout::At({0, 0}, {20, 20}, {120, 44});
    chatButton->onClick += [this] { typing() ? Cancel() : OpenKeyboard(); };
    field = root.Add<engine::InputField>("chat_field");
    field->layout = engine::UILayout::At({0.5f, 1}, {-90, -220}, {600, 50});
    field->placeholder().text = LocalizationManager::Text("enter_message");
    field->onSubmit += [this](const std::string& text) { Confirm(text); };
    field->SetVisible(false);
    subscriptions_.Add(*ChatLog::Changed, [this] { SetChatText(); });
    // Draws the lines that were in the log before the subscription was made.
    SetChatText();
}

void ChatBox::OnDestroy() {
    subscriptions_.Clear();
    instance.Release(this);
}

ChatController* ChatBox::OurChat() const {
    CharacterMotor* me = OurCharacter();
    return me ? me->gameObject().GetComponent<ChatController>() : nullptr;
}

bool ChatBox::typing() const { return field && field->visible(); }

bool ChatBox::closedThisFrame() const { return closedOnFrame_ == app().time().frameCount; }

void ChatBox::OpenKeyboard() {
    ChatController* chat = OurChat();
    // With no character of ours, or one without a ChatController, there is nobody to send the
    // line, so the field stays shut.
    if (!chat) return;
    field->SetCharacterLimit(chat->MaxTypedChars());
    field->SetText("");
    field->SetVisible(true);
    field->Focus();
}

void ChatBox::Cancel() {
    field->SetText("");
    // Hidden before EndEdit, so if ending the edit were to submit the text, Confirm would find
    // typing() false and send nothing.
    field->SetVisible(false);
    field->EndEdit();
    closedOnFrame_ = app().time().frameCount;
}

void ChatBox::Confirm(const std::string& text) {
    if (!typing()) return;
    // Sent before Cancel empties the field, as `text` may refer to the field's own contents.
    if (ChatController* chat = OurChat()) chat->Send(text);
    Cancel();
}

void ChatBox::Update() {
    chatButton->SetVisible(OurChat() != nullptr);
    // Enter opens the field; the Enter that sent a line does not open it again.
    engine::Input& input = engine::Input::Of(app());
    // If Enter submits a line on frame 500, Cancel stores 500 and this test fails for the rest of
    // that frame. A new press on a later frame opens the field.
    if (!typing() && input.GetKeyDown(engine::KeyCode::Return) && closedOnFrame_ != app().time().frameCount)
        OpenKeyboard();
    if (typing() && input.GetKeyDown(engine::KeyCode::Escape)) Cancel();
}

void ChatBox::SetChatText() {
    box->RemoveAllChildren();
    const engine::TextMetrics& metrics = engine::TextMetrics::Default();
    constexpr float kFont = 20;
    float y = 0;
    int n = 0;
    for (const ChatMessage& line : ChatLog::ChatMessages()) {
        ++n;
        float x = 0;
        int k = 0;
        // Each run of one style gets its own label, placed where the last one ended. In the second
        // line, runs measuring 60 and 100 become chat_line_2_1 at x 0, 62 wide, and chat_line_2_2
        // at x 62, both at y 28.
        for (const engine::TextRun& run : engine::ParseRichText(line.text)) {
            // Measured at the same font size the label uses; the two must change together or runs
            // will overlap or drift apart.
            const float width = metrics.Width(run.text, kFont) + 2;
            auto* label = box->Add<engine::Label>("chat_line_" + std::to_string(n) + "_" + std::to_string(++k), run.text);
            label->layout = engine::UILayout::At({0, 0}, {x, y}, {width, kLineHeight});
            label->fontSize = kFont;
            label->color = run.color;
            label->bold = run.bold;
            label->verbatim = true;  // players' names and words
            label->mayOverlap = true;
            label->alignment = engine::TextAlignment::MiddleLeft;
            x += width;
        }
        y += kLineHeight;
    }
}

}  // namespace game
