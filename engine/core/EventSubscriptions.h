#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

// The events a component listens to, left together when it goes. An event that belongs to an
// object which may be destroyed first (the session object at shutdown) is given that
// object's life token and is then left alone once the object is gone.
class EventSubscriptions {
public:
    EventSubscriptions() = default;
    EventSubscriptions(const EventSubscriptions&) = delete;
    EventSubscriptions& operator=(const EventSubscriptions&) = delete;
    ~EventSubscriptions() { Clear(); }

    template <class... A, class F>
    void Add(Event<A...>& event, F handler, const LifeToken* eventOwner = nullptr) {
        const auto id = event.Subscribe(std::move(handler));
        std::weak_ptr<char> owner;
        if (eventOwner) owner = eventOwner->weak();
        const bool guarded = eventOwner != nullptr;
        leave_.push_back([&event, id, owner, guarded] {
            if (!guarded || !owner.expired()) event.Unsubscribe(id);
        });
    }

    void Clear() {
        for (auto& leave : leave_) leave();
        leave_.clear();
    }

private:
    std::vector<std::function<void()>> leave_;
};

}  // namespace engine
