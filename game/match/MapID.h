#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The 36 maps. A map's scene is named exactly like its enumerator; rooms carry the value
// as an unsigned byte ("mp").
enum class MapID : int32_t {
    Proto01 = 0, Dust2 = 1, PolygonWar = 2, Proto02 = 3, Lava = 4, RaceTrack1 = 5,
    Dungeons = 6, Proto06 = 7, House = 8, Circuit03 = 9, BigParking = 10, ControlRoom = 11,
    Farm = 12, Proto03 = 13, RuinedCity = 14, QuillmothHouse = 15, Neighborhood1 = 16, BR = 17,
    Bank = 18, PolyProto = 19, Base01 = 20, Trench = 21, Circuit04 = 22, Proto02_1 = 23,
    PolyWarBR = 24, Forts = 25, SmallTown = 26, Race3 = 27, Town3 = 28, Town3F = 29,
    DesertTown2 = 30, MistyTown = 31, Farm2 = 32, DesertTown3 = 33, Warehouse = 34,
    MilitaryBase2 = 35,
};

constexpr int kMapCount = 36;

// The scene name of a map: its enumerator name ("" for a value outside the list).
std::string SceneName(MapID id);
inline std::string ToString(MapID id) { return SceneName(id); }
std::optional<MapID> ParseMapID(std::string_view name);               // exact name
std::optional<MapID> ParseMapIDIgnoreCase(std::string_view name);     // saved games
bool IsKnownMap(int value);

}  // namespace game
