#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/App.h"

namespace engine {

AnimationSystem& AnimationSystem::For(App& app) {
    if (auto* system = app.GetSystem<AnimationSystem>()) return *system;
    return app.AddSystem<AnimationSystem>(app);
}

void AnimationSystem::Add(Animator& animator) {
    for (const Ref<Animator>& a : animators_)
        if (a.get() == &animator) return;
    animators_.push_back(Ref<Animator>(&animator));
}

void AnimationSystem::Remove(Animator& animator) {
    // Left as an empty slot while a step may be walking the list; compacted after it.
    for (Ref<Animator>& a : animators_)
        if (a.get() == &animator) a.reset();
}

void AnimationSystem::AfterUpdate() {
    const float dt = float(app_.time().deltaTime);
    // Handlers may enable animators (appended) or disable them (emptied) while this runs.
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i].get();
        if (a && a->isActiveAndEnabled() && !a->isDestroyed()) a->Advance(dt);
    }
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
}

}  // namespace engine
