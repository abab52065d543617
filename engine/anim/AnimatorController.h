#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    uint32_t hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;  // ints and bools are kept as floats (0/1)
};

// What a state plays: one clip, a 1D blend of clips by a float parameter, or nothing (an
// empty state lets the layers below show through).
struct AnimatorMotion {
    struct Child {
        int clip = -1;  // index into AnimatorController::clips
        float threshold = 0;
    };
    int clip = -1;
    int blendParameter = -1;     // index into parameters; -1: a single clip
    std::vector<Child> children;  // sorted by threshold
    bool empty() const { return clip < 0 && children.empty(); }
};

struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    int parameter = 0;
    Mode mode = Mode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    int from = -1;  // state index in the layer; -1: from any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;         // normalised time of the source state
    float durationSeconds = 0;  // cross-fade
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    AnimatorMotion motion;
    float speed = 1;
    int speedParameter = -1;  // float parameter multiplying `speed` (a weapon's fire rate)
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1;         // the first layer always plays at 1
    std::vector<bool> mask;          // per controller joint; empty: every joint
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;
    int StateIndex(std::string_view name) const;
};

// The clip a controller plays, with each of its tracks mapped to a controller joint.
struct AnimatorClipUse {
    std::shared_ptr<const AnimationClip> clip;
    std::vector<uint16_t> trackJoint;
};

// A state machine: parameters, layers of states with transitions, the clips they play and
// the joints those clips key. Immutable once built; shared by every animator using it.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    std::vector<AnimatorClipUse> clips;
    std::vector<std::string> joints;      // every joint some clip keys
    std::vector<bool> jointHasPosition;   // some clip keys its position
    bool isFallback = false;              // stands in for a file that did not load

    int ParameterIndex(uint32_t hash) const;
    int LayerIndex(std::string_view name) const;
    int JointIndex(std::string_view name) const;
    // Adds a clip (once) and maps its tracks to joints; returns its index.
    int AddClip(std::shared_ptr<const AnimationClip> clip);

    // One layer "Base Layer" with one empty state "Idle": a figure that stands still.
    static std::shared_ptr<AnimatorController> MakeFallback(std::string name);
};

}  // namespace engine
