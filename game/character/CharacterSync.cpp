#include "game/character/CharacterSync.h"


#include <algorithm>

#include "engine/core/App.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/character/CharacterScoring.h"
#include "game/character/CharacterStreamSample.h"
#include "game/character/CopyPlacement.h"
#include "game/character/SeatState.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

using net::Sender;

void CharacterSync::Awake() {
    match_ = &MatchContext::Of(app());
    motor_ = GetComponent<CharacterMotor>();
    view_ = GetComponentInParent<net::NetworkView>();
    if (view_) {
        view_->Observe(this);
        RegisterCalls();
    }
    if (net::NetSession* s = match_->network())
        events_.Add(s->PlayerEntered, [this](const net::PlayerInfo& p) { OnNewPlayerEnteredRoom(p); });
}

void CharacterSync::OnDestroy() { events_.Clear(); }

void CharacterSync::LateUpdate() {
    if (motor_->isMine()) return;
    PlaceCopy();
}

void CharacterSync::StreamWrite(net::StreamWriter& stream) {
    // The service may ask more often than the game wants to send; asked too soon, the
    // character writes nothing and no sample goes out.
    const double now = app().time().realtimeSinceStartup;
    if (now - lastSendTime < kSendSpacingSeconds) return;
    lastSendTime = now;
    CharacterStreamSample sample;
    sample.pos = transform().position();
    sample.eulerY = transform().eulerAngles().y;
    sample.runAnimIndex = motor_->GetRunAnimIndex();
    sample.spineY = motor_->yAng;
    sample.Write(stream);
}

void CharacterSync::StreamRead(net::StreamReader& stream, double serverTimestamp) {
    CharacterStreamSample sample;
    if (!sample.Read(stream)) return;  // the view drops the sample with a line
    receivedPlayerPos = sample.pos;
    receivedPlayerRotY = sample.eulerY;
    runAnimIndex = sample.runAnimIndex;
    // Samples are timed by when the owner wrote them, so network delay and jitter do not
    // bend the path; the copy stays the display delay behind its owner.
    BufferedPositions.Add({sample.pos, serverTimestamp, sample.eulerY, sample.spineY});
}

void CharacterSync::PlaceCopy() {
    if (transform().parent()) return;  // seated: the vehicle carries it
    const double renderTime = *GameController::serverTime - CopyPlacement::kDisplayDelaySeconds;
    const glm::vec3 euler = transform().eulerAngles();
    const auto pose = CopyPlacement::Place(BufferedPositions, renderTime, euler, index);
    if (!pose) return;
    q1 = engine::Transform::QuatFromEuler({euler.x, BufferedPositions[size_t(index)].eulerY, euler.z});
    q2 = pose->rot;
    transform().SetPositionAndRotation(pose->pos, pose->rot);
    motor_->yAng = pose->spineY;
}

void CharacterSync::RegisterCalls() {
    net::NetworkView& v = *view_;
    v.OnRpc("UpdStOnNew0", Sender::Owner,
            [this](uint8_t hp, uint8_t armor, uint8_t frags, int16_t score, uint8_t weapon) {
                ApplySnapshot(hp, armor, frags, score, weapon);
            });
    v.OnRpc("UpdStOnNew1", Sender::Owner,
            [this](uint8_t hp, uint8_t armor, uint8_t frags, int16_t score, uint8_t weapon, int32_t /*objectId*/,
                   glm::vec3 /*hitPoint*/) {
                // The object the character holds is the sandbox's to restore, once it comes.
                ApplySnapshot(hp, armor, frags, score, weapon);
            });
    v.OnRpc("UpdStOnNew2", Sender::Owner,
            [this](uint8_t hp, uint8_t armor, uint8_t frags, int16_t score, int32_t vehicleId, uint8_t passenger,
                   uint8_t weapon) {
                ApplySnapshot(hp, armor, frags, score, weapon);
                // The seat it names is the vehicles' to take.
                if (vehicleId != -1 || passenger == 1) motor_->seat().SeatedOnArrival.Invoke(vehicleId, passenger == 1);
            });
}

// The weapon in hand it names is the weapons' to show (SnapshotWeapon).
void CharacterSync::ApplySnapshot(uint8_t hp, uint8_t armor, uint8_t frags, int16_t score, uint8_t weapon) {
    SnapshotWeapon.Invoke(weapon);
    CharacterHealth& health = motor_->health();
    health.playerInfo.hp = hp;
    health.playerInfo.armor = armor;
    motor_->scoring().score = score;
    motor_->scoring().fragsCount = frags;
}

void CharacterSync::OnNewPlayerEnteredRoom(const net::PlayerInfo& newPlayer) {
    if (!view_ || !motor_->isMine() || newPlayer.actor == motor_->ownerActor()) return;
    const auto to = net::RpcRecipient::Player(newPlayer.actor);
    const PlayerInfo& playerInfo = motor_->health().playerInfo;
    const uint8_t fragsCount = motor_->scoring().fragsCount;
    const int16_t score = int16_t(std::clamp(motor_->scoring().score, -32768, 32767));
    const uint8_t weapon = motor_->GetWeaponIndex();
    // A held sandbox object ("UpdStOnNew1") comes with the sandbox.
    if (!motor_->isInCar()) {
        view_->Rpc("UpdStOnNew0", to, playerInfo.hp, playerInfo.armor, fragsCount, score, weapon);
    } else {
        view_->Rpc("UpdStOnNew2", to, playerInfo.hp, playerInfo.armor, fragsCount, score, motor_->seat().mySittingCarViewId,
                   uint8_t(motor_->seat().sittingAsPassenger ? 1 : 0), weapon);
    }
}

}  // namespace game
