#pragma once
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

class btDispatcher;

namespace engine {

class Collider;

// Which colliders touch which triggers, step to step. After each step it compares the pairs
// touching now with the last step's and calls OnTriggerEnter / OnTriggerExit on the enabled
// components of both objects, leaving before entering, in the order colliders were enabled.
class TriggerTracker {
public:
    void AfterStep(btDispatcher& dispatcher);
    // The collider leaves the world: its pairs end now, with exit calls when `notify`.
    void Forget(const Collider& collider, bool notify);
    void Clear() { pairs_.clear(); }
    size_t pairCount() const { return pairs_.size(); }

private:
    using Key = std::pair<uint64_t, uint64_t>;  // serials, lower first
    struct Pair {
        Ref<Collider> a, b;
    };
    // Calls both sides. A callback that ends pairs (by disabling a collider) queues their
    // exits behind the call under way, so each side hears enter before exit.
    void Announce(const Pair& pair, bool enter);

    std::map<Key, Pair> pairs_;
    std::vector<std::pair<Pair, bool>> announcements_;
    bool announcing_ = false;
};

}  // namespace engine
