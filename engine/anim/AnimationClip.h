#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// A named call at a time of a clip ("ShootEvent" at 0.05 s of the attack). The Animator
// that plays the clip hands it to the handlers its object's components registered.
struct AnimationEvent {
    float time = 0;             // seconds into the clip
    std::string functionName;
    uint32_t functionHash = 0;  // Animator::StringToHash(functionName)
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

// The keys of one joint: local rotations and/or local positions at times, linearly
// interpolated (rotations by slerp). Either list may be empty.
struct JointTrack {
    std::string joint;  // the name of a transform below the animated object
    std::vector<float> rotationTimes;
    std::vector<glm::quat> rotations;
    std::vector<float> positionTimes;
    std::vector<glm::vec3> positions;
};

// Immutable data shared by every animator that plays it.
class AnimationClip {
public:
    std::string name;
    float lengthSeconds = 1;
    bool loop = false;
    std::vector<JointTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time

    // Clip time of a state that has played for `cycles` lengths: wraps when looping,
    // holds the last frame otherwise.
    float ClipTime(float cycles) const;
    static glm::quat SampleRotation(const JointTrack& track, float time);
    static glm::vec3 SamplePosition(const JointTrack& track, float time);

    // Sorts the events and sets their hashes; the loader calls it once.
    void Finish();
};

}  // namespace engine
