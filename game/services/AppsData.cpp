/*
 * Parses the text as JSON and copies the known keys into a fresh AppsData through the Take
 * overloads, where the type of the target field picks the check. The parse as a whole fails only
 * when the text is not a JSON object; a value of the wrong kind costs just its own field.
 */
#include "game/services/AppsData.h"

#include <nlohmann/json.hpp>

namespace game {

namespace {

using nlohmann::json;

void Take(const json& object, const char* key, std::string& field) {
    if (auto it = object.find(key); it != object.end() && it->is_string()) field = it->get<std::string>();
}
void Take(const json& object, const char* key, bool& field) {
    if (auto it = object.find(key); it != object.end() && it->is_boolean()) field = it->get<bool>();
}
void Take(const json& object, const char* key, int& field) {
    // Checked before narrowing: 3000000000 leaves the field as it was instead of wrapping. A value
    // written 3.0 counts as a float and is not taken.
    if (auto it = object.find(key); it != object.end() && it->is_number_integer()) {
        const auto v = it->get<int64_t>();
        if (v >= INT32_MIN && v <= INT32_MAX) field = static_cast<int>(v);
    }
}
void Take(const json& object, const char* key, double& field) {
    // Whole numbers pass too, so 2 is read as 2.0.
    if (auto it = object.find(key); it != object.end() && it->is_number()) field = it->get<double>();
}

}  // namespace

bool ParseAppsData(const std::string& text, AppsData& out, std::string& error) {
    // With exceptions off, bad text comes back as a discarded value.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Filled apart from `out`, so a failed parse leaves the caller's data alone and a good one
    // replaces all of it.
    AppsData data;
    Take(doc, "isAdsActive", data.isAdsActive);
    if (auto apps = doc.find("Apps"); apps != doc.end() && apps->is_array()) {
        for (const json& entry : *apps) {
            if (!entry.is_object()) continue;
            JsonAppConfig app;
            Take(entry, "Name", app.Name);
            Take(entry, "Icon", app.Icon);
            Take(entry, "UrlAndroid", app.UrlAndroid);
            Take(entry, "UrlIOS", app.UrlIOS);
            Take(entry, "Id", app.Id);
            Take(entry, "v_and", app.v_and);
            Take(entry, "v_ios", app.v_ios);
            Take(entry, "AdsPeriod", app.AdsPeriod);
            Take(entry, "UadsAdmob_K", app.UadsAdmob_K);
            data.Apps.push_back(std::move(app));
        }
    }
    // Without an object here the optional stays empty; an empty object gives a banner that is
    // present but inactive.
    if (auto banner = doc.find("JsonNewGameBannerConfig"); banner != doc.end() && banner->is_object()) {
        game::JsonNewGameBannerConfig b;
        Take(*banner, "Id", b.Id);
        Take(*banner, "IsActive", b.IsActive);
        Take(*banner, "Image", b.Image);
        Take(*banner, "AndroidUrl", b.AndroidUrl);
        Take(*banner, "iOSUrl", b.iOSUrl);
        Take(*banner, "gameTitle", b.gameTitle);
        data.JsonNewGameBannerConfig = std::move(b);
    }
    out = std::move(data);
    return true;
}

}  // namespace game
