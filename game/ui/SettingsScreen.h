#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/input/KeyBindings.h"
#include "game/ui/BaseScreen.h"

namespace engine {
class Button;
class Label;
class Slider;
class Toggle;
}  // namespace engine

namespace game {

// The player's settings, from the main menu: mouse sensitivity and inverted look, the
// master, effects and music volumes, fullscreen and the window's size, the quality level
// and real shadows, the language, the touch panel on the desktop, and a key for every
// desktop action (click its button, press the key; a reset brings the defaults back).
// Everything is stored at once (PlayerOptions, AudioMixer, GameSettings, KeyBindings).
class SettingsScreen : public BaseScreen {
public:
    void Awake() override;
    void Update() override;
    void OnShow() override;
    void OnBackButtonClick() override;
    const char* screenName() const override { return "SettingsScreen"; }

    // The action whose key the next key press sets, if one is waiting.
    std::optional<KeyBindings::Action> waitingForKey() const { return waiting_; }
    void StartBinding(KeyBindings::Action action);
    void ShowValues();  // every control from the stored settings

private:
    void Build();
    engine::Slider* AddSliderRow(const char* id, const char* caption, const char* key, float y, float min, float max);
    engine::Toggle* AddToggleRow(const char* id, const char* caption, const char* key, float y);
    engine::Button* AddChoiceRow(const char* id, const char* caption, const char* key, float y);
    void Save();

    engine::Slider* sensitivity_ = nullptr;
    engine::Slider* masterVolume_ = nullptr;
    engine::Slider* effectsVolume_ = nullptr;
    engine::Slider* musicVolume_ = nullptr;
    engine::Toggle* invertY_ = nullptr;
    engine::Toggle* fullscreen_ = nullptr;
    engine::Toggle* shadows_ = nullptr;
    engine::Toggle* touchControls_ = nullptr;
    engine::Button* windowSize_ = nullptr;
    engine::Button* quality_ = nullptr;
    engine::Button* language_ = nullptr;
    std::vector<engine::Button*> keyButtons_;  // in KeyBindings::Entries() order
    std::optional<KeyBindings::Action> waiting_;
    bool showing_ = false;  // values are being put into the controls: no change events
};

}  // namespace game
