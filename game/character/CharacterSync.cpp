// The character's state stream, the placing of copies from it, and the one-off snapshot
// that brings a newly arrived player up to date with each character.
#include <algorithm>

#include "engine/core/App.h"
#include "game/character/CharacterHooks.h"
#include "game/character/CharacterMotor.h"
#include "game/character/CharacterStreamSample.h"
#include "game/character/CopyPlacement.h"
#include "game/match/GameController.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

using net::Sender;

void CharacterMotor::StreamWrite(net::StreamWriter& stream) {
    // The service may ask more often than the game wants to send; asked too soon, the
    // character writes nothing and no sample goes out.
    const double now = app().time().realtimeSinceStartup;
    if (now - lastSendTime < kSendSpacingSeconds) return;
    lastSendTime = now;
    CharacterStreamSample sample;
    sample.pos = transform().position();
    sample.eulerY = transform().eulerAngles().y;
    sample.runAnimIndex = GetRunAnimIndex();
    sample.spineY = yAng;
    sample.Write(stream);
}

void CharacterMotor::StreamRead(net::StreamReader& stream, double serverTimestamp) {
    CharacterStreamSample sample;
    if (!sample.Read(stream)) return;  // the view drops the sample with a line
    receivedPlayerPos = sample.pos;
    receivedPlayerRotY = sample.eulerY;
    runAnimIndex = sample.runAnimIndex;
    // Samples are timed by when the owner wrote them, so network delay and jitter do not
    // bend the path; the copy stays the display delay behind its owner.
    BufferedPositions.Add({sample.pos, serverTimestamp, sample.eulerY, sample.spineY});
}

void CharacterMotor::PlaceCopy() {
    if (transform().parent()) return;  // seated: the vehicle carries it
    const double renderTime = *GameController::serverTime - CopyPlacement::kDisplayDelaySeconds;
    const glm::vec3 euler = transform().eulerAngles();
    const auto pose = CopyPlacement::Place(BufferedPositions, renderTime, euler, index);
    if (!pose) return;
    q1 = engine::Transform::QuatFromEuler({euler.x, BufferedPositions[size_t(index)].eulerY, euler.z});
    q2 = pose->rot;
    transform().SetPositionAndRotation(pose->pos, pose->rot);
    yAng = pose->spineY;
}

void CharacterMotor::RegisterSyncCalls() {
    net::NetworkView& v = *view_;
    v.OnRpc("UpdStOnNew0", Sender::Owner,
            [this](uint8_t hp, uint8_t armor, uint8_t frags, int16_t score, uint8_t weapon) {
                ApplySnapshot(hp, armor, frags, score, weapon);
            });
    v.OnRpc("UpdStOnNew1", Sender::Owner,
            [this](uint8_t hp, uint8_t armor, uint8_t frags, int16_t score, uint8_t weapon, int32_t objectId,
                   glm::vec3 hitPoint) {
                ApplySnapshot(hp, armor, frags, score, weapon);
                if (auto& f = CharacterHooks::Get().updStateOnNew) f(*this, objectId, hitPoint);
            });
    v.OnRpc("UpdStOnNew2", Sender::Owner,
            [this](uint8_t hp, uint8_t armor, uint8_t frags, int16_t score, int32_t vehicleId, uint8_t passenger,
                   uint8_t weapon) {
                ApplySnapshot(hp, armor, frags, score, weapon);
                CharacterHooks& hooks = CharacterHooks::Get();
                if (hooks.seat && (passenger == 1 || vehicleId != -1)) hooks.seat(*this, vehicleId, passenger == 1);
                if (hp == 0 && hooks.deathAnimation) hooks.deathAnimation(*this, deathAnimIndex);
            });
}

void CharacterMotor::ApplySnapshot(uint8_t hp, uint8_t armor, uint8_t frags, int16_t score, uint8_t weapon) {
    playerInfo.hp = hp;
    playerInfo.armor = armor;
    playerInfo.score = score;
    fragsCount = frags;
    SelectWeapon(weapon);
}

void CharacterMotor::OnNewPlayerEnteredRoom(const net::PlayerInfo& newPlayer) {
    if (!view_ || !isMine() || newPlayer.actor == ownerActor()) return;
    const auto to = net::RpcRecipient::Player(newPlayer.actor);
    const int16_t score = int16_t(std::clamp(playerInfo.score, -32768, 32767));
    const uint8_t weapon = GetWeaponIndex();
    int32_t objectId = 0;
    glm::vec3 hitPoint{0};
    if (auto& selected = CharacterHooks::Get().selectedObject; selected && selected(*this, objectId, hitPoint)) {
        view_->Rpc("UpdStOnNew1", to, playerInfo.hp, playerInfo.armor, fragsCount, score, weapon, objectId, hitPoint);
    } else if (!isInCar) {
        view_->Rpc("UpdStOnNew0", to, playerInfo.hp, playerInfo.armor, fragsCount, score, weapon);
    } else {
        view_->Rpc("UpdStOnNew2", to, playerInfo.hp, playerInfo.armor, fragsCount, score, mySittingCarViewId,
                   uint8_t(sittingAsPassenger ? 1 : 0), weapon);
    }
}

}  // namespace game
