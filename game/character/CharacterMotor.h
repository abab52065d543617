#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/character/BufferRecord.h"
#include "game/character/CharacterSupplies.h"
#include "game/character/Damager.h"
#include "game/character/IDestroyable.h"
#include "game/character/MyKiller.h"
#include "game/character/PlayerInfo.h"
#include "game/character/StreamBuffer.h"
#include "game/match/MatchPlayer.h"
#include "game/match/TeamID.h"
#include "net/client/StreamObserver.h"

namespace engine {
class CharacterController;
class Collider;
class GameObject;
}  // namespace engine
namespace net {
class NetworkView;
struct PlayerInfo;
}  // namespace net
namespace game {

class DamageReceiver;
class JetPack;

// The hub of a player character, on every client of the room. On the owning client it
// turns the stick into walking, applies gravity, jumps, turns the body towards the aim
// point and is the single writer of the character's hit points, armor and counters; every
// other client shows a copy that follows the owner's stream 0.2 s in the past.
//
// The work is split by concern over several files: life cycle (CharacterMotor.cpp),
// movement and pickups (CharacterMovement.cpp), the blob shadow (CharacterBlobShadow.cpp),
// health, death and respawn (CharacterHealth.cpp), the stream and the late-joiner
// snapshots (CharacterSync.cpp), and the scoring counters (ScoringCounters.cpp).
class CharacterMotor : public MatchPlayer, public IDestroyable, public net::StreamObserver {
public:
    // ---- tuning (template values) ----
    float gravity = 20;
    float SpeedValue = 6;
    float jumpSpeed = 11;
    float MAX_NEGATIVE_SPEED_VALUE = 30;
    static constexpr float kFallRespawnHeight = -150;
    static constexpr double kSendSpacingSeconds = 0.14;  // at most about 7 samples a second
    static constexpr double kMedicineCooldownSeconds = 2;
    static constexpr int kMedicineHeal = 50;
    static constexpr int kDeathAnimCounts = 3;
    static constexpr float kTurnDegreesPerSecond = 600;

    // ---- identity ----
    // team: MatchPlayer::team, from element 0 of the spawn data when first read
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
    engine::CharacterController* characterController = nullptr;
    JetPack* myJetPack = nullptr;

    // ---- health and scoring ----
    PlayerInfo playerInfo;
    uint8_t fragsCount = 0;
    std::vector<Damager> damagers;   // owner: who hurt this character since its respawn
    std::vector<MyKiller> myKillers;  // owner: who killed it, how often
    engine::Ref<CharacterMotor> LastKiller;
    uint8_t deathAnimIndex = 0;
    double lastMedicineTime = -1e9;
    CharacterSupplies supplies;
    bool isNowShooting = false;
    float lastShootTime = 0;

    // ---- vehicle seat (the seats come with the vehicles) ----
    bool isInCar = false;
    bool sittingAsPassenger = false;
    int32_t mySittingCarViewId = -1;

    // ---- stream and interpolation ----
    StreamBuffer<BufferRecord> BufferedPositions;
    glm::vec3 receivedPlayerPos{0};
    float receivedPlayerRotY = 0;
    float yAng = 0;  // spine twist: the owner's aim, or the copy's last received value
    double lastSendTime = -1e9;
    int index = -1;
    glm::quat q1{1, 0, 0, 0}, q2{1, 0, 0, 0};
    uint8_t runAnimIndex = 1;

    // ---- blob shadow ----
    engine::Ref<engine::GameObject> shadowPlane;
    uint32_t shadowPlaneLayers = 0xFFFFFFFFu;
    glm::vec3 viewPos{0};
    static constexpr float kShadowFarthest = 26;

    // ---- events ----
    engine::Event<CharacterMotor*> PlayerCrashed;    // death
    engine::Event<CharacterMotor*> PlayerRespawned;
    engine::Event<CharacterMotor*, int32_t> DamagedBySomeone;  // owner: each hit, with the attacker
    engine::Event<> KillAssist;
    engine::Event<CharacterMotor*> Revenge;
    static inline engine::AppLocal<engine::Event<CharacterMotor*>> PropsUpdated;

    // ---- life cycle ----
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    net::NetworkView* view() const { return view_; }
    int32_t viewId() const override;
    int32_t ownerActor() const override;
    bool isMine() const;
    std::string playerName() const;  // the owner's nick name as the room knows it
    float HP() const { return float(playerInfo.hp); }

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
    uint8_t GetRunAnimIndex() const;
    void SelectNextWeapon(int sign);
    void SelectWeapon(uint8_t weaponId);
    uint8_t GetWeaponIndex() const { return 0; }  // no weapons yet: every snapshot says 0
    void StartShoot(float strength);
    void StopShooting();
    void EnableShadow(bool enable);

    // ---- health (Part of the damage contract) ----
    void ApplyDamage(float val, int32_t fromWhom) override;  // on the attacker's client
    void ApplyHeal(float val) override;                      // owner
    void ApplyMedicine();                                    // owner, medicine button
    void UpdateHP(uint8_t newHP);
    void UpdateArmor(uint8_t newVal);
    bool IsAlive() const override { return playerInfo.IsAlive(); }
    bool IsDestructed() const { return playerInfo.IsAlive(); }
    void Respawn();  // owner
    void OnDie();
    void OnMatchFinished();
    // The root hit receiver: healing on respawn goes through it as a heal would.
    DamageReceiver* rootReceiver() const;

    // ---- scoring (owner; ScoringCounters.cpp) ----
    void HandleFrag(MatchPlayer* myEnemy) override;
    void HandleKillAssist() override;
    void HandleMyDeath() override;
    void OnRestartMatch() override;
    void AddScore(int points);
    void ResetFragsCount();
    void SyncProps();  // "SynsPropsR" to the others

    // ---- stream ----
    void StreamWrite(net::StreamWriter& stream) override;
    void StreamRead(net::StreamReader& stream, double serverTimestamp) override;
    void OnNewPlayerEnteredRoom(const net::PlayerInfo& newPlayer);

private:
    void RegisterHealthCalls();
    void RegisterSyncCalls();
    void RegisterScoringCalls();
    void OnDamageRpc(int16_t dmg, int32_t fromWhom);
    bool DamageSenderAllowed(int16_t dmg, int32_t fromWhom, std::string& whyNot) const;
    void OnDeathRpc(uint8_t hp, uint8_t armor, int32_t killer, int32_t assistant, uint8_t anim);
    void OnRespawnRpc();
    void ApplySnapshot(uint8_t hp, uint8_t armor, uint8_t frags, int16_t score, uint8_t weapon);
    void MoveOwner(float dt);
    void PlaceCopy();
    void UpdateBlobShadow();
    void MoveTo(glm::vec3 position);
    void MoveTo(glm::vec3 position, glm::quat rotation);
    engine::Routine JumpRoutine();
    engine::Routine TurnRoutine(std::function<void()> done);
    void PickUp(engine::Collider& trigger);
    void SendHealth();

    net::NetworkView* view_ = nullptr;
    bool registered_ = false;
    uint64_t matchFinishedSub_ = 0;
    uint64_t playerEnteredSub_ = 0;
    uint64_t shadowsSub_ = 0;
    engine::RoutineId turnRoutine_ = 0;
    bool hasAimPoint_ = false;  // no camera has named a point yet: nothing to turn to
};

}  // namespace game
