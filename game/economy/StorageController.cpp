/*
 * Reads and writes the player's profile straight through the App's settings store, one key per
 * value, and keeps no copy here. Getters pass the key's absent value as the fallback, so a missing
 * entry needs no separate branch. Setters write and then save before returning. The live instance
 * matters only to the development-build switch; the rest works without one.
 */
#include "game/economy/StorageController.h"

#include "engine/core/App.h"
#include "engine/store/SettingsStore.h"
#include "game/economy/ProfileKeys.h"

namespace game {

namespace {
engine::SettingsStore& Store() { return engine::App::Get().store(); }
}  // namespace

bool StorageController::IsDevelopmentBuild() {
    StorageController* live = instance.get();
    return live ? live->isDevelopmentBuild : kDevelopmentBuild;
}

std::string StorageController::PlayerName() {
    std::string name = Store().GetString(ProfileKeys::PlayerName.name, ProfileKeys::PlayerName.absent);
    // A name stored as empty counts as no name, so callers never get a blank one from the store.
    return name.empty() ? ProfileKeys::DefaultPlayerName : name;
}

void StorageController::SetPlayerName(const std::string& name) {
    Store().SetString(ProfileKeys::PlayerName.name, name);
    Store().Save();
}

std::string StorageController::SelectedPlayer() {
    return Store().GetString(ProfileKeys::SelectedPlayer.name, ProfileKeys::SelectedPlayer.absent);
}

void StorageController::SetSelectedPlayer(const std::string& characterId) {
    Store().SetString(ProfileKeys::SelectedPlayer.name, characterId);
    Store().Save();
}

bool StorageController::IsFirstLaunch() {
    // The stored number is the reverse of the answer: 0 reads as the first launch, and
    // SetIsFirstLaunch(false) writes 1.
    return Store().GetInt(ProfileKeys::IsFirstLaunch.name, ProfileKeys::IsFirstLaunch.absent) == 0;
}

void StorageController::SetIsFirstLaunch(bool firstLaunch) {
    Store().SetInt(ProfileKeys::IsFirstLaunch.name, firstLaunch ? 0 : 1);
    Store().Save();
}

bool StorageController::AutoShootEnabled() {
    // Only exactly 1 means on. The setter stores its int unchanged, so a stored 2 reads back as
    // off.
    return Store().GetInt(ProfileKeys::Autoshoot.name, ProfileKeys::Autoshoot.absent) == 1;
}

void StorageController::SetAutoShootEnabled(int value) {
    Store().SetInt(ProfileKeys::Autoshoot.name, value);
    Store().Save();
}

std::string StorageController::GetPlayerSelectedGun(const std::string& playerId) {
    return Store().GetString(ProfileKeys::GunKey(playerId), ProfileKeys::GunAbsent);
}

void StorageController::SetPlayerSelectedGun(const std::string& playerId, const std::string& gunId) {
    Store().SetString(ProfileKeys::GunKey(playerId), gunId);
    Store().Save();
}

void StorageController::IncreaseWinsCount() {
    const int wins = Store().GetInt(ProfileKeys::WinsCount.name, ProfileKeys::WinsCount.absent);
    Store().SetInt(ProfileKeys::WinsCount.name, wins + 1);
    Store().Save();
}

void StorageController::Awake() { instance.Claim(this); }

void StorageController::OnDestroy() { instance.Release(this); }

}  // namespace game
