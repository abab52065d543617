#include "game/ui/MapItemButton.h"

#include "engine/ui/Image.h"

namespace game {

MapItemButton::MapItemButton(const Map& map)
    : engine::Button("map_" + ToString(map.mapID), map.name), mapID(map.mapID) {
    selectionImg = Add<engine::Image>("map_selection");
    selectionImg->layout = engine::UILayout::Fill();
    selectionImg->mayOverlap = true;  // a highlight over the whole button
    selectionImg->color = {1, 0.85f, 0.2f, 0.35f};
    selectionImg->SetVisible(false);
    icon = Add<engine::Image>("map_icon", map.icon);
    // The map's picture (drawn from the map itself) above its name.
    icon->layout = engine::UILayout::At({0.5f, 0}, {0, 6}, {172, 97});
    nameLabel = &label();
    nameLabel->layout = {{0, 1}, {1, 1}, {0, 1}, {6, 0}, {-12, 32}};
    nameLabel->fontSize = 20;
    nameLabel->verbatim = true;  // the catalogue's map name
}

void MapItemButton::SetSelected(bool selected) { selectionImg->SetVisible(selected); }

bool MapItemButton::selected() const { return selectionImg->visible(); }

}  // namespace game
