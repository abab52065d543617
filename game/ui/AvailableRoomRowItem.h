#pragma once
#include <string>

#include "engine/ui/Panel.h"

namespace engine {
class Button;
class Image;
class Label;
}  // namespace engine
namespace net {
struct RoomInfo;
}

namespace game {

// One row of the room list: name, players, game type, map, map icon and the lock of a room
// with a password. The whole row is its button.
class AvailableRoomRowItem : public engine::Panel {
public:
    // `buttonId` is what scripts tap ("room_row_3" for the third row of a page).
    explicit AvailableRoomRowItem(std::string buttonId);

    engine::Label* roomName = nullptr;
    engine::Label* maxPlayersCount = nullptr;
    engine::Label* currentPlayersCount = nullptr;
    engine::Label* mode = nullptr;
    engine::Label* mapTitle = nullptr;
    engine::Image* mapIcon = nullptr;
    engine::Image* passwordLockImg = nullptr;
    engine::Button* btn = nullptr;

    // Shows a listed room; `mapIconPicture` is the icon of the room's map in the catalogue.
    void Fill(const net::RoomInfo& room, bool developmentBuild, const std::string& mapIconPicture);
    const std::string& shownRoom() const { return shownRoom_; }  // the room's real name
    const std::string& shownMode() const { return shownMode_; }  // its game type's name ("" when unknown)

private:
    std::string shownRoom_;
    std::string shownMode_;
};

}  // namespace game
