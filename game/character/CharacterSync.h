#pragma once
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "game/character/BufferRecord.h"
#include "game/character/StreamBuffer.h"
#include "net/client/StreamObserver.h"

namespace net {
class NetworkView;
struct PlayerInfo;
}  // namespace net
namespace game {

class MatchContext;
class CharacterMotor;

// The character's state stream, the placing of copies from it, and the one-off snapshot
// ("UpdStOnNew0/1/2") that brings a newly arrived player up to date with the character.
class CharacterSync : public engine::Component, public net::StreamObserver {
public:
    static constexpr double kSendSpacingSeconds = 0.14;  // at most about 7 samples a second

    StreamBuffer<BufferRecord> BufferedPositions;
    glm::vec3 receivedPlayerPos{0};
    float receivedPlayerRotY = 0;
    uint8_t runAnimIndex = 1;  // the copy's last received run animation
    double lastSendTime = -1e9;
    int index = -1;
    glm::quat q1{1, 0, 0, 0}, q2{1, 0, 0, 0};

    // A late joiner's copy: the gun in hand the owner's snapshot names (the weapons show it).
    engine::Event<uint8_t> SnapshotWeapon;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void StreamWrite(net::StreamWriter& stream) override;
    void StreamRead(net::StreamReader& stream, double serverTimestamp) override;
    void OnNewPlayerEnteredRoom(const net::PlayerInfo& newPlayer);

private:
    void RegisterCalls();
    void PlaceCopy();
    void ApplySnapshot(uint8_t hp, uint8_t armor, uint8_t frags, int16_t score, uint8_t weapon);

    CharacterMotor* motor_ = nullptr;  // the hub on this same object
    net::NetworkView* view_ = nullptr;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
    engine::EventSubscriptions events_;
};

}  // namespace game
