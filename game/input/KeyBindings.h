#pragma once
#include <array>
#include <string>

#include "engine/input/KeyCode.h"

namespace engine {
class Input;
}

namespace game {

// The desktop keys of the game's actions, rebindable on the settings screen and stored
// under "key_<action>" as the key's name ("W", "Space"). The mouse fires and looks.
class KeyBindings {
public:
    enum class Action { MoveForward, MoveBack, MoveLeft, MoveRight, Jump, Reload, Interact, Leave };
    static constexpr size_t kActionCount = 8;

    struct Entry {
        Action action;
        const char* id;       // "jump": the store key is "key_jump", the button "bind_jump"
        const char* captionKey;  // its caption's localisation key
        engine::KeyCode defaultKey;
    };
    static const std::array<Entry, kActionCount>& Entries();

    static engine::KeyCode Key(Action action);  // the stored key, else the default
    // Binds the action to the key; an action that had the key takes this action's old one,
    // so no key does two things. False for a key that cannot be bound (None, F11).
    static bool Bind(Action action, engine::KeyCode key);
    static void ResetAll();
    // The movement keys into the input's axes.
    static void ApplyTo(engine::Input& input);
    static std::string StoreKey(Action action);
};

}  // namespace game
