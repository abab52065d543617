/*
 * Attaches components to an object and carries activity changes down the transform tree. An object
 * is active in the hierarchy when its own flag is set and its parent is active too; each change is
 * passed to its components, then to the children. Creation, lookup and destruction go to the
 * World.
 */
#include "engine/core/GameObject.h"

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

App& GameObject::app() const { return world_.app(); }

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    return App::Get().world().Create(std::move(name), parent);
}
GameObject* GameObject::Find(std::string_view name) { return App::Get().world().Find(name); }
GameObject* GameObject::FindWithTag(std::string_view tag) {
    return App::Get().world().FindWithTag(tag);
}
void GameObject::Destroy(GameObject* object, double delaySeconds) {
    if (object) object->world().Destroy(object, delaySeconds);
}

bool GameObject::IsGone(const Component* c) { return c->isDestroyed(); }

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    world_.Register(c);
    // On an object already marked for destruction the component is marked as well and
    // RefreshActive is skipped, so Awake is not run from here.
    if (destroyed_) {
        world_.Destroy(c);
        return;
    }
    c->RefreshActive();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshHierarchyActive();
}

void GameObject::RefreshHierarchyActive() {
    Transform* p = transform_.parent();
    // A child with its own flag set under an inactive parent gives true && false, so it stays
    // inactive until the parent returns.
    bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        // Index loop: a callback may add components to this object.
        for (size_t i = 0; i < components_.size(); ++i) components_[i]->RefreshActive();
    }
    // Children come last because they read this object's updated flag.
    for (size_t i = 0; i < transform_.children().size(); ++i)
        transform_.children()[i]->gameObject().RefreshHierarchyActive();
}

// The mark goes on the root because survivesSceneLoad reads only the root's flag.
void GameObject::DontDestroyOnLoad() { transform_.root().gameObject().survivesLoads_ = true; }

bool GameObject::survivesSceneLoad() const {
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    return t->gameObject().survivesLoads_;
}

}  // namespace engine
