/*
 * Adapts a placed vehicle to the selection rules of placed objects and forwards damage to its
 * Vehicle component. Select records the carrier and freezes the vehicle's physics and its body;
 * Deselect forgets the carrier and frees the body on the releasing client alone. A vehicle that is
 * busy with a player reports itself as not selectable.
 */
#include "game/sandbox/InventoryCarObject.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/Vehicle.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

void InventoryCarObject::Awake() {
    // A vehicle brings its own body and stream: the placed-object side only adds selection,
    // so it is no physics object of its own.
    isPhysicsObject = false;
    // Both flags must be set before the base Awake, which reads them to decide on adding a body
    // and on answering ownership requests.
    managesOwnership_ = false;
    InventoryObject::Awake();
    myCar = gameObject().GetComponent<Vehicle>();
}

Vehicle* InventoryCarObject::car() {
    if (!myCar) myCar = gameObject().GetComponent<Vehicle>();
    return myCar.get();
}

void InventoryCarObject::ApplyDamage(float val, int32_t fromWhom) {
    if (Vehicle* v = car()) v->ApplyDamage(val, fromWhom);
}

void InventoryCarObject::Select(int32_t senderViewId) {
    if (!isSelectable) return;
    isSelected_ = true;
    net::NetSession* s = net::NetSession::Get();
    net::NetworkView* selector = s ? s->FindView(senderViewId) : nullptr;
    carrierActor_ = selector ? selector->ownerActor() : 0;
    if (selector) {
        if (Vehicle* v = car()) v->EnablePhysics(false);
        if (engine::Rigidbody* body = rb.get()) {
            body->SetIsKinematic(true);
            body->SetUseGravity(false);
        }
    }
}

void InventoryCarObject::Deselect(int32_t senderViewId) {
    isSelected_ = false;
    carrierActor_ = 0;
    net::NetSession* s = net::NetSession::Get();
    net::NetworkView* sender = s ? s->FindView(senderViewId) : nullptr;
    engine::Rigidbody* body = rb.get();
    if (sender && body) {
        // Only on the client that controls the sending character does the body become dynamic with
        // gravity; elsewhere it stays kinematic.
        const bool ours = sender->isMine();
        body->SetIsKinematic(!ours);
        body->SetUseGravity(ours);
    }
}

bool InventoryCarObject::CanBeSelected() const {
    const Vehicle* v = myCar.get();
    // An object without a Vehicle component has nobody to be busy with, so only the selection flag
    // counts.
    return !isSelected_ && (!v || !v->IsBusyByPlayer());
}

bool InventoryCarObject::GrantsOwnershipTo(int32_t actor) const {
    const Vehicle* v = myCar.get();
    return InventoryObject::GrantsOwnershipTo(actor) && (!v || !v->HasAnyCrew());
}

}  // namespace game
