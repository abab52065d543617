#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/AppSystem.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;

namespace engine {

class App;
class Collider;
class RaycastVehicle;
class Rigidbody;
class TriggerTracker;

// One App's physics: the Bullet world behind its colliders and bodies, stepped once after
// each fixed step's FixedUpdate, followed by the trigger callbacks of that step.
//
// Before a step, transforms go to Bullet (static colliders, kinematic bodies and
// controllers follow their transform; a dynamic body whose transform was set is
// teleported); after it, dynamic bodies write their pose back to their transform.
// Queries see the world as of the last step plus anything enabled since.
class PhysicsWorld : public AppSystem {
public:
    static constexpr float kMaxQueryDistance = 100000;  // "as far as it goes", metres

    explicit PhysicsWorld(App& app);  // takes in the colliders and bodies already enabled
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* Get();  // the current App's, or null

    App& app() const { return app_; }
    glm::vec3 gravity() const { return gravity_; }
    void SetGravity(glm::vec3 metresPerSecondSquared);

    // Whether objects on layers a and b collide (and see each other's triggers).
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const { return layers_.Get(a, b); }
    const LayerMatrix& layers() const { return layers_; }

    // Queries. Directions need not be unit length; a zero direction hits nothing.
    std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction,
                                      float maxDistance = kMaxQueryDistance, uint32_t layerMask = kAllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // Every collider on the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction,
                                       float maxDistance = kMaxQueryDistance, uint32_t layerMask = kAllLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    std::optional<RaycastHit> Linecast(glm::vec3 start, glm::vec3 end, uint32_t layerMask = kAllLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // A sphere swept along the ray; colliders it already overlaps at the origin are missed.
    std::optional<RaycastHit> SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                         float maxDistance = kMaxQueryDistance,
                                         uint32_t layerMask = kAllLayers,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    std::vector<Collider*> OverlapBox(glm::vec3 center, glm::vec3 halfExtents,
                                      glm::quat rotation = glm::quat(1, 0, 0, 0),
                                      uint32_t layerMask = kAllLayers,
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // Pushes transform changes to Bullet now, for queries right after moving things.
    void SyncTransforms();

    void AfterFixedStep(double stepSeconds) override;

    // For the physics components.
    void Add(Collider& collider);
    void Remove(Collider& collider, bool notify = true);  // notify: trigger exits
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Add(RaycastVehicle& vehicle);
    void Remove(RaycastVehicle& vehicle);
    void MarkDirty(Collider& collider);  // rebuilt before the next query or step
    void MarkDirty(Rigidbody& body);
    void BuildPending();
    btDiscreteDynamicsWorld& bulletWorld();

private:
    struct Bullet;

    std::vector<RaycastHit> CastRay(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                    uint32_t layerMask, QueryTriggerInteraction triggers, bool all);
    std::vector<Collider*> Overlap(const ColliderShape& shape, glm::vec3 center, glm::quat rotation,
                                   uint32_t layerMask, QueryTriggerInteraction triggers);

    void Build(Collider& collider);
    void Build(Rigidbody& body);
    void Unbuild(Collider& collider);
    void Unbuild(Rigidbody& body);
    void AddObjectToWorld(btCollisionObject& object, int layer);
    void RemoveObjectFromWorld(btCollisionObject& object);
    void WakeTouching(const btCollisionObject& object);
    void MarkPartsDirty(Rigidbody& body);
    void PushPoses();  // transforms → Bullet
    void PullPoses();  // Bullet → transforms of dynamic bodies
    void RefilterAll();

    App& app_;
    std::unique_ptr<Bullet> bullet_;
    std::unique_ptr<TriggerTracker> triggers_;
    glm::vec3 gravity_{0, -9.81f, 0};
    LayerMatrix layers_;
    std::vector<Collider*> colliders_;  // in the order they were enabled
    std::vector<Rigidbody*> bodies_;
    std::vector<RaycastVehicle*> vehicles_;
    std::vector<Collider*> dirtyColliders_;
    std::vector<Rigidbody*> dirtyBodies_;
    uint64_t lastSerial_ = 0;
    bool layersChanged_ = false;
};

}  // namespace engine
