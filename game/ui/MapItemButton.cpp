#include "game/ui/MapItemButton.h"

#include "engine/ui/Image.h"

namespace game {

MapItemButton::MapItemButton(const Map& map)
    : engine::Button("map_" + ToString(map.mapID), map.name), mapID(map.mapID) {
    selectionImg = Add<engine::Image>("map_selection");
    selectionImg->layout = engine::UILayout::Fill();
    selectionImg->color = {1, 0.85f, 0.2f, 0.35f};
    selectionImg->SetVisible(false);
    icon = Add<engine::Image>("map_icon", map.icon);
    icon->layout = engine::UILayout::At({0, 0.5f}, {24, 0}, {32, 32});
    nameLabel = &label();
}

void MapItemButton::SetSelected(bool selected) { selectionImg->SetVisible(selected); }

bool MapItemButton::selected() const { return selectionImg->visible(); }

}  // namespace game
