#pragma once
#include <optional>
#include <string>
#include <vector>

namespace game {

// The remote configuration document, as the operator writes it (JSON keys are the field
// names). A key that is missing or holds the wrong kind of value keeps its default.
struct JsonAppConfig {
    std::string Name;
    std::string Icon;
    std::string UrlAndroid;
    std::string UrlIOS;
    std::string Id;
    int v_and = 0;
    int v_ios = 0;
    int AdsPeriod = 0;
    double UadsAdmob_K = 0;
};

struct JsonNewGameBannerConfig {
    std::string Id;
    bool IsActive = false;
    std::string Image;
    std::string AndroidUrl;
    std::string iOSUrl;
    std::string gameTitle;
};

struct AppsData {
    bool isAdsActive = false;
    std::vector<JsonAppConfig> Apps;
    std::optional<game::JsonNewGameBannerConfig> JsonNewGameBannerConfig;
};

// Maps the document's text. False, with the reason, when it is not a JSON object; every
// field that is there and of the right kind is taken, the rest keep their defaults.
bool ParseAppsData(const std::string& text, AppsData& out, std::string& error);

}  // namespace game
