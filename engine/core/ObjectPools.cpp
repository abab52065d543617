/*
 * Reuses template copies by switching them off and on instead of destroying them. A pool keeps no
 * separate free list: an object whose own active flag is off is available to Take, so deactivating
 * it by other means also frees it. Handles to destroyed objects are pruned before a pool is
 * searched or counted.
 */
#include "engine/core/ObjectPools.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

namespace engine {

void ObjectPools::Prune(Pool& pool) {
    std::erase_if(pool.all, [](const Ref<GameObject>& r) { return !r || r->isDestroyed(); });
}

GameObject* ObjectPools::Make(const std::string& templateName, Pool& pool) {
    GameObject* object = app_.templates().Instantiate(templateName);
    if (!object) return nullptr;
    // A new copy starts as available; Take activates it after placing it.
    object->SetActive(false);
    pool.all.emplace_back(object);
    members_[object] = Ref<GameObject>(object);
    return object;
}

bool ObjectPools::CreatePool(const std::string& templateName, int count) {
    if (!app_.templates().Has(templateName)) return false;
    Pool& pool = pools_[templateName];
    Prune(pool);
    std::erase_if(members_, [](const auto& m) { return !m.second; });  // a scene's worth gone
    // Adds to what the pool holds: two calls with 5 leave 10 copies if none was destroyed.
    for (int i = 0; i < count; ++i) Make(templateName, pool);
    return true;
}

GameObject* ObjectPools::Take(const std::string& templateName, glm::vec3 position, glm::quat rotation) {
    Pool& pool = pools_[templateName];
    Prune(pool);
    GameObject* object = nullptr;
    for (auto& r : pool.all)
        if (!r->activeSelf()) {
            object = r.get();
            break;
        }
    if (!object) object = Make(templateName, pool);
    if (!object) return nullptr;
    // Placed while still inactive, so OnEnable callbacks see the new pose.
    object->transform().SetPositionAndRotation(position, rotation);
    object->SetActive(true);
    return object;
}

bool ObjectPools::Return(GameObject* object) {
    if (!object) return false;
    auto it = members_.find(object);
    if (it == members_.end()) return false;
    // A new object can reuse a destroyed one's address; the expired handle then reads null and
    // exposes the stale entry.
    if (it->second.get() != object) {
        members_.erase(it);  // the pooled object is gone; this is another one
        return false;
    }
    object->SetActive(false);
    return true;
}

int ObjectPools::CountInactive(const std::string& templateName) {
    // With 5 copies and 2 active, 3 are left to take.
    return CountAll(templateName) - CountActive(templateName);
}

int ObjectPools::CountActive(const std::string& templateName) {
    auto it = pools_.find(templateName);
    if (it == pools_.end()) return 0;
    Prune(it->second);
    return int(std::count_if(it->second.all.begin(), it->second.all.end(),
                             [](const Ref<GameObject>& r) { return r->activeSelf(); }));
}

int ObjectPools::CountAll(const std::string& templateName) {
    auto it = pools_.find(templateName);
    if (it == pools_.end()) return 0;
    Prune(it->second);
    return int(it->second.all.size());
}

}  // namespace engine
