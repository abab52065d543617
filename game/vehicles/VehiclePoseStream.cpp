#include "game/vehicles/VehiclePoseStream.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/character/SmoothMove.h"
#include "net/client/NetworkView.h"

namespace game {

void VehiclePoseStream::Awake() {
    smooth_ = GetComponent<SmoothMove>();
    if (auto* view = GetComponent<net::NetworkView>()) view->Observe(this);
}

void VehiclePoseStream::LateUpdate() {
    const float dt = float(app().time().deltaTime);
    const glm::vec3 pos = transform().position();
    if (havePos_ && dt > 1e-5f) {
        // A light smoothing: copies move in steps of their frames, owners in physics steps.
        const glm::vec3 now = (pos - lastPos_) / dt;
        velocity = glm::mix(velocity, now, 0.5f);
    }
    lastPos_ = pos;
    havePos_ = true;
}

// A standing vehicle says where it is once a second. When it comes to rest it says so twice
// more at the moving rate, so the copies' last two samples agree and nothing carries them
// on past it; the moment it moves again it writes at once.
void VehiclePoseStream::StreamWrite(net::StreamWriter& stream) {
    const double now = app().time().time;
    const float speed = glm::length(velocity);
    const CarStreamSample sample =
        CarStreamSample::Pack(transform().position(), transform().rotation(), 0, speed * speed);
    const bool still = lastSent_ && sample.x == lastSent_->x && sample.y == lastSent_->y && sample.z == lastSent_->z &&
                       sample.rotX == lastSent_->rotX && sample.rotY == lastSent_->rotY && sample.rotZ == lastSent_->rotZ;
    const bool parked = stillRepeats_ >= kRestRepeats;
    if (still) {
        if (now - lastSendTime_ < (parked ? kParkedSpacingSeconds : kSendSpacingSeconds)) return;
        if (!parked) ++stillRepeats_;
    } else {
        if (!parked && now - lastSendTime_ < kSendSpacingSeconds) return;
        stillRepeats_ = 0;
    }
    lastSendTime_ = now;
    lastSent_ = sample;
    sample.Write(stream);
}

void VehiclePoseStream::StreamRead(net::StreamReader& stream, double serverTimestamp) {
    CarStreamSample sample;
    if (!CarStreamSample::Read(stream, sample)) return;  // the view reports the bad sample
    lastRot_ = sample.RotationNear(lastRot_);
    if (SmoothMove* smooth = smooth_.get()) smooth->AddStreamPack(sample.position(), lastRot_, serverTimestamp);
}

}  // namespace game
