#pragma once
#include "engine/core/AppLocal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace engine {

// The long-lived managers (catalogue, profile, session…) exist once per App. The first
// copy to come into being takes the slot and survives scene loads; a later copy (the menu
// scene is loaded again after every match) destroys its own object. The slot empties by
// itself when the holder is destroyed.
template <class T>
class OneOfAKind {
public:
    T* get() const { return slot_.get().get(); }
    T* in(App& app) const { return slot_.in(app).get(); }

    // Call from Awake. False when another copy already holds the slot (this one is doomed).
    bool Claim(T* self, bool surviveLoads = true) const {
        Ref<T>& current = slot_.get();
        if (current && current.get() != self) {
            self->gameObject().world().Destroy(&self->gameObject());
            return false;
        }
        current = Ref<T>(self);
        if (surviveLoads) self->gameObject().DontDestroyOnLoad();
        return true;
    }
    // For managers that belong to one scene: the newest copy takes over.
    void Set(T* self) const { slot_.get() = Ref<T>(self); }
    void Release(T* self) const {
        if (slot_.get().get() == self) slot_.get().reset();
    }

private:
    AppLocal<Ref<T>> slot_;
};

}  // namespace engine
