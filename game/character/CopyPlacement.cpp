/*
 * Finds the pose for a render time by blending the two received samples around it. It never
 * extrapolates: past the newest sample that one is held, and a lone sample is used whatever its
 * time.
 */
#include "game/character/CopyPlacement.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace game {

namespace {
CopyPose Exactly(const BufferRecord& r, glm::vec3 euler) {
    return {r.pos, engine::Transform::QuatFromEuler({euler.x, r.eulerY, euler.z}), r.spineY};
}
}  // namespace

std::optional<CopyPose> CopyPlacement::Place(const StreamBuffer<BufferRecord>& buffer, double renderTime,
                                             glm::vec3 currentEuler, int& index) {
    if (buffer.empty()) {
        index = -1;
        return std::nullopt;
    }
    if (buffer.size() == 1) {
        index = 0;
        return Exactly(buffer.front(), currentEuler);
    }
    index = buffer.LastBefore(renderTime);
    if (index < 0) return std::nullopt;
    if (size_t(index) == buffer.size() - 1) return Exactly(buffer.back(), currentEuler);

    const BufferRecord& a = buffer[size_t(index)];
    const BufferRecord& b = buffer[size_t(index) + 1];
    const double span = b.time - a.time;
    // Samples at 10.0 and 10.1 with a render time of 10.025 give 0.25. Two samples with equal
    // times would divide by zero, so the later one is taken whole.
    const float h = span > 0 ? float(std::clamp((renderTime - a.time) / span, 0.0, 1.0)) : 1.0f;
    const glm::quat qa = engine::Transform::QuatFromEuler({currentEuler.x, a.eulerY, currentEuler.z});
    const glm::quat qb = engine::Transform::QuatFromEuler({currentEuler.x, b.eulerY, currentEuler.z});
    // The slerp turns the short way, from 350 to 10 degrees through 0; the spine angle is blended
    // as a plain number.
    return CopyPose{glm::mix(a.pos, b.pos, h), glm::slerp(qa, qb, h), a.spineY + (b.spineY - a.spineY) * h};
}

}  // namespace game
