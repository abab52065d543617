#pragma once
#include "engine/ui/Button.h"
#include "game/match/Map.h"

namespace engine {
class Image;
}

namespace game {

// One map of the game-creation screen: its icon and name; the frame marks the chosen one.
class MapItemButton : public engine::Button {
public:
    explicit MapItemButton(const Map& map);  // id "map_<MapID>"

    engine::Image* icon = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Image* selectionImg = nullptr;
    MapID mapID;

    void SetSelected(bool selected);
    bool selected() const;
};

}  // namespace game
