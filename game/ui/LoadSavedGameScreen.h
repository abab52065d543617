#pragma once
#include <string>
#include <vector>

#include "engine/core/EventSubscriptions.h"
#include "game/ui/BaseScreen.h"

namespace engine {
class Button;
class Label;
class ScrollList;
}  // namespace engine

namespace game {

class MatchContext;

// The saved sandbox games of this player: a row per title that reopens it as a new room
// (on its map, game type Sandbox, ten players, no password), with a delete button.
class LoadSavedGameScreen : public BaseScreen {
public:
    engine::ScrollList* container = nullptr;
    engine::Label* errorLabel = nullptr;
    std::vector<engine::Button*> rows;

    void Awake() override;
    void OnShow() override;
    const char* screenName() const override { return "LoadSavedGameScreen"; }

    void BuildList();
    // False, with the reason on the screen, when the game cannot be opened.
    bool LoadGame(const std::string& title);
    void DeleteGame(const std::string& title);
    void OnDestroy() override;
    void Update() override;

private:
    std::string waitingForLobby_;
    engine::EventSubscriptions lobbySubscription_;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
