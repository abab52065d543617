/*
 * Runs the installer of each part once on a newly made client, in a fixed order; the order matters
 * where one part builds on what another has registered, as the weapon sounds do with the weapons.
 */
#include "game/client/ClientParts.h"

namespace game {

void InstallClientParts(GameClient& client) {
    InstallMenuPart(client);
    InstallScreensPart(client);
    InstallCharacterPart(client);
    InstallAnimPart(client);
    InstallInterfaceSounds(client);
    InstallVehiclePart(client);
    InstallWeaponsPart(client);
    InstallWeaponSounds(client);  // after the weapons' effect templates exist
    InstallHudPart(client);
    InstallKeysPart(client);
    InstallEnemiesPart(client);
    InstallServicesPart(client);
    InstallShopPart(client);
    InstallSettingsPart(client);
    InstallSandboxPart(client);
    InstallChatPart(client);
    InstallHazardsPart(client);
    InstallModesPart(client);
}

}  // namespace game
