#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorHash.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

// Plays an AnimatorController on the joints below its object. Each layer runs one state
// (with a cross-fade from the previous one); layers are laid over each other by weight,
// the first at full weight. After the frame's updates the animation system advances every
// enabled animator: state times, transitions on parameters, the pose written to the joints,
// then the clip events passed, handed to the handlers registered by components.
//
// States are named "Layer.State" ("TopMovement.Attack") or by the state alone, which finds
// the first layer that has it. Parameters are passed by their hash (StringToHash, once).
class Animator : public Component {
public:
    using EventHandler = std::function<void(const AnimationEvent&)>;
    static constexpr uint32_t StringToHash(std::string_view name) { return AnimatorHash(name); }

    float speed = 1;  // multiplies every state's speed

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }
    // Finds the joints again and takes their current pose as the rest pose; done by itself
    // before the first step after SetController.
    void Rebind();

    void SetFloat(uint32_t id, float value);
    void SetInteger(uint32_t id, int value);
    void SetBool(uint32_t id, bool value);
    void SetTrigger(uint32_t id);
    void ResetTrigger(uint32_t id);
    float GetFloat(uint32_t id) const;
    int GetInteger(uint32_t id) const;
    bool GetBool(uint32_t id) const;
    bool HasParameter(uint32_t id) const;

    // Starts a state at once (no fade) at a normalised time; false, with a warning the first
    // time, when there is no such state.
    bool Play(std::string_view stateName, float normalizedTime = 0);
    bool Play(std::string_view stateName, int layer, float normalizedTime);
    bool CrossFade(std::string_view stateName, float durationSeconds);

    int layerCount() const { return int(layers_.size()); }
    int GetLayerIndex(std::string_view layerName) const;
    std::string_view GetLayerName(int layer) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    std::string_view CurrentStateName(int layer) const;  // empty when there is none
    std::string CurrentStateFullName(int layer) const;   // "Layer.State"
    float NormalizedTime(int layer) const;               // cycles since the state began
    bool IsInTransition(int layer) const;
    bool IsInState(int layer, std::string_view stateName) const { return CurrentStateName(layer) == stateName; }

    // `handler` gets every event named `functionName` for as long as `owner` lives; a
    // destroyed owner is never called.
    void AddEventHandler(Component& owner, std::string_view functionName, EventHandler handler);
    void RemoveEventHandlers(const Component& owner);

    // One step: times, transitions, pose, events.
    void Advance(float deltaSeconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct LayerRun {
        float weight = 1;
        int state = -1;
        float time = 0;  // normalised: cycles of the state's motion
        int fromState = -1;
        float fromTime = 0;
        float fadeElapsed = 0;
        float fadeSeconds = 0;
    };
    struct Handler {
        uint32_t hash;
        Ref<Component> owner;
        EventHandler call;
    };
    struct PendingEvent {
        const AnimationEvent* event;
        const AnimationClip* clip;
    };
    struct BlendPick {
        int clip[2] = {-1, -1};
        float weight[2] = {0, 0};
    };

    BlendPick Pick(const AnimatorMotion& motion) const;
    float MotionLength(const AnimatorMotion& motion) const;
    bool MotionLoops(const AnimatorMotion& motion) const;
    float StateSpeed(const AnimatorState& state) const;
    void StepLayer(size_t layerIndex, float dt);
    void CollectEvents(const AnimatorState& state, float from, float to);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimePassed(const AnimatorTransition& t, const AnimatorMotion& m, float from, float to) const;
    void StartState(LayerRun& run, int state, float normalizedTime, float fadeSeconds);
    void Accumulate(const AnimatorMotion& motion, float time, float weight);
    void EvaluatePose();
    void Dispatch();
    int FindParameter(uint32_t id, AnimatorParameterType type) const;
    void WarnOnce(uint32_t key, const std::string& line) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> values_;
    std::vector<LayerRun> layers_;
    std::vector<Handler> handlers_;
    std::vector<PendingEvent> pending_;

    bool bound_ = false;
    std::vector<Ref<GameObject>> joints_;
    std::vector<glm::quat> restRotation_, rotation_;
    std::vector<glm::vec3> restPosition_, position_;
    std::vector<glm::vec4> accRotation_;
    std::vector<glm::vec3> accPosition_;
    std::vector<float> accRotationWeight_, accPositionWeight_;
    mutable std::vector<uint32_t> warned_;
};

}  // namespace engine
