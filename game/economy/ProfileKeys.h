#pragma once
#include <string>
#include <string_view>

namespace game {

// Every key of the player's profile in the settings store, with its kind and the value read
// while it has never been written. Integer flags store 1 for true.
namespace ProfileKeys {

struct IntKey {
    const char* name;
    int absent;
};
struct StringKey {
    const char* name;
    const char* absent;
};

inline constexpr StringKey PlayerName{"PlayerName", ""};  // at most 15 characters from the menu
inline constexpr const char* DefaultPlayerName = "Player";  // shown while the name is empty
inline constexpr StringKey SelectedPlayer{"SelectedPlayer", ""};  // also the character's template name
inline constexpr IntKey IsFirstLaunch{"IsFirstLaunch", 0};  // inverted: 0 until the first-launch set-up ran
inline constexpr IntKey Currency{"Currency", -1};           // -1: the wallet was never set up
inline constexpr IntKey PlayerExp{"PlayerExp", 0};
inline constexpr IntKey WinsCount{"mult_score", 0};
inline constexpr IntKey Autoshoot{"Autoshoot", 0};
inline constexpr IntKey ShadowsEnabled{"ShadowsEnabled", 0};
inline constexpr IntKey AdMobGDPRConsent{"AdMobGDPRConsent", 0};  // 0 not asked, 1 given, -1 refused
inline constexpr IntKey NeverAskRate{"NeverAskRate", 0};
inline constexpr IntKey MenuLaunchesCount{"MenuLaunchesCount", 0};
inline constexpr StringKey AllGameTitles{"all_game_titles", ""};  // saved sandbox titles
inline constexpr std::string_view GameTitlesSeparator = "|||";
// A saved sandbox game's document is a string under its own title (absent until saved).

// Keys made from an id.
inline constexpr const char* GunAbsent = "";  // string: the gun a character holds
inline std::string GunKey(std::string_view characterId) { return std::string(characterId) + "_gun"; }
inline constexpr int BoughtAbsent = 0;  // integer: 1 once the catalogue item is bought
inline std::string BoughtKey(std::string_view itemId) { return std::string(itemId) + "_"; }
inline constexpr int HasTriedAbsent = 0;  // integer: 1 once the advertised game was opened
inline std::string HasTriedKey(std::string_view gameId) { return "HasTried" + std::string(gameId); }

}  // namespace ProfileKeys

}  // namespace game
