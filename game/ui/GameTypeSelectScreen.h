#pragma once
#include <cstdint>
#include <vector>

#include "game/match/GameMode.h"
#include "game/ui/BaseScreen.h"
#include "engine/core/EventSubscriptions.h"

namespace engine {
class InputField;
class Label;
class ScrollList;
}  // namespace engine
namespace game {

class GameModeSelectionMenu;
class MapItemButton;
class MatchContext;

// The game-creation screen: game type, map, number of players, title and password of a new
// room.
class GameTypeSelectScreen : public BaseScreen {
public:
    engine::Label* playersCountLabel = nullptr;
    engine::Label* botsCountLabel = nullptr;
    engine::InputField* gameTitleInput = nullptr;
    engine::InputField* passwordInput = nullptr;
    engine::ScrollList* mapsContainer = nullptr;
    uint8_t playersCount = 0;
    uint8_t maxPlayersCount = 0;
    uint8_t botsCount = 0;  // computer players the new room keeps while seats are free
    GameModeSelectionMenu* gameModeSelectionMenu = nullptr;
    std::vector<MapItemButton*> mapItems;

    void Awake() override;
    void OnDestroy() override;
    void OnShow() override;
    const char* screenName() const override { return "GameTypeSelectScreen"; }

    // The type's maps replace the list; the player count keeps to the new type's limit.
    void GameModeSelected(GameMode mode);
    void PlusUpPlayersCount();
    void MinusUpPlayersCount();
    void CreateGameBtnClick();
    // The map button a click chose (the first of the list until then).
    MapItemButton* selectedMapItem() const;

private:
    void Build();
    void BuildMapList();
    void SelectMap(MapItemButton* item);
    void ShowPlayersCount();
    void ChangeBotsCount(int by);

    engine::EventSubscriptions always_;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
