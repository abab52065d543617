#pragma once
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/vehicles/CarStreamSample.h"
#include "net/client/StreamObserver.h"

namespace game {
class SmoothMove;

// The pose stream of the vehicles that fly or walk (helicopter, plane, horse): where the
// vehicle is owned it writes the car's compact sample (CarStreamSample) ten times a second
// while it moves and once a second while it stands; every other copy feeds the samples to
// its SmoothMove. On every client it also measures how fast its object moves, for the
// sounds, the horse's walk and the report.
class VehiclePoseStream : public engine::Component, public net::StreamObserver {
public:
    static constexpr double kSendSpacingSeconds = 0.08;
    static constexpr int kRestRepeats = 2;
    static constexpr double kParkedSpacingSeconds = 1;

    glm::vec3 velocity{0};  // m/s, measured from the object's own movement

    void Awake() override;
    void LateUpdate() override;

    void StreamWrite(net::StreamWriter& stream) override;
    void StreamRead(net::StreamReader& stream, double serverTimestamp) override;

private:
    engine::Ref<SmoothMove> smooth_;
    std::optional<CarStreamSample> lastSent_;
    double lastSendTime_ = -1e9;
    int stillRepeats_ = kRestRepeats;
    glm::quat lastRot_{1, 0, 0, 0};
    glm::vec3 lastPos_{0};
    bool havePos_ = false;
};

}  // namespace game
