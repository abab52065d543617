/*
 * Sends an object's position and chosen angles from its owner and eases the copies towards what
 * arrives. StreamWrite packs the transform and skips writes that come too soon or change nothing;
 * StreamRead unpacks a sample into the correctPlayer fields, which Update then approaches frame by
 * frame. Both ends need the same syncRot flags, because the stream carries no mark of which angles
 * are in it.
 */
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
    // Until the first sample the target is the object's own pose, so Update does not pull it away.
    // Angles that are not synced keep these values.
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
    // lastSendTime starts far in the past, so the first write is not held back.
    if (now - lastSendTime < syncPeriod) return;
    const glm::vec3 p = transform().position();
    const glm::vec3 e = transform().eulerAngles();
    // The packed values are what gets compared below, so a drift too small to change them counts
    // as rest.
    const std::array<int32_t, 6> packed = {
        StreamPacking::PackPosition(p.x), StreamPacking::PackPosition(p.y), StreamPacking::PackPosition(p.z),
        syncRotX ? StreamPacking::PackAngle(e.x) : 0, syncRotY ? StreamPacking::PackAngle(e.y) : 0,
        syncRotZ ? StreamPacking::PackAngle(e.z) : 0};
    // Something standing still says so once a second (for late joiners), not every period:
    // a map full of resting barrels and crates would crowd out the samples that matter.
    if (packed == lastSent_ && now - lastSendTime < kRestingSendSeconds) return;
    lastSendTime = now;
    lastSent_ = packed;
    stream.WriteI16(int16_t(packed[0]));
    stream.WriteI16(int16_t(packed[1]));
    stream.WriteI16(int16_t(packed[2]));
    if (syncRotX) stream.WriteU8(uint8_t(packed[3]));
    if (syncRotY) stream.WriteU8(uint8_t(packed[4]));
    if (syncRotZ) stream.WriteU8(uint8_t(packed[5]));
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
    // Checked before anything is stored, so a sample that fails to read leaves the old target
    // whole.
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
    // The limit is a little above kRestingSendSeconds, so samples sent once a second still keep a
    // resting object's copy live.
    if (app().time().timeSinceLevelLoad - lastActTime > kStaleSeconds) return;
    // With SmoothingDelay 5 and a 0.02 s frame f is 0.1, a tenth of the remaining way. The cap at
    // 1 keeps a long frame from overshooting.
    const float f = SmoothingDelay * float(app().time().deltaTime);
    transform().SetPosition(glm::mix(transform().position(), correctPlayerPos, std::min(f, 1.0f)));
    transform().SetRotation(glm::slerp(transform().rotation(), correctPlayerRot, std::clamp(f, 0.0f, 1.0f)));
}

}  // namespace game
