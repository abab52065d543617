/*
 * Combines a component's own enabled flag with its object's activity into one effective state and
 * runs Awake, OnEnable and OnDisable as that state changes. Routines and delayed calls are handed
 * to the App's scheduler with this component as owner. Both paths go through gameObject_, so the
 * component must already be attached.
 */
#include "engine/core/Component.h"

#include "engine/core/App.h"
#include "engine/core/Scheduler.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
App& Component::app() const { return gameObject_->app(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    RefreshActive();
}

void Component::RefreshActive() {
    if (destroyed_) return;
    World& world = gameObject_->world();
    if (world.batching()) {
        // Queued once however often its flags change; no callback runs from this call while the
        // batch is open.
        if (!batched_) {
            batched_ = true;
            world.batched_.push_back(this);
        }
        return;
    }
    bool now = enabled_ && gameObject_->activeInHierarchy();
    // Awake depends on the object alone, so a disabled component on an active object still gets
    // it. The flag is set first because SetEnabled inside Awake re-enters here.
    if (gameObject_->activeInHierarchy() && !awoken_) {
        awoken_ = true;
        Awake();
        if (destroyed_) return;
        now = enabled_ && gameObject_->activeInHierarchy();
    }
    if (now == activeEnabled_) return;
    // Stored before the callbacks, so a nested call compares with the new state.
    activeEnabled_ = now;
    UpdateTicking();
    if (now) {
        OnEnable();
        if (!started_ && !startQueued_) gameObject_->world().QueueStart(this);
    } else {
        OnDisable();
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    return app().scheduler().Start(*this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) { app().scheduler().Stop(id); }
void Component::StopAllRoutines() { app().scheduler().StopRoutinesOf(this); }
InvokeId Component::Invoke(std::function<void()> call, double delaySeconds) {
    return app().scheduler().Invoke(*this, std::move(call), delaySeconds, 0);
}
InvokeId Component::InvokeRepeating(std::function<void()> call, double delaySeconds,
                                    double periodSeconds) {
    return app().scheduler().Invoke(*this, std::move(call), delaySeconds, periodSeconds);
}
void Component::CancelInvoke(InvokeId id) { app().scheduler().CancelInvoke(id); }
void Component::CancelAllInvokes() { app().scheduler().CancelInvokesOf(this); }

}  // namespace engine
