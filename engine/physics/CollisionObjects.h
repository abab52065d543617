#pragma once

class btCollisionObject;

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// How a Bullet object moves, which settles which pairs need contact tests at all:
// static against static never does, nor anything that is neither dynamic nor a trigger.
enum class Motion { Static, Kinematic, Dynamic };

// Every collision object we make says whose it is: one collider's, or one rigidbody's.
void TagAsCollider(btCollisionObject& object, Collider& collider, Motion motion);
void TagAsBody(btCollisionObject& object, Rigidbody& body, Motion motion);

Motion MotionOf(const btCollisionObject& object);
// The collider behind a hit; `part` is the compound child index Bullet reports (-1: none).
Collider* ColliderOf(const btCollisionObject& object, int part);
GameObject& OwnerOf(const btCollisionObject& object);
bool IsTrigger(const btCollisionObject& object);
bool PairNeedsContacts(const btCollisionObject& a, const btCollisionObject& b);

}  // namespace engine
