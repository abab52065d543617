#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "game/services/AppsData.h"

namespace game {

// The rules of the two menu prompts, apart from their windows.
namespace MenuPromptRules {

// The rating prompt at the `launchCount`-th menu start: every time for a period of -1, never
// for 0 (no remainder by zero), else every `period`-th start.
bool ShouldAskRating(int launchCount, int period);

// The settings key that remembers a banner's game was tried: "HasTried" + the id, the id
// cut to letters, digits, '.', '_' and '-' and to 64 characters (it comes from the remote
// document). Empty when nothing of the id is left: such a banner is never shown.
std::string HasTriedKey(std::string_view gameId);

// Whether the document's banner is for the player: present, active, for another game
// than this one (`applicationId`), with a usable key, not tried yet (`tried` reads the key).
bool ShouldShowBanner(const std::optional<JsonNewGameBannerConfig>& banner, const std::string& applicationId,
                      bool (*tried)(const std::string& key));

}  // namespace MenuPromptRules

}  // namespace game
