/*
 * Turns Bullet's contact manifolds into enter and exit callbacks for triggers. After a step the
 * touching pairs are collected, the pair map is replaced, and only then are the differences
 * announced, so a callback that reaches Forget works on the current map. Announcements made from
 * inside a callback join one queue, drained by the outermost Announce.
 */
#include "engine/physics/TriggerTracker.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/ColliderBinding.h"
#include "engine/physics/CollisionObjects.h"

namespace engine {

namespace {

void Send(Collider& self, Collider& other, bool enter) {
    // Index loop: a callback may add components.
    GameObject& object = self.gameObject();
    for (size_t i = 0; i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        if (!c->isActiveAndEnabled() || c->isDestroyed()) continue;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
}

// A body's own trigger volumes don't report its own colliders.
bool SameBody(const Collider& a, const Collider& b) {
    // Two colliders on one object count as one body even without a rigidbody; on different
    // objects, two null bodies do not match.
    if (&a.gameObject() == &b.gameObject()) return true;
    const Rigidbody* body = a.attachedRigidbody();
    return body && body == b.attachedRigidbody();
}

}  // namespace

void TriggerTracker::Announce(const Pair& pair, bool enter) {
    announcements_.emplace_back(pair, enter);
    if (announcing_) return;
    announcing_ = true;
    for (size_t i = 0; i < announcements_.size(); ++i) {
        const auto [next, entering] = announcements_[i];  // a copy: callbacks may append
        if (Collider* a = next.a.get(); a && next.b) Send(*a, *next.b, entering);
        // Looked up afresh, as the first side's callback may have destroyed either collider.
        if (Collider* b = next.b.get(); b && next.a) Send(*b, *next.a, entering);
    }
    announcements_.clear();
    announcing_ = false;
}

void TriggerTracker::AfterStep(btDispatcher& dispatcher) {
    std::map<Key, Pair> now;
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject& objectA = *m->getBody0();
        const btCollisionObject& objectB = *m->getBody1();
        if (!IsTrigger(objectA) && !IsTrigger(objectB)) continue;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& point = m->getContactPoint(p);
            // Bullet keeps points that are near but still apart; a positive distance is a gap, not
            // a touch.
            if (point.getDistance() > 0) continue;
            Collider* a = ColliderOf(objectA, point.m_index0);
            Collider* b = ColliderOf(objectB, point.m_index1);
            if (!a || !b || SameBody(*a, *b)) continue;
            uint64_t sa = a->binding().serial, sb = b->binding().serial;
            // Ordering by serial gives a pair one key whichever way Bullet lists it: 7 and 3
            // become {3, 7}. Further contact points of that pair then add nothing.
            if (sa > sb) {
                std::swap(a, b);
                std::swap(sa, sb);
            }
            now.emplace(Key{sa, sb}, Pair{a, b});
        }
    }

    std::vector<Pair> left, entered;
    for (const auto& [key, pair] : pairs_)
        if (!now.count(key)) left.push_back(pair);
    for (const auto& [key, pair] : now)
        if (!pairs_.count(key)) entered.push_back(pair);
    pairs_ = std::move(now);

    // Callbacks may disable colliders, which ends their pairs at once (Forget): an entry
    // whose pair is already gone again is not announced.
    for (const Pair& pair : left) Announce(pair, false);
    for (const Pair& pair : entered) {
        Collider* a = pair.a.get();
        Collider* b = pair.b.get();
        if (a && b && pairs_.count(Key{a->binding().serial, b->binding().serial})) Announce(pair, true);
    }
}

// Pairs are taken out of the map before anything is announced, because a callback may call Forget
// again and change the map under the loop. The collider may be either half of a key, so the whole
// map is walked.
void TriggerTracker::Forget(const Collider& collider, bool notify) {
    const uint64_t serial = collider.binding().serial;
    std::vector<Pair> ended;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->first.first == serial || it->first.second == serial) {
            ended.push_back(it->second);
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    if (notify)
        for (const Pair& pair : ended) Announce(pair, false);
}

}  // namespace engine
