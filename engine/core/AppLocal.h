#pragma once
#include "engine/core/App.h"

namespace engine {

// A value that exists once per App: the game's one-of-a-kind objects, process-wide
// settings and static events are declared as `static inline AppLocal<T>` so that two
// clients in one process never share them. Reached through the current App (App::Scope).
template <class T>
class AppLocal {
public:
    AppLocal() = default;
    AppLocal(const AppLocal&) = delete;
    AppLocal& operator=(const AppLocal&) = delete;

    T& get() const { return App::Get().template Local<T>(this); }
    T& in(App& app) const { return app.template Local<T>(this); }
    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }
    AppLocal& operator=(const T& value) {
        get() = value;
        return *this;
    }
};

}  // namespace engine
