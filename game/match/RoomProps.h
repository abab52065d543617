#pragma once
#include <array>

namespace game {

// Keys of a room's custom properties and the type each value is stored as.
namespace RoomProps {

// Set by the room creator; the first four are listed in the lobby.
inline constexpr const char* kGameMode = "md";   // uint8_t: the GameMode value
inline constexpr const char* kMap = "mp";        // uint8_t: the MapID value
inline constexpr const char* kPassword = "ps";   // string; absent (never "") without a password
inline constexpr const char* kStartTime = "st";  // double, server seconds: match clock start

// Written by the game modes while they run; room members only.
inline constexpr const char* kCaptureFlagStarted = "cf";       // uint8_t, 1
inline constexpr const char* kZombieStartTime = "zstarttime";  // double, server seconds
inline constexpr const char* kBombRoundStartTime = "stk";      // double, server seconds
inline constexpr const char* kBombSessionStatus = "sstat";     // uint8_t: PBSessionStatus
inline constexpr const char* kTeamARounds = "tasc";            // uint8_t: rounds won by team A
inline constexpr const char* kTeamBRounds = "tbsc";            // uint8_t: rounds won by team B
inline constexpr const char* kBombPlantTime = "planttime";     // double, server seconds
inline constexpr const char* kBombStatus = "bmbstatus";        // uint8_t: PlantBombStatus
inline constexpr const char* kBombOwner = "pbowner";  // int32_t: carrier's view id, 0 = nobody

// Declared lobby-listed at room creation, in this order, so the room list can show them.
inline constexpr std::array<const char*, 4> kLobbyListed = {kStartTime, kGameMode, kMap, kPassword};

}  // namespace RoomProps

}  // namespace game
