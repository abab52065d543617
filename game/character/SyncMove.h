#pragma once
#include <array>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "net/client/StreamObserver.h"

namespace net {
class NetworkView;
}

namespace game {

// A self-contained motion stream for simple networked objects: the owner sends position
// and the chosen Euler angles at most every syncPeriod; other clients ease towards the
// last sample and stop when samples stop coming.
class SyncMove : public engine::Component, public net::StreamObserver {
public:
    bool syncRotX = true, syncRotY = true, syncRotZ = true;
    float SmoothingDelay = 5;
    float syncPeriod = 0.15f;
    double lastSendTime = -1e9;
    glm::vec3 correctPlayerPos{0};
    glm::quat correctPlayerRot{1, 0, 0, 0};
    glm::vec3 correctPlayerRotE{0};
    double lastActTime = 0;
    static constexpr double kStaleSeconds = 1.1;
    static constexpr double kRestingSendSeconds = 1.0;

    void Awake() override;
    void Start() override;
    void Update() override;

    void StreamWrite(net::StreamWriter& stream) override;
    void StreamRead(net::StreamReader& stream, double serverTimestamp) override;

private:
    net::NetworkView* view_ = nullptr;
    std::array<int32_t, 6> lastSent_{};
};

}  // namespace game
