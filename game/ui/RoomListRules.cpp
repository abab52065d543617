/*
 * Pure functions over room data, with no state of their own. KindOf turns a room's raw properties
 * into a checked mode and map, and Filter relies on it to drop rooms it cannot read before
 * applying the release and search conditions. ChangesSince and ApplyChanges are two halves of one
 * exchange: the first writes the differences as a list of rooms, the second merges such a list
 * into the known rooms by name.
 */
#include "game/ui/RoomListRules.h"

#include <algorithm>
#include <cctype>

#include "engine/ui/Utf8.h"
#include "game/match/RoomProps.h"
#include "game/ui/CaseFolding.h"

namespace game {

namespace RoomListRules {

namespace {

// Accepts the three integer widths tested here and widens them to int; a missing key or another
// type gives nullopt, which KindOf treats as an unreadable room.
std::optional<int> IntegerProp(const net::Table& props, const char* key) {
    auto it = props.find(key);
    if (it == props.end()) return std::nullopt;
    const net::Value& v = it->second;
    if (const uint8_t* u8 = v.AsU8()) return int(*u8);
    if (const int16_t* i16 = v.AsI16()) return int(*i16);
    if (const int32_t* i32 = v.AsI32()) return int(*i32);
    return std::nullopt;
}

// Whether the whole name reads as a whole number: blanks around it, one sign, digits.
bool ParsesAsInteger(std::string_view s) {
    // The cast matters: isspace is undefined for negative values, and a char from a UTF-8 name can
    // be negative.
    auto blank = [](char c) { return std::isspace((unsigned char)c) != 0; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<RoomKind> KindOf(const net::RoomInfo& room) {
    const auto md = IntegerProp(room.props, RoomProps::kGameMode);
    const auto mp = IntegerProp(room.props, RoomProps::kMap);
    // Both values come from the network, so they are checked before the casts to enums below.
    if (!md || *md < 0 || *md >= kGameModeCount || !mp || !IsKnownMap(*mp)) return std::nullopt;
    return RoomKind{GameMode(*md), MapID(*mp)};
}

bool IsFull(const net::RoomInfo& room) { return room.playerCount >= room.maxPlayers; }

bool IsQuickMatchOnly(GameMode mode) {
    return IsBattleRoyale(mode) || mode == GameMode::CaptureFlag || mode == GameMode::PlantBomb;
}

std::string DisplayName(const net::RoomInfo& room, bool developmentBuild) {
    std::string name = room.name;
    // Fewer than 7 code points: "123456" becomes "Game_123456", while "1234567" and "12a" stay as
    // they are.
    if (engine::utf8::CountCodePoints(name) < 7 && ParsesAsInteger(name)) name = "Game_" + name;
    if (developmentBuild && !room.open) name = "[CLOSED]  " + name;
    return name;
}

std::vector<net::RoomInfo> Filter(const std::vector<net::RoomInfo>& rooms, std::string_view search,
                                  bool developmentBuild) {
    std::vector<net::RoomInfo> out;
    // Folded once, outside the loop; an empty search leaves it empty and matches every name.
    const std::string part = CaseFolding::Lower(search);
    for (const net::RoomInfo& room : rooms) {
        const auto kind = KindOf(room);
        if (!kind) continue;
        if (!developmentBuild && (IsFull(room) || !room.open || IsQuickMatchOnly(kind->mode))) continue;
        if (!part.empty() && CaseFolding::Lower(room.name).find(part) == std::string::npos) continue;
        out.push_back(room);
    }
    return out;
}

// Rounds up: 17 rooms give 33 / 17 = 1 page, 18 give 34 / 17 = 2, and 0 give 16 / 17 = 0.
int PageCount(size_t listedRooms) { return int((listedRooms + kRoomsPerPage - 1) / kRoomsPerPage); }

void ApplyChanges(std::vector<net::RoomInfo>& rooms, const std::vector<net::RoomInfo>& changes) {
    for (const net::RoomInfo& change : changes) {
        auto known = std::find_if(rooms.begin(), rooms.end(),
                                  [&](const net::RoomInfo& r) { return r.name == change.name; });
        // Removing a room that is not known is harmless and must not fall through to the append.
        if (change.maxPlayers == 0) {
            if (known != rooms.end()) rooms.erase(known);
        } else if (known != rooms.end()) {
            *known = change;
        } else {
            rooms.push_back(change);
        }
    }
}

std::vector<net::RoomInfo> ChangesSince(const std::vector<net::RoomInfo>& known,
                                        const std::map<std::string, net::RoomInfo>& lobby) {
    std::vector<net::RoomInfo> changes;
    for (const net::RoomInfo& room : known)
        if (!lobby.count(room.name)) {
            // Only the name and the zero maximum carry meaning here; ApplyChanges reads nothing
            // else of a removed room.
            net::RoomInfo gone;
            gone.name = room.name;
            gone.maxPlayers = 0;
            changes.push_back(gone);
        }
    for (const auto& [name, room] : lobby) {
        auto it = std::find_if(known.begin(), known.end(), [&](const net::RoomInfo& r) { return r.name == name; });
        // Unchanged rooms are left out, so equal lists give an empty result.
        if (it == known.end() || !(*it == room)) changes.push_back(room);
    }
    return changes;
}

}  // namespace RoomListRules

}  // namespace game
