#pragma once

namespace engine {
class App;
}
namespace game {

class ScreenManager;

// The menu scene's own objects: the menu camera, a floor for the menu character, and the
// screen manager with every screen (the main menu on show, the others hidden) and the
// loading overlay in front of them. The long-lived managers are made by the scene's
// builder before this.
ScreenManager& BuildMenuScene(engine::App& app);

}  // namespace game
