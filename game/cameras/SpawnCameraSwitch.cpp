#include "game/cameras/SpawnCameraSwitch.h"

#include "game/cameras/TPSCamera.h"
#include "game/match/GameController.h"

namespace game {

void SpawnCameraSwitch::Awake() {
    subscription_ = GameController::OurPlayerCreated->Subscribe([this](const PlayerRef&) {
        if (TPSCamera* tps = GetComponent<TPSCamera>()) tps->Enable();
    });
}

void SpawnCameraSwitch::OnDestroy() { GameController::OurPlayerCreated->Unsubscribe(subscription_); }

}  // namespace game
