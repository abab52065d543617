#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "game/match/Map.h"
#include "game/util/DevicePower.h"

namespace game {

// The content of one map file, content/maps/<MapID>.json. Plain data: MapScenes turns it
// into objects. The files are written by scripts/gen_maps.py. Format (one JSON object):
//   "map"           the scene name the file is for (required)
//   "ground"        a block whose top is the floor (required)
//   "blocks"        [block]; a block is {"name", "shape": "box" | "cylinder" | "ramp",
//                   "pos": [x, y, z] centre, "size": [x, y, z], "rot": [x, y, z] Euler degrees,
//                   "color": "#rrggbb[aa]", "solid": true, "optimize": {...}}; name, rot, color,
//                   solid, optimize optional. "optimize" puts the scene optimisers on the block:
//                   {"ContentOptimizer": {"DestroyIfWeakDevice": bool, "DestroyIfStrongDevice": bool},
//                    "DisableOnWeak": true, "HideOnLowDevice": "Weak" | "Standard" | "Strong"}
//   "brLobbyBorder" [block]: the battle-royale lobby fence, on maps that host it
//   "points"        {"<container>": [{"pos": [x, y, z], "yaw": degrees}]}, in child order
//   "HiddenPoint"   one point, out of sight under the map
//   "settings"      {"maxInvObjectsCount", "maxVehiclesCount", "isNavMeshArena",
//                   "allowedInvCategories": [category name], "HUD_RaycastDist"}
//   "environment"   {"fogColor", "fogDensity", "skyColor", "ambientColor"}
//   "bounds"        {"min": [x, y, z], "max": [x, y, z]}
// Units are metres, y is up; a point's "pos" is where feet stand.

enum class MapBlockShape { Box, Cylinder, Ramp };  // a ramp is a box tilted by its rotation

// The scene optimisers a map file puts on a block (util/ContentOptimizer and its kin).
struct MapBlockOptimizers {
    bool contentOptimizer = false;  // on a weak device: no shadows below it, destroyed when asked
    bool destroyIfWeakDevice = false;
    bool destroyIfStrongDevice = false;
    bool disableOnWeak = false;
    bool hideOnLowDevice = false;   // shown only above `lowDeviceTopBorder`
    DevicePower lowDeviceTopBorder = DevicePower::Weak;
};

struct MapBlock {
    std::string name;
    MapBlockShape shape = MapBlockShape::Box;
    glm::vec3 position{0};
    glm::vec3 size{1};      // cylinders: diameter, height, diameter
    glm::vec3 rotation{0};  // Euler degrees, as Transform takes them
    glm::vec4 color{0.7f, 0.7f, 0.7f, 1};
    bool solid = true;  // collides; decals and road paint do not
    MapBlockOptimizers optimize;
};

struct MapPoint {
    glm::vec3 position{0};  // where feet stand
    float yaw = 0;          // degrees; 0 faces +z
};

struct MapPointContainer {
    std::string name;
    std::vector<MapPoint> points;  // in file order: the order of the container's children
};

// Names of the point containers the arena descriptor knows. Modes may add their own.
namespace MapContainers {
inline constexpr const char* kRespawnPoints = "RespawnPoints";
inline constexpr const char* kTeamAPoints = "TeamAPoints";
inline constexpr const char* kTeamBPoints = "TeamBPoints";
inline constexpr const char* kBattleRoyalePvPLobbyPoints = "BattleRoyalePvPLobbyPoints";
inline constexpr const char* kBattleRoyaleTeamALobbyPoints = "BattleRoyaleTeamALobbyPoints";
inline constexpr const char* kBattleRoyaleTeamBLobbyPoints = "BattleRoyaleTeamBLobbyPoints";
inline constexpr const char* kBonusPoints = "BonusPoints";
inline constexpr const char* kZombieSpawnPoints = "ZombieSpawnPoints";
inline constexpr const char* kLootBoxContainer = "LootBoxContainer";  // battle-royale loot boxes
}  // namespace MapContainers

// What the renderer needs of the map's air and light.
struct MapEnvironment {
    glm::vec3 fogColor{0.8f};
    float fogDensity = 0;
    glm::vec3 skyColor{0.6f, 0.75f, 0.9f};
    glm::vec3 ambientColor{0.4f};
};

struct MapBounds {
    glm::vec3 min{-50, -20, -50};
    glm::vec3 max{50, 50, 50};
};

struct MapLayout {
    std::string map;  // the scene name the file is for
    MapBlock ground;
    std::vector<MapBlock> blocks;
    std::vector<MapBlock> brLobbyBorder;  // the battle-royale lobby fence; empty elsewhere
    std::vector<MapPointContainer> containers;
    MapPoint hiddenPoint;

    int maxInvObjectsCount = 100;  // 0: no sandbox inventory on this map
    int maxVehiclesCount = 10;
    bool isNavMeshArena = false;
    std::vector<std::string> allowedInvCategories;  // empty: every category
    float HUD_RaycastDist = 500;
    MapEnvironment environment;
    MapBounds bounds;

    const MapPointContainer* Container(std::string_view name) const;
};

// Parses a map file. False with the reason (naming the field) when anything is malformed;
// `out` is then left unspecified.
bool ParseMapLayout(std::string_view text, MapLayout& out, std::string& error);
bool LoadMapLayout(const std::string& path, MapLayout& out, std::string& error);

// Reads the map list. A file that is missing or not a JSON array loads nothing. A bad entry
// (unknown map name or game type, a missing field, a map listed twice) is skipped and the
// rest kept. False when anything was wrong; `error` then holds one line per problem.
bool LoadMapList(const std::string& path, std::vector<Map>& out, std::string& error);
bool ParseMapList(std::string_view text, std::vector<Map>& out, std::string& error);

}  // namespace game
