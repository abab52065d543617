/*
 * Looks up states, parameters, layers and joints by linear search, giving the first match or -1,
 * and builds the clip and joint tables that animators index into. AddClip extends the joint list
 * with joints the clip is first to key, keeping existing indices unchanged.
 */
#include "engine/anim/AnimatorController.h"

namespace engine {

int AnimatorLayer::StateIndex(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return int(i);
    return -1;
}

int AnimatorController::ParameterIndex(uint32_t hash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash) return int(i);
    return -1;
}

int AnimatorController::LayerIndex(std::string_view layerName) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == layerName) return int(i);
    return -1;
}

int AnimatorController::JointIndex(std::string_view jointName) const {
    for (size_t i = 0; i < joints.size(); ++i)
        if (joints[i] == jointName) return int(i);
    return -1;
}

int AnimatorController::AddClip(std::shared_ptr<const AnimationClip> clip) {
    // The same clip object is recognised by pointer, not by content.
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].clip == clip) return int(i);
    AnimatorClipUse use;
    for (const JointTrack& track : clip->tracks) {
        int j = JointIndex(track.joint);
        if (j < 0) {
            j = int(joints.size());
            joints.push_back(track.joint);
            jointHasPosition.push_back(false);
        }
        // Only ever set, so one clip keying the position is enough.
        if (!track.positions.empty()) jointHasPosition[size_t(j)] = true;
        // One entry per track, in track order, so that a track's number finds its joint; 16 bits
        // limit the index to 65535.
        use.trackJoint.push_back(uint16_t(j));
    }
    // Moved only now, because the loop above still reads the clip.
    use.clip = std::move(clip);
    clips.push_back(std::move(use));
    // Masks are per joint: joints added later are outside every mask made so far.
    for (AnimatorLayer& layer : layers)
        if (!layer.mask.empty()) layer.mask.resize(joints.size(), false);
    return int(clips.size() - 1);
}

std::shared_ptr<AnimatorController> AnimatorController::MakeFallback(std::string controllerName) {
    auto c = std::make_shared<AnimatorController>();
    c->name = std::move(controllerName);
    c->isFallback = true;
    AnimatorLayer base;
    base.name = "Base Layer";
    // The empty motion keys no joints, and -1 means no speed parameter.
    base.states.push_back(AnimatorState{"Idle", {}, 1, -1});
    c->layers.push_back(std::move(base));
    return c;
}

}  // namespace engine
