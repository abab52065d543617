#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace engine {

// Clips and state machines are JSON documents (the format is in engine/anim/README.md).
// Parsing never throws: a document that cannot be used gives a reason and a stand-in (a
// clip that holds still, a controller with one empty state); a bad part of a good document
// (an unknown state in a transition) is dropped with a reason and the rest is kept.

struct ClipLoad {
    std::shared_ptr<AnimationClip> clip;  // never null
    std::string error;                   // empty when the document was whole
};
ClipLoad ParseAnimationClip(std::string_view json, const std::string& name);
std::shared_ptr<AnimationClip> MakeStillClip(const std::string& name);

// Finds a clip a state names; reports its own failures and returns a stand-in.
using ClipSource = std::function<std::shared_ptr<const AnimationClip>(const std::string& clipName)>;

struct ControllerLoad {
    std::shared_ptr<AnimatorController> controller;  // never null
    std::vector<std::string> errors;
};
ControllerLoad ParseAnimatorController(std::string_view json, const std::string& name, const ClipSource& clips);

// The process-wide cache of the documents under content/: a controller at
// "anim/<name>.json" plays clips from "anim/clips/<clip>.json". Each failure is one error
// line on the log, once per process; the cached result is immutable and shared.
class AnimationLibrary {
public:
    static std::shared_ptr<const AnimatorController> Controller(const std::string& contentPath);
    static std::shared_ptr<const AnimationClip> Clip(const std::string& contentPath);
    static void Clear();  // forget the cache (tests that rewrite files)
};

}  // namespace engine
