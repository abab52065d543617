/*
 * Keeps the player's experience in a cache backed by the settings store and derives levels from a
 * table of thresholds. Changes made through AddExp end in SetPlayerExp, which updates the cache,
 * saves, then tells the listeners.
 */
#include "game/economy/StatisticsManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/App.h"
#include "engine/store/SettingsStore.h"
#include "game/economy/ProfileKeys.h"
#include "game/economy/StorageController.h"

namespace game {

// Pins two table entries, so a change that shifts them stops the build.
static_assert(StatisticsManager::PlayerExpLevels[49] == 1470);
static_assert(StatisticsManager::PlayerExpLevels[499] == 104610);

namespace {
// What a development build grants each time the manager starts.
constexpr int kDevelopmentStartExp = 5;
}  // namespace

int StatisticsManager::PlayerExp() {
    CachedExp& cache = playerExp.get();
    if (cache.value < 0) {
        cache.value = engine::App::Get().store().GetInt(ProfileKeys::PlayerExp.name, ProfileKeys::PlayerExp.absent);
        cache.value = std::max(cache.value, 0);  // a negative stored value would read as "not loaded"
    }
    return cache.value;
}

void StatisticsManager::SetPlayerExp(int exp) {
    exp = std::max(exp, 0);
    // Must be read before the cache changes, or no rise would be seen.
    const int oldLevel = PlayerLevel();
    playerExp->value = exp;
    engine::SettingsStore& store = engine::App::Get().store();
    store.SetInt(ProfileKeys::PlayerExp.name, exp);
    store.Save();
    ExpChanged->Invoke(exp);
    const int newLevel = LevelForExp(exp);
    // A jump over several levels sends one event with the final level; a drop sends none.
    if (newLevel > oldLevel) LevelRaised->Invoke(newLevel);
}

int StatisticsManager::PlayerLevel() { return LevelForExp(PlayerExp()); }

int StatisticsManager::CurrentLevelMaxExp() { return PlayerExpLevels[PlayerLevel()]; }

float StatisticsManager::CurrentLvlExpRatio() { return LvlExpRatioForExp(PlayerExp()); }

void StatisticsManager::AddExp(int val) {
    // Widened so that a huge reward saturates instead of wrapping.
    const long long sum = (long long)PlayerExp() + val;
    SetPlayerExp(int(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max())));
}

int StatisticsManager::LevelForExp(int exp) {
    // Finds the first threshold strictly above exp, so reaching one completes its level: 1470 is
    // past level 49, 1469 is not. The table must stay sorted.
    auto above = std::upper_bound(PlayerExpLevels.begin(), PlayerExpLevels.end(), exp);
    // From 104610 on, the level stays at the last index, which keeps table lookups in bounds.
    if (above == PlayerExpLevels.end()) return kLevelCount - 1;
    return int(above - PlayerExpLevels.begin());
}

float StatisticsManager::LvlExpRatioForExp(int exp) {
    const int level = LevelForExp(exp);
    const float low = level == 0 ? 0.0f : float(PlayerExpLevels[level - 1]);
    const float high = float(PlayerExpLevels[level]);
    // At the last level exp can pass `high`; the clamp keeps the bar full.
    return std::clamp((float(exp) - low) / (high - low), 0.0f, 1.0f);
}

void StatisticsManager::Awake() { instance.Claim(this); }

void StatisticsManager::Start() {
    // AddExp already sends ExpChanged, so a development build sends it twice here.
    if (StorageController::IsDevelopmentBuild()) AddExp(kDevelopmentStartExp);
    // Widgets that subscribed before the manager started show the current value.
    ExpChanged->Invoke(PlayerExp());
}

void StatisticsManager::OnDestroy() { instance.Release(this); }

}  // namespace game
