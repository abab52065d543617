#pragma once
#include <glm/glm.hpp>

#include "engine/core/AppLocal.h"
#include "game/enemies/BotController.h"

namespace engine {
class CharacterController;
}

namespace game {

// A zombie: the enemy controller that walks. On maps with a navigation mesh the agent
// carries it to its target; elsewhere it walks straight at the target with its simple
// character controller. Either way it turns to face what it hunts.
class InvZombie : public BotController {
public:
    static constexpr float kStraightSpeed = 4;  // m/s without the navigation mesh
    static constexpr float kTurnDegreesPerSecond = 360;

    engine::CharacterController* characterController = nullptr;
    bool useNavMesh = true;
    glm::vec3 moveDelta{0};  // the last move's velocity

    // Every zombie of this App, for the spawn cap and the report.
    static inline engine::AppLocal<std::vector<InvZombie*>> all;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void OnMasterClientSwitched() override;

private:
    void FaceTarget(float dt);
    void StandOnGround();
};

}  // namespace game
