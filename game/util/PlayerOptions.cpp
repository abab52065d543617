/*
 * Reads and writes the player's choices straight through the current App's settings store, with no
 * cached copy, so a setter's effect is seen by the next getter. Values are checked or clamped on
 * reading as well, because the store may hold something no setter here wrote. Display settings are
 * also passed on to the window.
 */
#include "game/util/PlayerOptions.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioCategory.h"
#include "engine/core/App.h"
#include "engine/scene/Display.h"
#include "engine/store/SettingsStore.h"
#include "game/util/Device.h"

namespace game {

namespace {
engine::SettingsStore& Store() { return engine::App::Get().store(); }
}  // namespace


float PlayerOptions::MouseSensitivity() {
    // Stored as a whole percentage: 125 reads as 1.25, while a stored 5 is raised to 0.2.
    return std::clamp(float(Store().GetInt(kMouseSensitivityKey, 100)) / 100.0f, 0.2f, 3.0f);
}
void PlayerOptions::SetMouseSensitivity(float factor) {
    // NaN would pass through the clamp and infinity would turn into a limit, so both leave the
    // stored value alone.
    if (!std::isfinite(factor)) return;
    Store().SetInt(kMouseSensitivityKey, int(std::lround(std::clamp(factor, 0.2f, 3.0f) * 100)));
}

bool PlayerOptions::InvertY() { return Store().GetInt(kInvertYKey, 0) == 1; }
void PlayerOptions::SetInvertY(bool on) { Store().SetInt(kInvertYKey, on ? 1 : 0); }

// The music is a category of the mixer: the window plays it at master × this.
float PlayerOptions::MusicVolume() { return engine::AudioMixer::CategoryVolume(Store(), engine::AudioCategory::Music); }
void PlayerOptions::SetMusicVolume(float volume01) {
    engine::AudioMixer::SetCategoryVolume(Store(), engine::AudioCategory::Music, volume01);
}

bool PlayerOptions::Fullscreen() { return Store().GetInt(kFullscreenKey, 0) == 1; }

glm::ivec2 PlayerOptions::WindowSize() {
    const glm::ivec2 size{Store().GetInt(kWindowWidthKey, 1280), Store().GetInt(kWindowHeightKey, 720)};
    // Width and height are judged together: 300 by 800 falls back to 1280 by 720, not to a mix of
    // the two.
    return size.x >= 320 && size.y >= 240 && size.x <= 16384 && size.y <= 16384 ? size : glm::ivec2(1280, 720);
}

void PlayerOptions::SetDisplay(bool fullscreen, glm::ivec2 windowSize) {
    Store().SetInt(kFullscreenKey, fullscreen ? 1 : 0);
    Store().SetInt(kWindowWidthKey, windowSize.x);
    Store().SetInt(kWindowHeightKey, windowSize.y);
    // ApplyDisplay reads the size back through WindowSize, so an out-of-range size is stored but
    // the default is requested.
    ApplyDisplay();
}

void PlayerOptions::ApplyDisplay() {
    engine::App& app = engine::App::Get();
    // With neither key stored the player never chose, and no request is made.
    if (!app.store().HasKey(kFullscreenKey) && !app.store().HasKey(kWindowWidthKey)) return;  // the window's own start
    engine::Display::Of(app).Request(Fullscreen(), WindowSize());
}

bool PlayerOptions::HasQualityLevel() { return Store().HasKey(kQualityKey); }

int PlayerOptions::QualityLevel() {
    if (HasQualityLevel()) return std::clamp(Store().GetInt(kQualityKey, 1), 0, 2);
    switch (Device::DevicePower()) {
        case DevicePower::Weak: return 0;
        case DevicePower::Standard: return 1;
        // Strong and Top share the highest level, as there are four power classes but three
        // levels.
        default: return 2;
    }
}
// Once stored, the choice wins over the device class in QualityLevel.
void PlayerOptions::SetQualityLevel(int level) { Store().SetInt(kQualityKey, std::clamp(level, 0, 2)); }

std::string PlayerOptions::Language() {
    const std::string code = Store().GetString(kLanguageKey, "");
    return code == "en" || code == "ru" ? code : "";
}
void PlayerOptions::SetLanguage(const std::string& code) {
    // Other codes, "" included, are ignored and keep the earlier choice.
    if (code == "en" || code == "ru") Store().SetString(kLanguageKey, code);
}

bool PlayerOptions::TouchControls() { return Store().GetInt(kTouchControlsKey, 0) == 1; }
void PlayerOptions::SetTouchControls(bool on) { Store().SetInt(kTouchControlsKey, on ? 1 : 0); }

}  // namespace game
