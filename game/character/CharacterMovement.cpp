// Walking, gravity, jumping, turning, falling off the map, spawn-point moves and pickups.
// Movement runs only on the owning client; copies move from the stream.
#include <cmath>
#include <utility>

#include "engine/core/App.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"

#include "game/character/IArbitratedPickup.h"
#include "game/character/CharacterSync.h"
#include "game/character/JetPack.h"
#include "game/match/ArenaScript.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/match/MultiplayerController.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

constexpr int kJumpChecks = 10;        // a jump pressed up to 9 frames before landing still happens
constexpr float kBounceSpeed = 2;      // still rising this fast after landing: jump again
constexpr float kBounceAirSeconds = 0.2f;
constexpr float kLandingSpeed = -1;    // a slower downward speed keeps pushing onto the ground
constexpr float kTurnDoneDegrees = 1;
constexpr int kTPSnear = 1;            // the near third-person camera always turns the body
constexpr float kArmorPickup = 50;

float Yaw(const engine::Transform& t) { return t.eulerAngles().y; }

// Signed shortest turn from one yaw to another, in -180..180: a turn always ends.
float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

float YawTowards(glm::vec3 from, glm::vec3 to) {
    const glm::vec3 d = to - from;
    return glm::degrees(std::atan2(d.x, d.z));
}

}  // namespace

bool CharacterMotor::IsGrounded() const { return characterController && characterController->isGrounded(); }

void CharacterMotor::MoveOwner(float dt) {
    // A stick that starts moving turns the body towards the aim point first.
    if ((prevVelocityX == 0 && moveNormalDir.x != 0) || (prevVelocityY == 0 && moveNormalDir.y != 0))
        RotateToTargetPoint();
    prevVelocityX = moveNormalDir.x;
    prevVelocityY = moveNormalDir.y;

    if (vertVelocity > kBounceSpeed && timeInAir > kBounceAirSeconds) StartRoutine(JumpRoutine());

    if (IsGrounded()) {
        timeInAir = 0;
        if (vertVelocity < kLandingSpeed && !isJetFlying) vertVelocity = 0;
    } else {
        timeInAir += dt;
    }
    if (!isJetFlying) vertVelocity = std::max(vertVelocity - gravity * dt, -MAX_NEGATIVE_SPEED_VALUE);

    if (transform().position().y < kFallRespawnHeight) RespawnAfterFall();

    if (isInCar() || !characterController || !characterController->isActiveAndEnabled()) return;
    // Not normalised: half a stick walks at half speed. A dead character only falls.
    const glm::vec2 stick = IsAlive() ? moveNormalDir : glm::vec2(0);
    const glm::vec3 d = transform().rotation() * glm::vec3(stick.x, 0, stick.y);
    bufMoveDir = {d.x * currentSpeed, vertVelocity, d.z * currentSpeed};
    characterController->Move(bufMoveDir * dt);
}

void CharacterMotor::Jump() { StartRoutine(JumpRoutine()); }

engine::Routine CharacterMotor::JumpRoutine() {
    for (int i = 0; i < kJumpChecks; ++i) {
        if (IsGrounded()) {
            vertVelocity = jumpSpeed;
            Jumped.Invoke(this);
            co_return;
        }
        co_await engine::NextFrame();
    }
}

void CharacterMotor::SetTargetAndLookPoint(glm::vec3 point, int camMode) {
    TargetAndLookPoint = point;
    hasAimPoint_ = true;
    const bool moving = characterController && glm::length(characterController->velocity()) > 0;
    // A turn under way (before a shot or a throw) keeps its pace: the body does not snap.
    if (!isInRotatingState && (moving || camMode == kTPSnear || isNowShooting))
        transform().SetEulerAngles({0, YawTowards(transform().position(), point), 0});
}

void CharacterMotor::RotateToTargetPoint(std::function<void()> actionOnRotationComplete) {
    if (turnRoutine_ != 0) StopRoutine(turnRoutine_);
    // A new turn takes over the one under way, and with it the action that one waits to run
    // (a shot waiting for its turn still fires when a step of the stick turns the body anew).
    if (actionOnRotationComplete) turnDone_ = std::move(actionOnRotationComplete);
    else if (turnRoutine_ == 0) turnDone_ = nullptr;
    turnRoutine_ = 0;
    turnRoutine_ = StartRoutine(TurnRoutine());
}

engine::Routine CharacterMotor::TurnRoutine() {
    GameController* gc = match_->controller();
    if (gc && gc->cameraMode == CameraMode::FPS) {  // the first-person camera turns the body
        turnRoutine_ = 0;
        turnDone_ = nullptr;
        co_return;
    }
    if (hasAimPoint_) {
        const float target = YawTowards(transform().position(), TargetAndLookPoint);
        float delta = DeltaAngle(Yaw(transform()), target);
        while (std::abs(delta) > kTurnDoneDegrees) {
            const float step = std::min(std::abs(delta), kTurnDegreesPerSecond * float(app().time().deltaTime));
            const float yaw = Yaw(transform()) + (delta > 0 ? step : -step);
            transform().SetEulerAngles({0, yaw, 0});
            delta = DeltaAngle(yaw, target);
            isInRotatingState = true;
            co_await engine::NextFrame();
        }
    }
    isInRotatingState = false;
    turnRoutine_ = 0;
    if (std::function<void()> done = std::exchange(turnDone_, nullptr)) done();
}

float CharacterMotor::HorizontalDeltaAngleToTarget() const {
    return std::abs(DeltaAngle(Yaw(transform()), YawTowards(transform().position(), TargetAndLookPoint)));
}

uint8_t CharacterMotor::GetRunAnimIndex() const {
    if (!isMine()) return sync_->runAnimIndex;
    if (moveNormalDir.y > 0) return 2;
    if (moveNormalDir.y < 0) return 0;
    return moveNormalDir.x != 0 ? 2 : 1;
}

void CharacterMotor::MoveTo(glm::vec3 position) { transform().SetPosition(position); }

void CharacterMotor::MoveTo(glm::vec3 position, glm::quat rotation) {
    transform().SetPositionAndRotation(position, rotation);
}

void CharacterMotor::RespawnAfterFall() {
    ArenaScript* arena = match_->arena();
    if (engine::Transform* point = arena ? arena->GetRespawnPoint(team) : nullptr) MoveTo(point->position());
}

void CharacterMotor::GoToSpawnPoint() {
    if (!isMine()) return;
    ArenaScript* arena = match_->arena();
    if (!arena) return;
    engine::Transform* point =
        SpawnsAtTeamPoints(match_->mode()) ? arena->GetRespawnPoint(team) : arena->GetRandomRespawnPoint();
    if (point) MoveTo(point->position(), point->rotation());
}

void CharacterMotor::OnTriggerEnter(engine::Collider& other) {
    if (IsAlive()) PickUp(other);
}

// The effects run on the owning client only; the pickup is consumed on every client that
// sees the character touch it, so it disappears everywhere. A pickup the room hands out once
// is asked for instead, and taken when the master says so (TakeGrantedPickup). The vehicles'
// sensors and the flag cases are theirs to answer once they come.
void CharacterMotor::PickUp(engine::Collider& trigger) {
    const std::string& tag = trigger.gameObject().tag();
    if (tag == "JPFuel") {
        if (isMine() && myJetPack) myJetPack->AddFuel(10);
        return;
    }
    if (!IsPickupTag(tag)) return;
    if (auto* arbitrated = trigger.gameObject().GetComponent<IArbitratedPickup>()) {
        if (isMine() && WantsPickup(tag)) arbitrated->RequestTake(*this);
        return;
    }
    if (isMine() && !WantsPickup(tag)) return;  // full: the pickup stays
    if (isMine()) ApplyPickup(tag);
    PickupTouched.Invoke(trigger);
}

bool CharacterMotor::IsPickupTag(const std::string& tag) {
    return tag == "Armor" || tag == "LootGun" || tag == "Meds" || tag == "MissilesLoot" || tag == "GunBullets" ||
           tag == "GrenadesLoot";
}

bool CharacterMotor::WantsPickup(const std::string& tag) const {
    if (tag != "Armor") return true;
    const PlayerInfo& playerInfo = health_->playerInfo;
    return playerInfo.armor < playerInfo.MaxArmor;
}

void CharacterMotor::ApplyPickup(const std::string& tag) {
    if (tag == "Armor") {
        const PlayerInfo& playerInfo = health_->playerInfo;
        const uint8_t armor = uint8_t(std::min<float>(playerInfo.armor + kArmorPickup, playerInfo.MaxArmor));
        if (view_) view_->Rpc("UpdateHP_R", net::RpcTarget::All, playerInfo.hp, armor);
    } else if (tag == "Meds") {
        ++supplies.medicine;
    } else if (tag == "MissilesLoot") {
        supplies.missiles += 5;
    } else if (tag == "GunBullets") {
        supplies.bullets += 30;
    } else if (tag == "GrenadesLoot") {
        supplies.grenades += 3;
    }
}

void CharacterMotor::TakeGrantedPickup(engine::Collider& trigger) {
    if (isMine()) ApplyPickup(trigger.gameObject().tag());
    PickupTouched.Invoke(trigger);
}

}  // namespace game
