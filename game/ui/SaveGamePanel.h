#pragma once
#include <ctime>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/OneOfAKind.h"

namespace engine {
class Button;
class InputField;
class Panel;
}  // namespace engine

namespace game {

// In a sandbox match: a button that opens a small window where the player names the map as
// built and saves it (the title gets the time: "Fort game_03:07:09").
class SaveGamePanel : public engine::Component {
public:
    static inline engine::OneOfAKind<SaveGamePanel> instance;

    engine::Button* openBtn = nullptr;
    engine::Panel* window = nullptr;
    engine::InputField* gameNameInput = nullptr;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void ShowSaveGamePanel(bool show);
    // Saves under the typed name and the local time now; the stored title, or "" on failure.
    std::string OnSaveBtnClick();
    std::string Save(const std::string& typed, const std::tm& localTime);
};

}  // namespace game
