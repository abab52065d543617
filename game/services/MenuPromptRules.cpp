/*
 * Decides on the prompts from the arguments alone; `tried` is the one outside lookup.
 */
#include "game/services/MenuPromptRules.h"

#include <cctype>

namespace game::MenuPromptRules {

bool ShouldAskRating(int launchCount, int period) {
    if (period == -1) return true;
    if (period <= 0) return false;
    // With a period of 3, starts 3 and 6 ask and 4 does not.
    return launchCount % period == 0;
}

std::string HasTriedKey(std::string_view gameId) {
    std::string clean;
    for (char c : gameId) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '.' || c == '_' || c == '-') clean += c;
        // Counts kept characters, so dropped ones do not use up the limit.
        if (clean.size() == 64) break;
    }
    return clean.empty() ? std::string() : "HasTried" + clean;
}

bool ShouldShowBanner(const std::optional<JsonNewGameBannerConfig>& banner, const std::string& applicationId,
                      bool (*tried)(const std::string& key)) {
    if (!banner || !banner->IsActive || banner->Id == applicationId) return false;
    const std::string key = HasTriedKey(banner->Id);
    // The empty test comes first, so `tried` never gets an empty key.
    return !key.empty() && !tried(key);
}

}  // namespace game::MenuPromptRules
