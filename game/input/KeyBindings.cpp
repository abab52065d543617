/*
 * Maps the game's actions to keys through a fixed table of defaults and the key names held in the
 * settings store. Key reads the store on each call, so a changed setting counts there at once,
 * while the input's movement axes hold copies that Bind and ResetAll refresh through ApplyTo. Code
 * that changes these settings by another route has to call ApplyTo itself.
 */
#include "game/input/KeyBindings.h"

#include "engine/core/App.h"
#include "engine/input/Input.h"
#include "engine/store/SettingsStore.h"

namespace game {

using engine::KeyCode;

const std::array<KeyBindings::Entry, KeyBindings::kActionCount>& KeyBindings::Entries() {
    // The rows stand in the order of the Action enum, because Key and StoreKey index the table by
    // the enum's value.
    static const std::array<Entry, kActionCount> entries{{
        {Action::MoveForward, "forward", "key_forward", KeyCode::W},
        {Action::MoveBack, "back", "key_back", KeyCode::S},
        {Action::MoveLeft, "left", "key_left", KeyCode::A},
        {Action::MoveRight, "right", "key_right", KeyCode::D},
        {Action::Jump, "jump", "jump", KeyCode::Space},
        {Action::Reload, "reload", "reload", KeyCode::R},
        {Action::Interact, "interact", "interact", KeyCode::E},
        {Action::Leave, "leave", "key_leave", KeyCode::Escape},
    }};
    return entries;
}

std::string KeyBindings::StoreKey(Action action) { return std::string("key_") + Entries()[size_t(action)].id; }

KeyCode KeyBindings::Key(Action action) {
    const Entry& e = Entries()[size_t(action)];
    const std::string name = engine::App::Get().store().GetString(StoreKey(action), "");
    if (name.empty()) return e.defaultKey;
    const std::optional<KeyCode> key = engine::KeyCodeFromName(name);
    return key && *key != KeyCode::None ? *key : e.defaultKey;  // a broken value keeps the default
}

bool KeyBindings::Bind(Action action, KeyCode key) {
    if (key == KeyCode::None || key == KeyCode::F11 || key == KeyCode::Count) return false;
    engine::SettingsStore& store = engine::App::Get().store();
    // Read before anything is written, as the old key goes to the action that loses the new one:
    // with jump on Space and reload on R, binding jump to R stores Space for reload, then R for
    // jump.
    const KeyCode previous = Key(action);
    for (const Entry& other : Entries())
        if (other.action != action && Key(other.action) == key)
            store.SetString(StoreKey(other.action), std::string(engine::KeyName(previous)));
    store.SetString(StoreKey(action), std::string(engine::KeyName(key)));
    ApplyTo(engine::Input::Get());
    return true;
}

void KeyBindings::ResetAll() {
    engine::SettingsStore& store = engine::App::Get().store();
    for (const Entry& e : Entries()) store.SetString(StoreKey(e.action), std::string(engine::KeyName(e.defaultKey)));
    ApplyTo(engine::Input::Get());
}

void KeyBindings::ApplyTo(engine::Input& input) {
    input.axisKeys = {Key(Action::MoveRight), Key(Action::MoveLeft), Key(Action::MoveForward), Key(Action::MoveBack)};
}

}  // namespace game
