/*
 * Turns a state's playback position into a time within the clip, and a joint's keys into a
 * rotation or position at that time by blending the two keys around it.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorHash.h"

namespace engine {

namespace {
// Index of the key at or before `time`, and the fraction towards the next one.
inline size_t Segment(const std::vector<float>& times, float time, float& fraction) {
    fraction = 0;
    // Times outside the keys hold the first or last key; nothing is extrapolated.
    if (times.size() < 2 || time <= times.front()) return 0;
    if (time >= times.back()) return times.size() - 1;
    // upper_bound steps past equal times, so of two keys at one moment the later wins. Times 0,
    // 0.5, 1 sampled at 0.75 give next 2, index 1, fraction 0.5.
    const size_t next = size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    const size_t i = next - 1;
    const float span = times[next] - times[i];
    fraction = span > 0 ? (time - times[i]) / span : 0;
    return i;
}
}  // namespace

float AnimationClip::ClipTime(float cycles) const {
    if (lengthSeconds <= 0) return 0;
    if (loop) {
        // floor wraps negative cycles too: -0.25 becomes 0.75.
        const float frac = cycles - std::floor(cycles);
        return frac * lengthSeconds;
    }
    return std::clamp(cycles, 0.0f, 1.0f) * lengthSeconds;
}

// The track must hold at least one rotation key, as there is no empty result.
glm::quat AnimationClip::SampleRotation(const JointTrack& track, float time) {
    float f;
    const size_t i = Segment(track.rotationTimes, time, f);
    if (f <= 0 || i + 1 >= track.rotations.size()) return track.rotations[i];
    return glm::slerp(track.rotations[i], track.rotations[i + 1], f);
}

glm::vec3 AnimationClip::SamplePosition(const JointTrack& track, float time) {
    float f;
    const size_t i = Segment(track.positionTimes, time, f);
    if (f <= 0 || i + 1 >= track.positions.size()) return track.positions[i];
    return glm::mix(track.positions[i], track.positions[i + 1], f);
}

void AnimationClip::Finish() {
    // Stable, so events at the same time keep their document order.
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    for (AnimationEvent& e : events) e.functionHash = AnimatorHash(e.functionName);
}

}  // namespace engine
