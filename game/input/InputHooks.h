#pragma once
#include <functional>

#include "engine/core/AppLocal.h"

namespace game {

class CharacterMotor;

// Where the game input calls parts that come later: the weapons' reload and throws, the
// vehicle switcher, the cameras' scopes, the sandbox interaction and the pause window. Each
// does nothing until its owner sets it.
struct InputHooks {
    using Of = std::function<void(CharacterMotor&)>;
    Of reload;
    Of throwGrenade, throwSmokeGrenade, throwMolotov;
    Of interactWithItemInFront;
    std::function<void()> enterCar, getOutFromCar;
    std::function<void()> toggleSniperMode, switchCameraToSniperMode, toggleCameras;
    std::function<void()> changeCameraType;
    std::function<void()> pause;

    static InputHooks& Get() { return slot_.get(); }

private:
    static inline engine::AppLocal<InputHooks> slot_;
};

}  // namespace game
