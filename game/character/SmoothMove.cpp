/*
 * Shows a copy of a networked object at a moment slightly in the past, so that it can blend
 * between samples on both sides of that moment. AddStreamPack puts timed samples into a buffer;
 * Update reads it each frame and either waits at the oldest sample, blends between two, or holds
 * or extrapolates past the newest. The owner's own object is left alone.
 */
#include "game/character/SmoothMove.h"

#include <algorithm>

#include "game/character/CopyPlacement.h"
#include "game/match/GameController.h"
#include "net/client/NetworkView.h"

namespace game {

void SmoothMove::Awake() {
    if (!networkView) networkView = GetComponentInParent<net::NetworkView>();
}

void SmoothMove::AddStreamPack(glm::vec3 pos, glm::quat rot) { AddStreamPack(pos, rot, *GameController::serverTime); }

void SmoothMove::AddStreamPack(glm::vec3 pos, glm::quat rot, double serverTime) {
    BufferedPositions.Add({pos, rot, serverTime});
}

void SmoothMove::Update() {
    if (!networkView || networkView->isMine() || BufferedPositions.empty()) return;
    const double renderTime = *GameController::serverTime - CopyPlacement::kDisplayDelaySeconds;
    // A single sample gives -1 too, so the copy stands on it until a second one arrives.
    index = BufferedPositions.size() >= 2 ? BufferedPositions.LastBefore(renderTime) : -1;
    if (index < 0) {
        const Record& oldest = BufferedPositions.front();
        transform().SetPositionAndRotation(oldest.pos, oldest.rot);
        return;
    }
    if (size_t(index) == BufferedPositions.size() - 1) {
        const Record& newest = BufferedPositions.back();
        glm::vec3 pos = newest.pos;
        if (maxExtrapolationSeconds > 0 && BufferedPositions.size() >= 2) {
            const Record& before = BufferedPositions[BufferedPositions.size() - 2];
            const double span = newest.time - before.time;
            const double ahead = std::min(renderTime - newest.time, double(maxExtrapolationSeconds));
            // Samples 0.1 s and 1 unit apart, shown 0.05 s past the newest, add half a unit. The
            // span check avoids dividing by almost nothing.
            if (span > 1e-3 && ahead > 0) pos += (newest.pos - before.pos) * float(ahead / span);
        }
        transform().SetPositionAndRotation(pos, newest.rot);
        return;
    }
    const Record& a = BufferedPositions[size_t(index)];
    const Record& b = BufferedPositions[size_t(index) + 1];
    const double span = b.time - a.time;
    // Here a is before renderTime and b is not: times 10.0 and 10.1 with renderTime 10.05 give
    // 0.5.
    smt = span > 0 ? float((renderTime - a.time) / span) : 1.0f;
    const float h = std::clamp(smt, 0.0f, 1.0f);
    // Component-wise blend, normalised: cheap, and close enough between near samples.
    const glm::quat rot = glm::normalize(glm::quat(glm::mix(a.rot.w, b.rot.w, h), glm::mix(a.rot.x, b.rot.x, h),
                                                   glm::mix(a.rot.y, b.rot.y, h), glm::mix(a.rot.z, b.rot.z, h)));
    transform().SetPositionAndRotation(glm::mix(a.pos, b.pos, h), rot);
}

}  // namespace game
