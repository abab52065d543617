#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/OneOfAKind.h"
#include "game/economy/DevelopmentBuild.h"

namespace game {

// The player's profile in the settings store: name, selected character, the gun of each
// character, the first-launch marker, auto-shoot and the wins counter. The values live in
// the store, so they read the same before this controller comes into being (the catalogue's
// first-launch set-up may run first). Every write is saved at once.
class StorageController : public engine::Component {
public:
    static inline engine::OneOfAKind<StorageController> instance;

    bool isDevelopmentBuild = kDevelopmentBuild;
    // The live controller's switch, or the build's when there is no controller.
    static bool IsDevelopmentBuild();

    static std::string PlayerName();  // "Player" while none is stored
    static void SetPlayerName(const std::string& name);
    static std::string SelectedPlayer();
    static void SetSelectedPlayer(const std::string& characterId);
    static bool IsFirstLaunch();
    static void SetIsFirstLaunch(bool firstLaunch);
    static bool AutoShootEnabled();
    static void SetAutoShootEnabled(int value);
    static std::string GetPlayerSelectedGun(const std::string& playerId);
    static void SetPlayerSelectedGun(const std::string& playerId, const std::string& gunId);
    static void IncreaseWinsCount();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace game
