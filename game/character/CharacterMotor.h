#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/Routine.h"
#include "game/character/CharacterSupplies.h"
#include "game/match/MatchPlayer.h"
#include "game/match/TeamID.h"

namespace engine {
class CharacterController;
class Collider;
}  // namespace engine
namespace net {
class NetworkView;
}
namespace game {

class MatchContext;
class CharacterBlobShadow;
class CharacterHealth;
class CharacterScoring;
class CharacterSync;
class JetPack;
class SeatState;

// The hub of a player character, on every client of the room, and its movement. On the
// owning client it turns the stick into walking, applies gravity, jumps and turns the body
// towards the aim point; every other client's copy is placed by the stream.
//
// The rest of the character is parts on the same object, found once in Awake (and added
// there when a bare object lacks them): CharacterHealth (hit points, armor, death,
// respawn; the damage target), CharacterScoring (kills, assists, deaths, points),
// CharacterSync (the stream and the late-joiner snapshots) and CharacterBlobShadow. A new
// feature of the character (weapons, the seat, chat) is a part of its own, not fields here.
// Files: life cycle (CharacterMotor.cpp), movement and pickups (CharacterMovement.cpp).
class CharacterMotor : public MatchPlayer {
public:
    // ---- tuning (template values) ----
    float gravity = 20;
    float SpeedValue = 6;
    float jumpSpeed = 11;
    float MAX_NEGATIVE_SPEED_VALUE = 30;
    static constexpr float kFallRespawnHeight = -150;
    static constexpr float kTurnDegreesPerSecond = 600;

    // ---- identity (team: MatchPlayer::team, from element 0 of the spawn data) ----
    uint8_t skinIndex = 0;        // element 1 of the spawn data
    glm::vec3 spawnPosition{0};   // where this character last came into the world

    // ---- movement ----
    glm::vec2 moveNormalDir{0};  // stick: x right, y forward, each -1..1
    float vertVelocity = 0;      // units/s, up positive
    float currentSpeed = 0;
    float timeInAir = 0;
    bool isJetFlying = false;
    glm::vec3 bufMoveDir{0};
    float prevVelocityX = 0, prevVelocityY = 0;
    glm::vec3 TargetAndLookPoint{0};
    bool isInRotatingState = false;
    float yAng = 0;  // spine twist: the owner's aim, or the copy's last received value
    engine::CharacterController* characterController = nullptr;
    JetPack* myJetPack = nullptr;

    // ---- what it carries and does with its hands (until the weapons have a part) ----
    CharacterSupplies supplies;
    uint8_t weaponIndex = 0;  // owner: the gun in hand, kept by the weapons for late joiners
    bool isNowShooting = false;
    float lastShootTime = 0;

    // ---- vehicle seat: a part of its own (SeatState; the vehicles fill it) ----
    bool isInCar() const;

    // ---- events (the weapons and the pickups answer them) ----
    engine::Event<CharacterMotor*, float> ShootStarted;  // owner: the fire button, with its strength
    engine::Event<CharacterMotor*> ShootStopped;         // released, dead, or the period ended
    engine::Event<engine::Collider&> PickupTouched;      // consume the pickup behind this trigger here
    engine::Event<CharacterMotor*> Jumped;               // owner: left the ground in a jump

    // ---- the parts ----
    CharacterHealth& health() const { return *health_; }
    CharacterScoring& scoring() const { return *scoring_; }
    CharacterSync& sync() const { return *sync_; }
    CharacterBlobShadow& shadow() const { return *shadow_; }
    SeatState& seat() const { return *seat_; }

    // ---- life cycle ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // A pickup the master handed to this character: the owner takes its effect, every client
    // hears it.
    void TakeGrantedPickup(engine::Collider& trigger);
    static bool IsPickupTag(const std::string& tag);

    net::NetworkView* view() const { return view_; }
    int32_t viewId() const override;
    int32_t ownerActor() const override;
    bool isMine() const;
    std::string playerName() const;  // the owner's nick name as the room knows it
    bool IsAlive() const override;

    // ---- what the match asks of our own character (forwarded to the parts) ----
    void HandleFrag(MatchPlayer* myEnemy) override;
    void HandleKillAssist() override;
    void HandleMyDeath() override;
    void OnRestartMatch() override;

    // ---- movement (owner) ----
    void Jump();
    bool CanJump() const { return IsGrounded(); }
    bool IsGrounded() const;
    // camMode 1 is the near third-person camera, which always turns the body.
    void SetTargetAndLookPoint(glm::vec3 point, int camMode);
    void RotateToTargetPoint(std::function<void()> actionOnRotationComplete = {});
    float HorizontalDeltaAngleToTarget() const;
    void RespawnAfterFall();
    void GoToSpawnPoint();
    void JumpOnPlatform(float speed) { vertVelocity = speed; }
    void MoveTo(glm::vec3 position);
    void MoveTo(glm::vec3 position, glm::quat rotation);
    uint8_t GetRunAnimIndex() const;
    uint8_t GetWeaponIndex() const { return weaponIndex; }
    void StartShoot(float strength);
    void StopShooting();

private:
    template <class Part>
    Part* FindOrAddPart();
    void OnMatchFinished();
    void MoveOwner(float dt);
    engine::Routine JumpRoutine();
    engine::Routine TurnRoutine();
    void PickUp(engine::Collider& trigger);
    bool WantsPickup(const std::string& tag) const;
    void ApplyPickup(const std::string& tag);  // owner

    net::NetworkView* view_ = nullptr;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
    // Parts of this same object: they go with it, so plain pointers found once are safe.
    CharacterHealth* health_ = nullptr;
    SeatState* seat_ = nullptr;
    CharacterScoring* scoring_ = nullptr;
    CharacterSync* sync_ = nullptr;
    CharacterBlobShadow* shadow_ = nullptr;
    engine::EventSubscriptions events_;
    bool registered_ = false;
    engine::RoutineId turnRoutine_ = 0;
    std::function<void()> turnDone_;  // what the turn under way runs when it is done
    bool hasAimPoint_ = false;  // no camera has named a point yet: nothing to turn to
};

}  // namespace game
