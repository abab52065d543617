#include "game/enemies/InvZombie.h"

#include <algorithm>
#include <cmath>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/character/CharacterMotor.h"
#include "game/enemies/MapNavigation.h"
#include "game/match/ArenaScript.h"
#include "game/match/MatchContext.h"

namespace game {

void InvZombie::Awake() {
    BotController::Awake();
    all->push_back(this);
}

void InvZombie::OnDestroy() {
    std::erase(*all, this);
    BotController::OnDestroy();
}

void InvZombie::Start() {
    ArenaScript* arena = match_->arena();
    useNavMesh = arena ? arena->isNavMeshArena : true;
    // The mesh is built on the first client that needs one; a map whose mesh cannot be
    // built falls back to the straight walk.
    if (useNavMesh && isMine() && !MapNavigation::Ensure(app())) useNavMesh = false;
    if (useNavMesh) {
        if (characterController) characterController->SetEnabled(false);
    } else {
        if (agent) agent->SetEnabled(false);
        agent = nullptr;
        if (characterController) characterController->SetEnabled(true);
    }
    BotController::Start();
}

void InvZombie::OnMasterClientSwitched() {
    // The new master walks its inherited zombies on its own mesh, built now if need be.
    if (isMine() && useNavMesh && !MapNavigation::Ensure(app())) {
        useNavMesh = false;
        if (agent) agent->SetEnabled(false);
        agent = nullptr;
        if (characterController) characterController->SetEnabled(true);
    }
    BotController::OnMasterClientSwitched();
}

void InvZombie::Update() {
    BotController::Update();
    const float dt = float(app().time().deltaTime);
    CharacterMotor* target = targetPlayer.get();
    if (!target || IsDead() || !isMine()) return;
    if (!useNavMesh && !isAttacking && characterController) {
        glm::vec3 to = target->transform().position() - transform().position();
        to.y = 0;
        const float len = glm::length(to);
        const glm::vec3 dir = len > 1e-4f ? to / len : glm::vec3(0);
        moveDelta = dir * kStraightSpeed;
        moveDelta.y = -1;
        characterController->Move(moveDelta * dt);
    } else if (useNavMesh && agent) {
        moveDelta = agent->velocity();
        StandOnGround();
    }
    FaceTarget(dt);
}

void InvZombie::StandOnGround() {
    // The mesh runs a voxel above the floor: the feet go down to the map's surface under it.
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
    if (!physics) return;
    const glm::vec3 at = transform().position();
    if (auto hit = physics->Raycast(at + glm::vec3(0, 0.5f, 0), {0, -1, 0}, 1.0f, engine::LayerBit(0)))
        transform().SetPosition({at.x, hit->point.y, at.z});
}

void InvZombie::FaceTarget(float dt) {
    CharacterMotor* target = targetPlayer.get();
    // Walking: face the way it goes; close by or striking: face the target.
    glm::vec3 look = target->transform().position() - transform().position();
    const glm::vec3 v(moveDelta.x, 0, moveDelta.z);
    if (!isAttacking && glm::length(v) > 0.3f && glm::length(look) > attackDist * 1.5f) look = v;
    look.y = 0;
    if (glm::length(look) < 1e-4f) return;
    const float want = glm::degrees(std::atan2(look.x, look.z));
    const float have = transform().eulerAngles().y;
    float delta = std::fmod(want - have + 540.0f, 360.0f) - 180.0f;
    const float step = kTurnDegreesPerSecond * dt;
    delta = std::clamp(delta, -step, step);
    transform().SetEulerAngles({0, have + delta, 0});
}

}  // namespace game
