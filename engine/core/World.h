#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class App;
class GameObject;
class Component;

// The objects of one App and the order in which their components are called.
class World {
public:
    explicit World(App& app) : app_(app) {}
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    App& app() const { return app_; }

    GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Marks the object and its children; they are gone at the end of the frame (or after
    // the delay). Outside a frame the next frame's end removes them.
    void Destroy(GameObject* object, double delaySeconds = 0);
    void Destroy(Component* component);

    GameObject* Find(std::string_view name) const;  // active, not destroyed
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const {
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && IsLive(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && IsLive(c)) out.push_back(t);
        return out;
    }
    size_t objectCount() const { return objects_.size(); }
    size_t componentCount() const { return components_.size(); }

    // The phases of a frame, called by App::Frame in this order.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroyed();  // OnDisable / OnDestroy and deletion of what was marked

    // While a batch is open (a scene or a template being built), components added or
    // activated wait; closing the batch wakes them in order, so every Awake sees the
    // whole object.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();
    bool batching() const { return batchDepth_ > 0; }

    // Scene change: destroys every root not marked to survive, at once.
    void DestroyAllExceptSurvivors();
    void DestroyAllNow();

private:
    friend class GameObject;
    friend class Component;
    void Register(Component* component);
    void QueueStart(Component* component);
    static bool IsLive(const Component* c);
    void MarkDestroyed(GameObject* object);
    void ProcessDelayedDestroys();

    App& app_;
    uint32_t lastId_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;  // every object, children included
    std::vector<Component*> components_;                // creation order: the call order
    std::vector<Component*> pendingStart_;
    std::vector<Component*> batched_;
    int batchDepth_ = 0;
    std::vector<GameObject*> doomedObjects_;
    std::vector<Component*> doomedComponents_;
    struct Delayed {
        double dueTime;
        Ref<GameObject> object;
    };
    std::vector<Delayed> delayed_;
};

}  // namespace engine
