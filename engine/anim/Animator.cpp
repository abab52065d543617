/*
 * Runs a controller's layers as small state machines and turns the result into joint rotations and
 * positions. In a step, Advance moves the layers' clocks and takes transitions, then blends a pose
 * from the rest pose upwards, writes it to the joints, and last calls the event handlers.
 * Parameter setters only store a value, which transitions, blends and speeds read in the next
 * step. Times are kept in cycles of a state's motion, not seconds. Per-joint arrays share the
 * controller's joint order, so Rebind must run after a controller change and before a pose is
 * evaluated.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Depth-first search below `root` (not the root itself) for a transform of that name.
GameObject* FindJoint(Transform& root, std::string_view name) {
    // A child is tested before its own descendants, and a whole branch before the next sibling.
    // With duplicate names the first one met in that order is used.
    for (Transform* child : root.children()) {
        if (child->gameObject().name() == name) return &child->gameObject();
        if (GameObject* found = FindJoint(*child, name)) return found;
    }
    return nullptr;
}

// Events of more cycles than this in one step are dropped: a stalled frame must not fire
// a burst of shots.
constexpr int kMaxEventCyclesPerStep = 4;

}  // namespace

// The tables are emptied even for a null controller, so layerCount() is 0 and the layer queries
// that test it never reach a null pointer. Event handlers stay registered across the change.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    values_.clear();
    layers_.clear();
    // The joint arrays still have the old controller's size and order here; clearing this flag
    // makes the next Advance rebuild them.
    bound_ = false;
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters) values_.push_back(p.defaultValue);
    for (size_t i = 0; i < controller_->layers.size(); ++i) {
        const AnimatorLayer& layer = controller_->layers[i];
        LayerRun run;
        run.weight = i == 0 ? 1.0f : layer.defaultWeight;
        // -1 marks a layer without states; stepping and posing both skip it.
        run.state = layer.states.empty() ? -1 : layer.defaultState;
        layers_.push_back(run);
    }
}

// Sizes the per-joint arrays to the controller's joint list and reads the rest pose from the
// scene. Called in mid-play, it takes the last written animation pose as the new rest.
void Animator::Rebind() {
    bound_ = true;
    const size_t n = controller_ ? controller_->joints.size() : 0;
    joints_.assign(n, Ref<GameObject>());
    restRotation_.assign(n, glm::quat(1, 0, 0, 0));
    restPosition_.assign(n, glm::vec3(0));
    for (size_t j = 0; j < n; ++j) {
        GameObject* joint = FindJoint(transform(), controller_->joints[j]);
        // A joint absent from this figure keeps its slot with a null reference and an identity
        // rest, so joint indices stay valid and only the final write passes over it.
        if (!joint) continue;
        joints_[j] = Ref<GameObject>(joint);
        restRotation_[j] = joint->transform().localRotation();
        restPosition_[j] = joint->transform().localPosition();
    }
    rotation_ = restRotation_;
    position_ = restPosition_;
    accRotation_.assign(n, glm::vec4(0));
    accPosition_.assign(n, glm::vec3(0));
    accRotationWeight_.assign(n, 0);
    accPositionWeight_.assign(n, 0);
}

// Parameters ----------------------------------------------------------------------------

int Animator::FindParameter(uint32_t id, AnimatorParameterType type) const {
    // Gives the index shared by the controller's parameters and values_, or -1, on which setters
    // do nothing and getters return zero or false. The type must match, except that Bool and
    // Trigger stand for each other: SetBool works on a trigger, while SetFloat on an Int is
    // refused with a warning.
    if (!controller_) return -1;
    const int i = controller_->ParameterIndex(id);
    if (i < 0) {
        WarnOnce(id, "Animator: parameter " + std::to_string(id) + " does not exist in " + controller_->name);
        return -1;
    }
    const AnimatorParameterType actual = controller_->parameters[size_t(i)].type;
    const bool boolish = [](AnimatorParameterType t) {
        return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
    }(actual) && (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger);
    if (actual != type && !boolish) {
        // The altered id gives this warning a key apart from the missing-parameter one, so that
        // one does not silence the other for the same id.
        WarnOnce(id ^ 0x9e3779b9u, "Animator: parameter '" + controller_->parameters[size_t(i)].name +
                                        "' of " + controller_->name + " is of another type");
        return -1;
    }
    return i;
}

void Animator::SetFloat(uint32_t id, float value) {
    if (int i = FindParameter(id, AnimatorParameterType::Float); i >= 0) values_[size_t(i)] = value;
}
void Animator::SetInteger(uint32_t id, int value) {
    // Stored as a float, which holds whole numbers exactly up to 16777216 in magnitude; 16777217
    // would read back as 16777216.
    if (int i = FindParameter(id, AnimatorParameterType::Int); i >= 0) values_[size_t(i)] = float(value);
}
void Animator::SetBool(uint32_t id, bool value) {
    if (int i = FindParameter(id, AnimatorParameterType::Bool); i >= 0) values_[size_t(i)] = value ? 1.0f : 0.0f;
}
void Animator::SetTrigger(uint32_t id) {
    // Stays set over later steps until a transition conditioned on it is taken or ResetTrigger
    // clears it.
    if (int i = FindParameter(id, AnimatorParameterType::Trigger); i >= 0) values_[size_t(i)] = 1;
}
void Animator::ResetTrigger(uint32_t id) {
    if (int i = FindParameter(id, AnimatorParameterType::Trigger); i >= 0) values_[size_t(i)] = 0;
}
float Animator::GetFloat(uint32_t id) const {
    const int i = FindParameter(id, AnimatorParameterType::Float);
    return i >= 0 ? values_[size_t(i)] : 0.0f;
}
int Animator::GetInteger(uint32_t id) const {
    const int i = FindParameter(id, AnimatorParameterType::Int);
    return i >= 0 ? int(values_[size_t(i)]) : 0;
}
bool Animator::GetBool(uint32_t id) const {
    const int i = FindParameter(id, AnimatorParameterType::Bool);
    return i >= 0 && values_[size_t(i)] != 0;
}
// Asks without a warning and whatever the parameter's type, unlike the getters.
bool Animator::HasParameter(uint32_t id) const { return controller_ && controller_->ParameterIndex(id) >= 0; }

// States and layers ---------------------------------------------------------------------

void Animator::StartState(LayerRun& run, int state, float normalizedTime, float fadeSeconds) {
    // A fade needs a state to come from. If one is already running, its older source is dropped:
    // with A fading into B, a fade to C blends B and C only.
    if (fadeSeconds > 0 && run.state >= 0) {
        run.fromState = run.state;
        // The old state and its time must be saved before they are overwritten below.
        run.fromTime = run.time;
        run.fadeElapsed = 0;
        run.fadeSeconds = fadeSeconds;
    } else {
        // Ends a fade in progress, which would otherwise go on mixing its source into the new
        // state.
        run.fromState = -1;
    }
    run.state = state;
    run.time = normalizedTime;
}

bool Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    // Fails without a warning, because the overload without a layer tries several layers and warns
    // only when none has the state.
    if (!controller_ || layer < 0 || layer >= layerCount()) return false;
    const int s = controller_->layers[size_t(layer)].StateIndex(stateName);
    if (s < 0) return false;
    StartState(layers_[size_t(layer)], s, normalizedTime, 0);
    return true;
}

bool Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!controller_) return false;
    const size_t dot = stateName.find('.');
    // "TopMovement.Attack" is split at the first dot into layer and state. If that finds nothing,
    // the search below uses the whole text, so a state with a dot in its own name can still be
    // found.
    if (dot != std::string_view::npos) {
        const int layer = controller_->LayerIndex(stateName.substr(0, dot));
        if (layer >= 0 && Play(stateName.substr(dot + 1), layer, normalizedTime)) return true;
    }
    for (int layer = 0; layer < layerCount(); ++layer)
        if (Play(stateName, layer, normalizedTime)) return true;
    WarnOnce(AnimatorHash(stateName), "Animator: no state '" + std::string(stateName) + "' in " + controller_->name);
    return false;
}

// Resolves names in the same order as Play, then starts the state from time 0. A duration of zero
// or less switches at once; naming the current state restarts it and fades from its old time.
bool Animator::CrossFade(std::string_view stateName, float durationSeconds) {
    if (!controller_) return false;
    int layer = -1, state = -1;
    const size_t dot = stateName.find('.');
    if (dot != std::string_view::npos) {
        layer = controller_->LayerIndex(stateName.substr(0, dot));
        if (layer >= 0) state = controller_->layers[size_t(layer)].StateIndex(stateName.substr(dot + 1));
    }
    for (int l = 0; state < 0 && l < layerCount(); ++l)
        if ((state = controller_->layers[size_t(l)].StateIndex(stateName)) >= 0) layer = l;
    if (state < 0) {
        WarnOnce(AnimatorHash(stateName), "Animator: no state '" + std::string(stateName) + "' in " + controller_->name);
        return false;
    }
    StartState(layers_[size_t(layer)], state, 0, durationSeconds);
    return true;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    return controller_ ? controller_->LayerIndex(layerName) : -1;
}
std::string_view Animator::GetLayerName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return controller_->layers[size_t(layer)].name;
}
float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[size_t(layer)].weight : 0.0f;
}
void Animator::SetLayerWeight(int layer, float weight) {
    if (layer <= 0 || layer >= layerCount()) return;  // the first layer always plays at full weight
    layers_[size_t(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}
// The view points into the controller's own string, so it must not be kept beyond the controller's
// life.
std::string_view Animator::CurrentStateName(int layer) const {
    if (layer < 0 || layer >= layerCount() || layers_[size_t(layer)].state < 0) return {};
    return controller_->layers[size_t(layer)].states[size_t(layers_[size_t(layer)].state)].name;
}
std::string Animator::CurrentStateFullName(int layer) const {
    const std::string_view state = CurrentStateName(layer);
    if (state.empty()) return {};
    return std::string(GetLayerName(layer)) + "." + std::string(state);
}
// Not wrapped at 1: 2.25 is a quarter into the third cycle, and a clip that does not loop counts
// on past 1 after its end.
float Animator::NormalizedTime(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[size_t(layer)].time : 0.0f;
}
bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[size_t(layer)].fromState >= 0;
}

// Events --------------------------------------------------------------------------------

void Animator::AddEventHandler(Component& owner, std::string_view functionName, EventHandler handler) {
    // Several handlers may share a name; Dispatch calls them in the order they were added.
    handlers_.push_back(Handler{AnimatorHash(functionName), Ref<Component>(&owner), std::move(handler)});
}

void Animator::RemoveEventHandlers(const Component& owner) {
    // Entries whose owner is already gone are dropped in the same pass.
    std::erase_if(handlers_, [&](const Handler& h) { return h.owner.get() == &owner || !h.owner; });
}

// Queues the events in the half-open span from `from` up to but not including `to`, in cycles, so
// an event on the border of two steps falls to the later one. Time that stands still or runs
// backwards gives none.
void Animator::CollectEvents(const AnimatorState& state, float from, float to) {
    if (!(to > from)) return;
    const BlendPick pick = Pick(state.motion);
    // A blend's events come from its heaviest clip: one footstep per step, not two.
    const int clipIndex = pick.weight[1] > pick.weight[0] ? pick.clip[1] : pick.clip[0];
    if (clipIndex < 0) return;
    const AnimationClip& clip = *controller_->clips[size_t(clipIndex)].clip;
    // A clip without length has no cycle to place events in, and the divisions below need a length
    // above zero.
    if (clip.events.empty() || clip.lengthSeconds <= 0) return;
    if (clip.loop) {
        // The step may cross cycle borders. With a 2 s clip and an event at 0.5 s, a step from 0.9
        // to 1.3 tests 0.25, which is behind it, and 1.25, which fires. A step from 0.5 to 9.2
        // looks at cycles 0 to 3 only.
        const float firstCycle = std::floor(from);
        const float lastCycle = std::min(std::floor(to), firstCycle + kMaxEventCyclesPerStep - 1);
        for (float cycle = firstCycle; cycle <= lastCycle; cycle += 1) {
            for (const AnimationEvent& e : clip.events) {
                const float at = cycle + e.time / clip.lengthSeconds;
                if (at >= from && at < to) pending_.push_back({&e, &clip});
            }
        }
    } else {
        for (const AnimationEvent& e : clip.events) {
            // An event keyed beyond the clip's length counts as lying on its end.
            const float at = std::min(e.time / clip.lengthSeconds, 1.0f);
            // An event on the last frame fires when the clip reaches its end.
            if (at >= from && (at < to || (at >= 1 && to >= 1))) pending_.push_back({&e, &clip});
        }
    }
}

void Animator::Dispatch() {
    if (pending_.empty()) return;
    // The queued events are raw pointers into clips the controller holds, so it must outlive this
    // loop.
    const auto keepAlive = controller_;  // a handler may swap the controller
    std::vector<PendingEvent> events;
    // Handlers run on a local list; should one step this animator again, new events go into
    // pending_ without disturbing the walk.
    events.swap(pending_);
    bool pruned = false;
    for (const PendingEvent& p : events) {
        bool received = false;
        // By index, with the size read again each time, because a handler may add others and move
        // the vector's storage.
        for (size_t i = 0; i < handlers_.size(); ++i) {
            if (handlers_[i].hash != p.event->functionHash) continue;
            Component* owner = handlers_[i].owner.get();
            if (!owner || owner->isDestroyed()) {
                // Erased after the walk, so that the indices do not shift under it.
                pruned = true;
                continue;
            }
            received = true;
            // The call runs on a copy, since growth of handlers_ would move the function object
            // while it is executing.
            EventHandler call = handlers_[i].call;  // the handler may add handlers
            call(*p.event);
        }
        if (!received)
            WarnOnce(p.event->functionHash, "Animator: event '" + p.event->functionName + "' of clip '" +
                                                p.clip->name + "' has no receiver");
    }
    if (pruned)
        std::erase_if(handlers_, [](const Handler& h) { return !h.owner || h.owner->isDestroyed(); });
    events.clear();
    if (pending_.empty()) pending_.swap(events);  // keep the buffer
}

// The step ------------------------------------------------------------------------------

Animator::BlendPick Animator::Pick(const AnimatorMotion& m) const {
    // Chooses at most two clips, with weights that add up to 1; an empty motion leaves both clips
    // at -1. Outside the threshold range the nearest end clip plays alone.
    BlendPick pick;
    if (m.clip >= 0) {
        pick.clip[0] = m.clip;
        pick.weight[0] = 1;
        return pick;
    }
    if (m.children.empty()) return pick;
    const float v = m.blendParameter >= 0 ? values_[size_t(m.blendParameter)] : 0.0f;
    const auto& c = m.children;
    if (c.size() == 1 || v <= c.front().threshold) {
        pick.clip[0] = c.front().clip;
        pick.weight[0] = 1;
        return pick;
    }
    if (v >= c.back().threshold) {
        pick.clip[0] = c.back().clip;
        pick.weight[0] = 1;
        return pick;
    }
    // Finds the pair of neighbours around v, stopping early enough that i + 1 is a valid child.
    // With thresholds 0, 2, 6 and v = 3, i becomes 1, the span is 4 and f is 0.25, so the clips
    // weigh 0.75 and 0.25.
    size_t i = 0;
    while (i + 2 < c.size() && v >= c[i + 1].threshold) ++i;
    const float span = c[i + 1].threshold - c[i].threshold;
    const float f = span > 0 ? (v - c[i].threshold) / span : 0;
    pick.clip[0] = c[i].clip;
    pick.weight[0] = 1 - f;
    pick.clip[1] = c[i + 1].clip;
    pick.weight[1] = f;
    return pick;
}

float Animator::MotionLength(const AnimatorMotion& m) const {
    // Blended clips share one normalised time, so their common cycle lasts the weighted mean: 1 s
    // at 0.75 with 0.6 s at 0.25 gives 0.9 s.
    const BlendPick pick = Pick(m);
    float length = 0;
    for (int k = 0; k < 2; ++k)
        if (pick.clip[k] >= 0) length += pick.weight[k] * controller_->clips[size_t(pick.clip[k])].clip->lengthSeconds;
    return pick.clip[0] < 0 ? 1.0f : length;  // an empty state counts time in seconds
}

bool Animator::MotionLoops(const AnimatorMotion& m) const {
    // The first child answers for a whole blend, so the result does not change with the blend
    // parameter.
    const int first = m.clip >= 0 ? m.clip : (m.children.empty() ? -1 : m.children.front().clip);
    return first >= 0 && controller_->clips[size_t(first)].clip->loop;
}

float Animator::StateSpeed(const AnimatorState& s) const {
    // A product of zero freezes the state's time and a negative one runs it backwards; neither
    // fires events.
    float k = s.speed * speed;
    if (s.speedParameter >= 0) k *= values_[size_t(s.speedParameter)];
    return k;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    using Mode = AnimatorCondition::Mode;
    // All conditions must hold, so a transition with none passes at once and depends on its exit
    // time alone.
    for (const AnimatorCondition& c : t.conditions) {
        const float v = values_[size_t(c.parameter)];
        bool ok = false;
        switch (c.mode) {
            case Mode::If: ok = v != 0; break;
            case Mode::IfNot: ok = v == 0; break;
            case Mode::Greater: ok = v > c.threshold; break;
            case Mode::Less: ok = v < c.threshold; break;
            case Mode::Equals: ok = v == c.threshold; break;
            case Mode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::ExitTimePassed(const AnimatorTransition& t, const AnimatorMotion& m, float from, float to) const {
    if (!t.hasExitTime) return true;
    // Here the test stays true once the time is reached, so a condition met later still lets the
    // state go. In a loop only the crossing counts: with exitTime 0.75, a step from 1.7 to 1.8
    // passes (floor 1.05 > floor 0.95), one from 1.8 to 1.9 does not, and a late condition waits
    // for the next cycle.
    if (!MotionLoops(m) || t.exitTime >= 1) return to >= t.exitTime;
    // A looping state leaves at the exit point of whichever cycle it reaches.
    return std::floor(to - t.exitTime) > std::floor(from - t.exitTime) || (from == 0 && t.exitTime == 0);
}

// Moves the fade source, then the current state, then looks for a transition. Events are collected
// before the transition so that those passed in a state's last step are kept.
void Animator::StepLayer(size_t li, float dt) {
    const AnimatorLayer& layer = controller_->layers[li];
    LayerRun& run = layers_[li];
    if (run.state < 0) return;
    if (run.fromState >= 0) {
        const AnimatorState& from = layer.states[size_t(run.fromState)];
        // Seconds become cycles: 0.1 s at speed 1 in a 0.5 s motion adds 0.2. The lower bound
        // avoids dividing by a zero length. The source keeps moving during the fade but fires no
        // events.
        run.fromTime += dt * StateSpeed(from) / std::max(1e-4f, MotionLength(from.motion));
        run.fadeElapsed += dt;
        if (run.fadeElapsed >= run.fadeSeconds) run.fromState = -1;
    }
    const AnimatorState& state = layer.states[size_t(run.state)];
    const float before = run.time;
    run.time += dt * StateSpeed(state) / std::max(1e-4f, MotionLength(state.motion));
    // An overlay layer at zero weight still keeps time and changes state, but its events stay
    // silent.
    if (li == 0 || run.weight > 0) CollectEvents(state, before, run.time);

    // Tested also during a fade, against the newer state. The first that passes wins, so list
    // order is priority, and a layer takes at most one per step.
    for (const AnimatorTransition& t : layer.transitions) {
        if (t.from >= 0 && t.from != run.state) continue;
        // Without this an any-state transition whose condition stays true would restart its own
        // target every step.
        if (t.from < 0 && t.to == run.state && !t.canTransitionToSelf) continue;
        if (!ConditionsHold(t) || !ExitTimePassed(t, state.motion, before, run.time)) continue;
        // Triggers are used up only by a transition that is taken. Layers step in order and share
        // the values, so later layers find the trigger already cleared.
        for (const AnimatorCondition& c : t.conditions)
            if (controller_->parameters[size_t(c.parameter)].type == AnimatorParameterType::Trigger)
                values_[size_t(c.parameter)] = 0;
        StartState(run, t.to, 0, t.durationSeconds);
        break;
    }
}

void Animator::Accumulate(const AnimatorMotion& motion, float time, float weight) {
    // Adds weighted samples to the per-joint sums without normalising; EvaluatePose clears the
    // sums before a layer and divides by the weights afterwards. In a fade it runs once for each
    // of the two states.
    const BlendPick pick = Pick(motion);
    for (int k = 0; k < 2; ++k) {
        if (pick.clip[k] < 0 || pick.weight[k] <= 0) continue;
        const AnimatorClipUse& use = controller_->clips[size_t(pick.clip[k])];
        const AnimationClip& clip = *use.clip;
        const float w = weight * pick.weight[k];
        const float at = clip.ClipTime(time);
        for (size_t t = 0; t < clip.tracks.size(); ++t) {
            const JointTrack& track = clip.tracks[t];
            const size_t j = use.trackJoint[t];
            if (!track.rotations.empty()) {
                const glm::quat q = AnimationClip::SampleRotation(track, at);
                glm::vec4 v(q.x, q.y, q.z, q.w);
                const glm::quat& ref = rotation_[j];
                // q and -q are the same rotation, but opposite signs would cancel in the sum.
                // Samples are turned to the side of the pose built so far, which does not change
                // while a layer accumulates.
                if (glm::dot(v, glm::vec4(ref.x, ref.y, ref.z, ref.w)) < 0) v = -v;
                accRotation_[j] += w * v;
                // Rotation and position weights are counted apart, since a track may key just one
                // of them.
                accRotationWeight_[j] += w;
            }
            if (!track.positions.empty()) {
                accPosition_[j] += w * AnimationClip::SamplePosition(track, at);
                accPositionWeight_[j] += w;
            }
        }
    }
}

void Animator::EvaluatePose() {
    const size_t n = joints_.size();
    // Starting from rest leaves nothing of the last step's pose: a joint that no active layer keys
    // returns to its rest values.
    std::copy(restRotation_.begin(), restRotation_.end(), rotation_.begin());
    std::copy(restPosition_.begin(), restPosition_.end(), position_.begin());
    for (size_t li = 0; li < layers_.size(); ++li) {
        const LayerRun& run = layers_[li];
        const float layerWeight = li == 0 ? 1.0f : run.weight;
        if (layerWeight <= 0 || run.state < 0) continue;
        const AnimatorLayer& layer = controller_->layers[li];
        std::fill(accRotation_.begin(), accRotation_.end(), glm::vec4(0));
        std::fill(accPosition_.begin(), accPosition_.end(), glm::vec3(0));
        std::fill(accRotationWeight_.begin(), accRotationWeight_.end(), 0.0f);
        std::fill(accPositionWeight_.begin(), accPositionWeight_.end(), 0.0f);
        float fade = 1;
        if (run.fromState >= 0 && run.fadeSeconds > 0) {
            // 0.05 s into a 0.2 s fade gives 0.25, so the source weighs 0.75 and the new state
            // 0.25.
            fade = std::clamp(run.fadeElapsed / run.fadeSeconds, 0.0f, 1.0f);
            Accumulate(layer.states[size_t(run.fromState)].motion, run.fromTime, 1 - fade);
        }
        Accumulate(layer.states[size_t(run.state)].motion, run.time, fade);
        for (size_t j = 0; j < n; ++j) {
            if (!layer.mask.empty() && !layer.mask[j]) continue;
            // A layer at full weight simply replaces the pose (most do): no slerp to pay for.
            if (const float w = accRotationWeight_[j]; w > 0) {
                const glm::vec4 v = accRotation_[j] / w;
                const glm::quat q = glm::normalize(glm::quat(v.w, v.x, v.y, v.z));
                // When only part of the layer's mix keys this joint, w stays below 1 and the joint
                // moves only that far from the pose beneath. At fade 0.25, with only the new state
                // keying it, a full-weight layer moves it a quarter of the way.
                const float k = layerWeight * std::min(1.0f, w);
                rotation_[j] = k >= 1 ? q : glm::slerp(rotation_[j], q, k);
            }
            if (const float w = accPositionWeight_[j]; w > 0) {
                const float k = layerWeight * std::min(1.0f, w);
                position_[j] = k >= 1 ? accPosition_[j] / w : glm::mix(position_[j], accPosition_[j] / w, k);
            }
        }
    }
    for (size_t j = 0; j < n; ++j) {
        GameObject* joint = joints_[j].get();
        if (!joint) continue;
        joint->transform().SetLocalRotation(rotation_[j]);
        // Joints whose position no clip keys keep whatever position they have; the rotation is
        // written for every joint found.
        if (controller_->jointHasPosition[j]) joint->transform().SetLocalPosition(position_[j]);
    }
}

void Animator::Advance(float deltaSeconds) {
    if (!controller_) return;
    if (!bound_) Rebind();
    // A negative step counts as zero, which still tests transitions and writes the pose.
    const float dt = std::max(0.0f, deltaSeconds);
    for (size_t li = 0; li < layers_.size(); ++li) StepLayer(li, dt);
    EvaluatePose();
    // Comes last, so handlers see the joints already posed and may change states or the controller
    // while no layer is being walked.
    Dispatch();
}

void Animator::OnEnable() { AnimationSystem::For(app()).Add(*this); }
void Animator::OnDisable() { AnimationSystem::For(app()).Remove(*this); }

void Animator::WarnOnce(uint32_t key, const std::string& line) const {
    // Keys are kept for the animator's life, so a new controller does not bring a warning back.
    // The list is mutable because const getters warn too.
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    LogWarning(line);
}

}  // namespace engine
