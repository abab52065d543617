#include "game/client/ClientParts.h"

void InstallClientParts(GameClient& client) {
    InstallMenuPart(client);
    InstallScreensPart(client);
    InstallCharacterPart(client);
    InstallKeysPart(client);
}
