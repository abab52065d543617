#include "engine/core/World.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scheduler.h"

namespace engine {

World::~World() { DestroyAllNow(); }

GameObject* World::Create(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    raw->id_ = ++lastId_;
    objects_.push_back(std::move(object));
    if (parent) raw->transform().SetParent(&parent->transform(), false);
    return raw;
}

void World::Register(Component* component) { components_.push_back(component); }

void World::QueueStart(Component* component) {
    component->startQueued_ = true;
    pendingStart_.push_back(component);
}

bool World::IsLive(const Component* c) { return !c->destroyed_; }

void World::Destroy(GameObject* object, double delaySeconds) {
    if (!object || object->destroyed_) return;
    if (delaySeconds > 0) {
        delayed_.push_back({app_.time().time + delaySeconds, Ref<GameObject>(object)});
        return;
    }
    MarkDestroyed(object);
}

void World::MarkDestroyed(GameObject* object) {
    if (object->destroyed_) return;
    object->destroyed_ = true;
    doomedObjects_.push_back(object);
    for (auto& c : object->components_) {
        c->destroyed_ = true;
        c->UpdateTicking();
    }
    for (Transform* child : object->transform().children()) MarkDestroyed(&child->gameObject());
}

void World::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    component->destroyed_ = true;
    component->UpdateTicking();
    doomedComponents_.push_back(component);
}

GameObject* World::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->activeInHierarchy() && o->name() == name) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->activeInHierarchy() && o->CompareTag(tag)) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed_ && o->activeInHierarchy() && o->CompareTag(tag)) out.push_back(o.get());
    return out;
}

void World::EndBatch() {
    if (--batchDepth_ > 0) return;
    for (size_t i = 0; i < batched_.size(); ++i) {
        Component* c = batched_[i];
        c->batched_ = false;
        c->RefreshActive();
    }
    batched_.clear();
}

void World::RunStarts() {
    // A Start may create objects whose own Start must still come before their first update.
    for (int round = 0; round < 64 && !pendingStart_.empty(); ++round) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            c->startQueued_ = false;
            if (c->destroyed_ || c->started_ || !c->activeEnabled_) continue;
            c->started_ = true;
            c->UpdateTicking();
            c->Start();
        }
    }
}

// Index loops throughout: callbacks may create components, which go to the back of the
// list and are first called next frame, after their Start.
void World::RunFixedUpdate() {
    for (size_t i = 0, n = components_.size(); i < n; ++i)
        if (Component* c = components_[i]; c->ticking_) c->FixedUpdate();
}

void World::RunUpdate() {
    for (size_t i = 0, n = components_.size(); i < n; ++i)
        if (Component* c = components_[i]; c->ticking_) c->Update();
}

void World::RunLateUpdate() {
    for (size_t i = 0, n = components_.size(); i < n; ++i)
        if (Component* c = components_[i]; c->ticking_) c->LateUpdate();
}

void World::ProcessDelayedDestroys() {
    if (delayed_.empty()) return;
    const double now = app_.time().time;
    std::vector<GameObject*> due;
    std::erase_if(delayed_, [&](const Delayed& d) {
        GameObject* o = d.object.get();
        if (!o) return true;
        if (d.dueTime > now) return false;
        due.push_back(o);
        return true;
    });
    for (GameObject* o : due) MarkDestroyed(o);
}

void World::FlushDestroyed() {
    ProcessDelayedDestroys();
    // OnDisable / OnDestroy may destroy more: loop until nothing new is marked.
    for (int round = 0; round < 64 && (!doomedObjects_.empty() || !doomedComponents_.empty());
         ++round) {
        std::vector<GameObject*> objects;
        objects.swap(doomedObjects_);
        std::vector<Component*> components;
        components.swap(doomedComponents_);
        for (GameObject* o : objects)
            for (auto& c : o->components_) components.push_back(c.get());

        for (Component* c : components) {
            if (c->activeEnabled_) {
                c->activeEnabled_ = false;
                c->OnDisable();
            }
        }
        std::erase_if(components, [](Component* c) { return c->finalized_ ? true : (c->finalized_ = true, false); });
        for (Component* c : components) {
            app_.scheduler().StopAllOf(c);
            if (c->awoken_) c->OnDestroy();
        }
        std::erase_if(components_, [](Component* c) { return c->destroyed_; });
        std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
        // Components removed on their own (their object lives on).
        for (Component* c : components) {
            GameObject* o = c->gameObject_;
            if (o->destroyed_) continue;
            std::erase_if(o->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        // Whole objects: unhook from surviving parents, then delete.
        for (GameObject* o : objects) {
            Transform* p = o->transform().parent();
            if (p && !p->gameObject().destroyed_) p->DetachChild(&o->transform());
        }
        // Only this round's objects: one destroyed from an OnDestroy above has not had its own
        // OnDisable / OnDestroy yet and waits for the next round (it is in doomedObjects_).
        const std::unordered_set<GameObject*> flushing(objects.begin(), objects.end());
        std::vector<std::unique_ptr<GameObject>> dying;
        for (auto& o : objects_)
            if (flushing.contains(o.get())) dying.push_back(std::move(o));
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
        // Components go before objects, since a component's destructor may read its object;
        // the last made go first (as members of a class do), so a part that listens to one
        // made before it leaves that one's events while they still exist.
        // An object's handles read empty as soon as its parts are gone, before the next
        // object's parts go: a part elsewhere that guarded a subscription with it leaves it.
        for (auto it = dying.rbegin(); it != dying.rend(); ++it) {
            while (!(*it)->components_.empty()) (*it)->components_.pop_back();
            (*it)->life_.Expire();
        }
        dying.clear();
    }
}

void World::DestroyAllExceptSurvivors() {
    for (auto& o : objects_)
        if (!o->transform().parent() && !o->survivesLoads_) MarkDestroyed(o.get());
    FlushDestroyed();
}

void World::DestroyAllNow() {
    for (auto& o : objects_) MarkDestroyed(o.get());
    FlushDestroyed();
}

}  // namespace engine
