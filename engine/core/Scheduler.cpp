#include "engine/core/Scheduler.h"

#include "engine/core/App.h"
#include "engine/core/Component.h"

namespace engine {

namespace {
detail::WaitAwaiter Make(RoutineWait::Kind kind) {
    detail::WaitAwaiter a;
    a.wait.kind = kind;
    return a;
}
}  // namespace

detail::WaitAwaiter NextFrame() { return WaitFrames(1); }

detail::WaitAwaiter WaitFrames(int count) {
    auto a = Make(RoutineWait::Kind::Frames);
    a.wait.frames = int64_t(App::Get().time().frameCount) + (count < 1 ? 1 : count);
    return a;
}

detail::WaitAwaiter WaitSeconds(double seconds) {
    auto a = Make(RoutineWait::Kind::Seconds);
    a.wait.untilSeconds = App::Get().time().time + seconds;
    return a;
}

detail::WaitAwaiter WaitRealSeconds(double seconds) {
    auto a = Make(RoutineWait::Kind::RealSeconds);
    a.wait.untilSeconds = App::Get().time().realtimeSinceStartup + seconds;
    return a;
}

detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    auto a = Make(RoutineWait::Kind::Until);
    a.wait.predicate = std::move(condition);
    return a;
}

Scheduler::~Scheduler() {
    for (auto& e : routines_) Destroy(e);
}

RoutineId Scheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    RoutineId id = ++lastId_;
    h.resume();  // runs up to its first wait at once
    if (h.done()) {
        h.destroy();
        return id;
    }
    routines_.push_back({id, &owner, Ref<Component>(&owner), h});
    return id;
}

void Scheduler::Destroy(RoutineEntry& e) {
    // A routine that stops itself (or its owner's routines) is still running: its frame
    // goes once it has suspended.
    if (e.id == running_) {
        stopRunning_ = true;
        return;
    }
    if (e.handle) e.handle.destroy();  // the frame owns any nested routine it waits for
    e.handle = {};
}

void Scheduler::Stop(RoutineId id) {
    for (auto& e : routines_)
        if (e.id == id) Destroy(e);
}

InvokeId Scheduler::Invoke(Component& owner, std::function<void()> call, double delaySeconds,
                           double periodSeconds) {
    InvokeId id = ++lastId_;
    invokes_.push_back({id, &owner, Ref<Component>(&owner), std::move(call),
                        time_.time + delaySeconds, periodSeconds});
    return id;
}

void Scheduler::CancelInvoke(InvokeId id) {
    for (auto& e : invokes_)
        if (e.id == id) e.call = nullptr;
}

void Scheduler::StopAllOf(const Component* owner) {
    StopRoutinesOf(owner);
    CancelInvokesOf(owner);
}

void Scheduler::StopRoutinesOf(const Component* owner) {
    for (auto& e : routines_)
        if (e.owner == owner) Destroy(e);
}

void Scheduler::CancelInvokesOf(const Component* owner) {
    for (auto& e : invokes_)
        if (e.owner == owner) e.call = nullptr;
}

// Times add up in steps of a frame; without the tolerance a wait of 0.5 s could miss the
// frame at 0.5 s by a rounding error and take one frame more.
constexpr double kTimeTolerance = 1e-9;

bool Scheduler::Due(const RoutineWait& wait) const {
    switch (wait.kind) {
        case RoutineWait::Kind::NextFrame:
        case RoutineWait::Kind::Frames: return int64_t(time_.frameCount) >= wait.frames;
        case RoutineWait::Kind::Seconds: return time_.time + kTimeTolerance >= wait.untilSeconds;
        case RoutineWait::Kind::RealSeconds:
            return time_.realtimeSinceStartup + kTimeTolerance >= wait.untilSeconds;
        case RoutineWait::Kind::Until: return !wait.predicate || wait.predicate();
    }
    return true;
}

void Scheduler::Tick() {
    // Entries added while ticking wait for the next frame; index access survives growth.
    const size_t routineCount = routines_.size();
    for (size_t i = 0; i < routineCount; ++i) {
        if (!routines_[i].handle) continue;
        Component* owner = routines_[i].alive.get();
        if (!owner || owner->isDestroyed()) {
            Destroy(routines_[i]);
            continue;
        }
        // Walk down to the innermost nested routine: that is the one waiting.
        Routine::Handle h = routines_[i].handle;
        while (h.promise().child && !h.promise().child.done()) h = h.promise().child;
        if (!Due(h.promise().wait)) continue;
        running_ = routines_[i].id;
        stopRunning_ = false;
        h.resume();
        // A finished child hands control back to its parent at once.
        while (!stopRunning_ && h.done() && h != routines_[i].handle) {
            Routine::Handle parent = routines_[i].handle;
            while (parent.promise().child != h) parent = parent.promise().child;
            parent.promise().child = {};
            h = parent;
            h.resume();
        }
        running_ = 0;
        if (stopRunning_ || routines_[i].handle.done()) Destroy(routines_[i]);
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });

    const size_t invokeCount = invokes_.size();
    for (size_t i = 0; i < invokeCount; ++i) {
        if (!invokes_[i].call) continue;
        Component* owner = invokes_[i].alive.get();
        if (!owner || owner->isDestroyed()) {
            invokes_[i].call = nullptr;
            continue;
        }
        if (time_.time + kTimeTolerance < invokes_[i].dueTime) continue;
        auto call = invokes_[i].call;  // the call may cancel itself or add new ones
        if (invokes_[i].period > 0)
            invokes_[i].dueTime += invokes_[i].period;
        else
            invokes_[i].call = nullptr;
        call();
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.call; });
}

size_t Scheduler::RoutineCount() const {
    size_t n = 0;
    for (auto& e : routines_) n += bool(e.handle);
    return n;
}

size_t Scheduler::InvokeCount() const {
    size_t n = 0;
    for (auto& e : invokes_) n += bool(e.call);
    return n;
}

}  // namespace engine
