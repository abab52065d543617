#include "game/character/SyncMove.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "game/character/StreamPacking.h"
#include "net/client/NetworkView.h"

namespace game {

void SyncMove::Awake() {
    view_ = GetComponentInParent<net::NetworkView>();
    correctPlayerPos = transform().position();
    correctPlayerRot = transform().rotation();
    correctPlayerRotE = transform().eulerAngles();
    lastActTime = app().time().timeSinceLevelLoad;
}

void SyncMove::Start() {
    // The view only streams what it was told to observe; by now every component has woken.
    if (!view_ || view_->observedCount() == 0)
        app().log().Warning(fmt::format("SyncMove on {} is not observed by its network view: its stream is not used",
                                        gameObject().name()));
}

void SyncMove::StreamWrite(net::StreamWriter& stream) {
    const double now = app().time().realtimeSinceStartup;
    if (now - lastSendTime < syncPeriod) return;
    lastSendTime = now;
    const glm::vec3 p = transform().position();
    const glm::vec3 e = transform().eulerAngles();
    stream.WriteI16(StreamPacking::PackPosition(p.x));
    stream.WriteI16(StreamPacking::PackPosition(p.y));
    stream.WriteI16(StreamPacking::PackPosition(p.z));
    if (syncRotX) stream.WriteU8(StreamPacking::PackAngle(e.x));
    if (syncRotY) stream.WriteU8(StreamPacking::PackAngle(e.y));
    if (syncRotZ) stream.WriteU8(StreamPacking::PackAngle(e.z));
}

void SyncMove::StreamRead(net::StreamReader& stream, double) {
    int16_t x = 0, y = 0, z = 0;
    uint8_t ax = 0, ay = 0, az = 0;
    stream.ReadI16(x, "position x");
    stream.ReadI16(y, "position y");
    stream.ReadI16(z, "position z");
    if (syncRotX) stream.ReadU8(ax, "angle x");
    if (syncRotY) stream.ReadU8(ay, "angle y");
    if (syncRotZ) stream.ReadU8(az, "angle z");
    if (!stream.ok()) return;
    correctPlayerPos = {StreamPacking::UnpackPosition(x), StreamPacking::UnpackPosition(y),
                        StreamPacking::UnpackPosition(z)};
    if (syncRotX) correctPlayerRotE.x = StreamPacking::UnpackAngle(ax);
    if (syncRotY) correctPlayerRotE.y = StreamPacking::UnpackAngle(ay);
    if (syncRotZ) correctPlayerRotE.z = StreamPacking::UnpackAngle(az);
    correctPlayerRot = engine::Transform::QuatFromEuler(correctPlayerRotE);
    lastActTime = app().time().timeSinceLevelLoad;
}

void SyncMove::Update() {
    if (!view_ || view_->isMine()) return;
    if (app().time().timeSinceLevelLoad - lastActTime > kStaleSeconds) return;
    const float f = SmoothingDelay * float(app().time().deltaTime);
    transform().SetPosition(glm::mix(transform().position(), correctPlayerPos, std::min(f, 1.0f)));
    transform().SetRotation(glm::slerp(transform().rotation(), correctPlayerRot, std::clamp(f, 0.0f, 1.0f)));
}

}  // namespace game
