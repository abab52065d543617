/*
 * Keeps bought flags as integers in the app's settings store, with Save writing to it at once.
 */
#include "game/economy/BoughtFlags.h"

#include "engine/core/App.h"
#include "engine/store/SettingsStore.h"
#include "game/economy/ProfileKeys.h"

namespace game {

namespace BoughtFlags {

bool IsSet(std::string_view id) {
    // Only a stored 1 means bought; a missing key reads as BoughtAbsent.
    return engine::App::Get().store().GetInt(ProfileKeys::BoughtKey(id), ProfileKeys::BoughtAbsent) == 1;
}

void Write(std::string_view id, bool bought) {
    engine::App::Get().store().SetInt(ProfileKeys::BoughtKey(id), bought ? 1 : 0);
}

void Save(std::string_view id, bool bought) {
    Write(id, bought);
    engine::App::Get().store().Save();
}

}  // namespace BoughtFlags

}  // namespace game
