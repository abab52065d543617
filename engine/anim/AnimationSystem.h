#pragma once
#include <vector>

#include "engine/core/AppSystem.h"
#include "engine/core/Ref.h"

namespace engine {

class App;
class Animator;

// Advances every enabled Animator of one App after the frame's updates and before the
// after-frame updates, so that bone adjusters in LateUpdate see this frame's pose.
class AnimationSystem : public AppSystem {
public:
    explicit AnimationSystem(App& app) : app_(app) {}
    static AnimationSystem& For(App& app);  // added to the App on first use

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void AfterUpdate() override;
    size_t animatorCount() const { return animators_.size(); }

private:
    App& app_;
    std::vector<Ref<Animator>> animators_;
};

}  // namespace engine
