#pragma once
#include <functional>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class App;
class GameObject;
class Transform;
class Collider;

// A behaviour on a game object. The engine calls, in this order over its life:
//   Awake      when it comes into being (on an active object; else when first activated)
//   OnEnable   each time it becomes enabled on an active object
//   Start      once, before its first frame (and before its first physics step)
//   FixedUpdate each physics step; Update each frame; LateUpdate after every Update
//   OnDisable  each time it stops being enabled and active (also before destruction)
//   OnDestroy  once, at the end of the frame in which it or its object was destroyed
// A component marked for destruction gets no further frame callbacks.
class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    App& app() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return activeEnabled_; }
    bool isDestroyed() const { return destroyed_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren() const;

    // Timed routines and delayed calls owned by this component; they end with it.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    InvokeId Invoke(std::function<void()> call, double delaySeconds);
    InvokeId InvokeRepeating(std::function<void()> call, double delaySeconds, double periodSeconds);
    void CancelInvoke(InvokeId id);
    void CancelAllInvokes();

    const LifeToken& lifeToken() const { return life_; }

private:
    friend class World;
    friend class GameObject;
    void RefreshActive();  // re-evaluates enabled && object active, calling the callbacks
    void UpdateTicking() { ticking_ = started_ && activeEnabled_ && !destroyed_; }

    GameObject* gameObject_ = nullptr;
    LifeToken life_;
    bool enabled_ = true;
    bool activeEnabled_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    bool ticking_ = false;
    bool finalized_ = false;  // OnDestroy has run
    bool batched_ = false;    // waiting for its World batch to close
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
template <class T>
T* Component::GetComponentInChildren() const {
    return gameObject_->GetComponentInChildren<T>();
}
}  // namespace engine
