/*
 * Implements placed objects that can be carried, thrown and opened. Awake wires the RPCs and
 * ownership rules, and ApplyBodyMode then derives the body's state from selection and ownership;
 * it runs again when the owner changes or the object is let go. The selected flag and carrier
 * actor decide who may take ownership, and the opening state travels by RPC, including to players
 * who join later.
 */
#include "game/sandbox/InventoryObject.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/Rigidbody.h"
#include "game/match/GameController.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

void InventoryObject::Awake() {
    // The base Awake has to come first because it looks up view_, which the registrations below
    // test and use.
    InventoryItem::Awake();
    if (!enabled()) return;
    rb = gameObject().GetComponent<engine::Rigidbody>();
    if (isPhysicsObject && !rb) rb = gameObject().AddComponent<engine::Rigidbody>();
    // A body on an object that is not a physics object stays kinematic (ApplyBodyMode).
    if (view_) {
        view_->OnRpc("InteractR", net::Sender::Anyone, [this](bool state) { InteractR(state); });
        view_->OnRpc("UpdStateOnNew", net::Sender::Owner, [this](bool state) { UpdStateOnNew(state); });
        if (managesOwnership_) {
            // Ownership goes to whoever picks the object up, but never away from a carrier.
            view_->grantOwnershipOnRequest = false;
            subscriptions_.Add(view_->OwnershipRequested, [this](int32_t actor) {
                // Only the current owner answers a request, so a single client decides on the
                // transfer.
                if (view_->isMine() && GrantsOwnershipTo(actor)) view_->TransferOwnership(actor);
            }, &view_->lifeToken());
        }
        subscriptions_.Add(view_->OwnerChanged, [this](int32_t, int32_t) { ApplyBodyMode(); }, &view_->lifeToken());
    }
    subscriptions_.Add(*GameController::PlayerJoined, [this](const PlayerRef& player) {
        if (MatchPlayer* p = player.get()) OnPlayerJoined(p->ownerActor());
    });
    // The body is settled before CreatedEvent, so listeners meet an object in its final starting
    // state.
    ApplyBodyMode();
    CreatedEvent->Invoke(viewId());
}

void InventoryObject::Start() {
    // An interactionPart set beforehand is kept. Otherwise the last match wins: with both children
    // present, "Lid" replaces "Door".
    if (!interactionPart)
        for (const char* name : {"Door", "Lid"})
            for (engine::Transform* child : transform().children())
                if (child->gameObject().name() == name) interactionPart = &child->gameObject();
}

void InventoryObject::OnDestroy() {
    // Subscriptions go first, so no event calls back into this object while Destroyed is being
    // announced.
    subscriptions_.Clear();
    Destroyed->Invoke(viewId());
}

void InventoryObject::ApplyBodyMode() {
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    // Selection outranks ownership: a carried body stays kinematic even on its owner's client, or
    // physics would pull against the carrier.
    if (isSelected_) {
        body->SetIsKinematic(true);
        return;
    }
    const bool free = isMine() && isPhysicsObject;
    body->SetIsKinematic(!free);
    body->SetUseGravity(free);
}

void InventoryObject::Select() {
    isSelected_ = true;
    if (engine::Rigidbody* body = rb.get()) body->SetIsKinematic(true);
}

void InventoryObject::Select(int32_t senderViewId) {
    Select();
    net::NetSession* s = net::NetSession::Get();
    net::NetworkView* selector = s ? s->FindView(senderViewId) : nullptr;
    carrierActor_ = selector ? selector->ownerActor() : 0;
}

void InventoryObject::Deselect() {
    isSelected_ = false;
    carrierActor_ = 0;
    ApplyBodyMode();
}

void InventoryObject::Deselect(int32_t /*senderViewId*/) { Deselect(); }

void InventoryObject::SetAimTransparent(bool transparent) {
    // The value -1 means no layer is stored. A second call with true is therefore ignored, where
    // it would otherwise save the ignore-raycast layer as the original one.
    if (transparent && layerBeforeCarry_ < 0) {
        layerBeforeCarry_ = gameObject().layer();
        gameObject().SetLayer(engine::kIgnoreRaycastLayer);
    } else if (!transparent && layerBeforeCarry_ >= 0) {
        gameObject().SetLayer(layerBeforeCarry_);
        layerBeforeCarry_ = -1;
    }
}

void InventoryObject::Throw(glm::vec3 velocity) {
    engine::Rigidbody* body = rb.get();
    // Objects that had no body get one on their first throw, and rb keeps it for later calls.
    if (!body) {
        body = gameObject().AddComponent<engine::Rigidbody>();
        rb = body;
    }
    body->SetIsKinematic(false);
    body->SetUseGravity(true);
    body->SetVelocity(velocity);
}

// With actor 3 carrying, a request from 5 is refused and one from 3 granted; unselected, both are
// granted.
bool InventoryObject::GrantsOwnershipTo(int32_t actor) const { return !isSelected_ || actor == carrierActor_; }

void InventoryObject::Interact() {
    if (!interactionPart || !view_) return;
    // Sends the wanted state rather than a "flip" order, so clients that disagreed before end up
    // equal.
    view_->Rpc("InteractR", net::RpcTarget::All, !interactionState);
}

void InventoryObject::InteractR(bool state) {
    interactionState = state;
    // The door or lid swings about its hinge: a quarter turn open, square when closed.
    if (engine::GameObject* part = interactionPart.get())
        part->transform().SetLocalRotation(glm::angleAxis(glm::radians(state ? -90.0f : 0.0f), glm::vec3(0, 1, 0)));
}

void InventoryObject::UpdStateOnNew(bool state) { InteractR(state); }

void InventoryObject::OnPlayerJoined(int32_t actor) {
    // Closed is the starting state of a fresh object, so a newcomer needs a message only for an
    // open one.
    if (interactionState && actor > 0 && isMine() && view_)
        view_->Rpc("UpdStateOnNew", net::RpcRecipient::Player(actor), interactionState);
}

}  // namespace game
