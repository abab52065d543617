#pragma once
#include "engine/core/Component.h"

namespace game {

// The menu's music: the looping tune "menu_music" from the sound bank, heard the same
// everywhere (no position), in the music category so the settings' music volume sets it.
// It plays while the menu scene stands and goes with it when a match loads.
class MenuMusic : public engine::Component {
public:
    static constexpr const char* kClipName = "menu_music";
    void Start() override;
};

}  // namespace game
