/*
 * Waits for our player to be created, then enables the third-person camera on the same object, if
 * there is one.
 */
#include "game/cameras/SpawnCameraSwitch.h"

#include "game/cameras/TPSCamera.h"
#include "game/match/GameController.h"

namespace game {

void SpawnCameraSwitch::Awake() {
    events_.Add(*GameController::OurPlayerCreated, [this](const PlayerRef&) {
        if (TPSCamera* tps = GetComponent<TPSCamera>()) tps->Enable();
    });
}

void SpawnCameraSwitch::OnDestroy() { events_.Clear(); }

}  // namespace game
