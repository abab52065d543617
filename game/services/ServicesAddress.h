#pragma once
#include <string>

#include "engine/core/AppLocal.h"

namespace game {

// Where this client reaches the game's web services (the configuration document, the
// leaderboard, the analytics collector): one base address, from the `--services` flag, else
// the settings-store key "ServicesUrl", else the embedded server's. Empty: no services, and
// everything that would use them stays quiet.
struct ServicesAddress {
    static constexpr const char* kSettingsKey = "ServicesUrl";

    std::string baseUrl;  // "https://host" or "http://127.0.0.1:PORT", no trailing '/'

    std::string ConfigUrl() const { return Join("/config.json"); }
    std::string LeaderboardUrl() const { return Join("/leaderboard"); }
    std::string AnalyticsUrl() const { return Join("/analytics"); }

    static ServicesAddress& Get() { return slot_.get(); }
    // Takes `url` when it passes the web address rule; false (nothing changed) otherwise.
    static bool Set(const std::string& url, std::string* why = nullptr);

private:
    std::string Join(const char* path) const { return baseUrl.empty() ? std::string() : baseUrl + path; }
    static inline engine::AppLocal<ServicesAddress> slot_;
};

}  // namespace game
