#include "game/ui/AvailableRoomRowItem.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/ui/GameModeCaption.h"
#include "game/ui/RoomListRules.h"

namespace game {

namespace {
// Columns as fractions of the row's width.
engine::UILayout Column(float from, float to) {
    return {{from, 0}, {to, 1}, {0, 0}, {0, 0}, {0, 0}};
}
engine::Label* AddText(engine::UIElement& row, const char* id, engine::UILayout layout) {
    auto* label = row.Add<engine::Label>(id);
    label->layout = layout;
    label->fontSize = 20;
    label->alignment = engine::TextAlignment::MiddleLeft;
    label->verbatim = true;  // the room's own name, numbers, the map's name
    label->fit.minFontScale = 1;  // a column keeps one size; a long name ends in "…"
    return label;
}
}  // namespace

AvailableRoomRowItem::AvailableRoomRowItem(std::string buttonId) : engine::Panel("room_row") {
    btn = Add<engine::Button>(std::move(buttonId));
    btn->layout = engine::UILayout::Fill();
    // The row's texts and pictures are drawn on its button.
    passwordLockImg = btn->Add<engine::Image>("room_lock", "lock");
    passwordLockImg->layout = engine::UILayout::At({0, 0.5f}, {16, 0}, {22, 22});
    mapIcon = btn->Add<engine::Image>("room_map_icon");
    mapIcon->layout = engine::UILayout::At({0, 0.5f}, {44, 0}, {40, 28});
    roomName = AddText(*btn, "room_name", Column(0.07f, 0.42f));
    roomName->layout.position.x = 20;  // clear of the map picture
    roomName->layout.size.x = -24;
    currentPlayersCount = AddText(*btn, "room_players", Column(0.42f, 0.49f));
    currentPlayersCount->alignment = engine::TextAlignment::MiddleRight;
    AddText(*btn, "room_players_slash", Column(0.49f, 0.51f))->text = "/";
    maxPlayersCount = AddText(*btn, "room_max_players", Column(0.51f, 0.58f));
    mode = AddText(*btn, "room_mode", Column(0.58f, 0.79f));
    mapTitle = AddText(*btn, "room_map", Column(0.79f, 1.0f));
    mapTitle->layout.size.x = -8;  // clear of the button's right edge
}

void AvailableRoomRowItem::Fill(const net::RoomInfo& room, bool developmentBuild, const std::string& mapIconPicture) {
    shownRoom_ = room.name;
    roomName->text = RoomListRules::DisplayName(room, developmentBuild);
    maxPlayersCount->text = std::to_string(room.maxPlayers);
    currentPlayersCount->text = std::to_string(room.playerCount);
    const auto kind = RoomListRules::KindOf(room);
    mode->text = kind ? GameModeCaption::Text(kind->mode) : "";
    shownMode_ = kind ? ToString(kind->mode) : "";
    mode->verbatim = false;
    mapTitle->text = kind ? ToString(kind->map) : "";
    mapIcon->picture = mapIconPicture;
    passwordLockImg->SetVisible(room.hasPassword);
}

}  // namespace game
