#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/match/GameMode.h"
#include "game/match/MapID.h"
#include "net/protocol/Messages.h"

namespace game {

// The rules of the room list, apart from the screen that shows it: which lobby rooms are
// listed, how their names read, how the list is cut into pages and how the lobby's changes
// are applied to what the list already knows.
namespace RoomListRules {

inline constexpr int kRoomsPerPage = 17;

// The game type and map a listed room names; empty when "md" or "mp" is missing or is no
// value this game knows (a room from another build): such a room is never listed.
struct RoomKind {
    GameMode mode;
    MapID map;
};
std::optional<RoomKind> KindOf(const net::RoomInfo& room);

bool IsFull(const net::RoomInfo& room);
// Played through quick match only, so a release build never lists them.
bool IsQuickMatchOnly(GameMode mode);

// "Game_" in front of a short numeric name (the numbers quick match gives its rooms);
// development builds also mark closed rooms.
std::string DisplayName(const net::RoomInfo& room, bool developmentBuild);

// The rooms the list shows, in the order known: without unreadable rooms; in a release build
// only open rooms with a free place and a type that may be joined from the list; with a
// search text, only names holding it in any case.
std::vector<net::RoomInfo> Filter(const std::vector<net::RoomInfo>& rooms, std::string_view search,
                                  bool developmentBuild);

// Pages of kRoomsPerPage for that many listed rooms (0 for none).
int PageCount(size_t listedRooms);

// The lobby's report of changed rooms applied to the known list: a maximum of 0 removes
// the room, a known name is replaced in place, a new one is appended.
void ApplyChanges(std::vector<net::RoomInfo>& rooms, const std::vector<net::RoomInfo>& changes);

// What changed between the known list and the lobby's current rooms, as the lobby reports
// changes: gone rooms with a maximum of 0, new or different rooms as they are now.
std::vector<net::RoomInfo> ChangesSince(const std::vector<net::RoomInfo>& known,
                                        const std::map<std::string, net::RoomInfo>& lobby);

}  // namespace RoomListRules

}  // namespace game
