/*
 * Holds the current quality level and shadow switch per App and announces changes through events.
 * Each level change goes through SetQualityLevel, which clamps, stores and then notifies. The
 * shadow choice lives twice: in the settings store, and in shadowsEnabled, which RealShadows
 * reads.
 */
#include "game/util/GameSettings.h"

#include <algorithm>

#include "engine/store/SettingsStore.h"
#include "game/util/Device.h"
#include "game/util/PlayerOptions.h"

namespace game {

namespace {

struct Quality {
    int level = GameSettings::kStartQualityLevel;
};
engine::AppLocal<Quality> quality;

}  // namespace

int GameSettings::GetQualityLevel() { return quality->level; }

// A level of 7 becomes 2 and -1 becomes 0. Listeners are told even when the level did not change.
void GameSettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
    level = std::clamp(level, int(QualityLevel::Fastest), int(QualityLevel::Simplex));
    quality->level = level;
    QualityLevelChanged->Invoke(level, applyExpensiveChanges);
}

bool GameSettings::RealShadows() {
    const ::game::DevicePower power = Device::DevicePower();
    const bool strong = power == ::game::DevicePower::Strong || power == ::game::DevicePower::Top;
    return *shadowsEnabled && GetQualityLevel() == int(QualityLevel::Simplex) && strong;
}

bool GameSettings::ShadowsEnabled() { return engine::App::Get().store().GetInt(kShadowsKey, 0) == 1; }

void GameSettings::SetShadowsEnabled(bool on) { engine::App::Get().store().SetInt(kShadowsKey, on ? 1 : 0); }

// The flag and the level are both set before ShadowsToggled fires, so listeners that ask
// RealShadows get the new answer.
void GameSettings::OnShadowsToggle(bool isOn) {
    SetShadowsEnabled(isOn);
    *shadowsEnabled = isOn;
    SetQualityLevel(int(isOn ? QualityLevel::Simplex : QualityLevel::Fast), true);
    ShadowsToggled->Invoke(isOn);
}

// Later steps override earlier ones, and each step taken raises its own QualityLevelChanged.
void GameSettings::UpdateQualityLevel() {
    if (Device::IsWeakDevice()) SetQualityLevel(int(QualityLevel::Fastest), true);
    *shadowsEnabled = ShadowsEnabled();
    if (*shadowsEnabled) SetQualityLevel(int(QualityLevel::Simplex), true);
    // A level the player chose on the settings screen comes last.
    if (PlayerOptions::HasQualityLevel()) SetQualityLevel(PlayerOptions::QualityLevel(), true);
}

}  // namespace game
