#pragma once
#include <functional>
#include <vector>

#include "engine/core/FrameTime.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;

// Runs the timed routines and delayed calls of one App, after the frame's updates.
// Each belongs to a component and ends when that component is destroyed.
class Scheduler {
public:
    explicit Scheduler(const FrameTime& time) : time_(time) {}
    ~Scheduler();

    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    InvokeId Invoke(Component& owner, std::function<void()> call, double delaySeconds,
                    double periodSeconds);  // period <= 0: once
    void CancelInvoke(InvokeId id);
    void StopAllOf(const Component* owner);  // routines and delayed calls alike
    void StopRoutinesOf(const Component* owner);
    void CancelInvokesOf(const Component* owner);

    void Tick();  // resumes what is due
    size_t RoutineCount() const;
    size_t InvokeCount() const;

private:
    struct RoutineEntry {
        RoutineId id;
        const Component* owner;
        Ref<Component> alive;
        Routine::Handle handle;
    };
    struct InvokeEntry {
        InvokeId id;
        const Component* owner;
        Ref<Component> alive;
        std::function<void()> call;
        double dueTime;
        double period;
    };
    bool Due(const RoutineWait& wait) const;
    void Destroy(RoutineEntry& e);

    const FrameTime& time_;
    std::vector<RoutineEntry> routines_;
    std::vector<InvokeEntry> invokes_;
    uint64_t lastId_ = 0;
    RoutineId running_ = 0;     // the routine being resumed now
    bool stopRunning_ = false;  // it asked to stop while running
};

}  // namespace engine
