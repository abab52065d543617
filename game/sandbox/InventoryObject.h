#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Event.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/Ref.h"
#include "game/sandbox/ISelectable.h"
#include "game/sandbox/InventoryItem.h"

namespace engine {
class Rigidbody;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// A placed object that players can pick up and carry, and that may fall and tumble under
// physics, and open and close. The client that owns it moves it; the others follow its
// stream with a kinematic body.
class InventoryObject : public InventoryItem, public ISelectable {
public:
    // Any placed object coming into being and going, by its network view id.
    static inline engine::AppLocal<engine::Event<int32_t>> CreatedEvent;
    static inline engine::AppLocal<engine::Event<int32_t>> Destroyed;

    bool isPhysicsObject = true;
    bool isSelectable = true;
    float linearSize = 1;
    bool shouldDeselectAfterCreation = false;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::GameObject> tempHitPoint;  // the carrier's selection point while carried
    glm::vec3 selectionHitPos{0};
    // Objects that open: the child that swings ("Door" or "Lid") and whether it is open.
    engine::Ref<engine::GameObject> interactionPart;
    bool interactionState = false;

    bool isSelected() const { return isSelected_; }
    int32_t carrierActor() const { return carrierActor_; }
    // On the carrier's client the aim looks through the object while it is carried.
    void SetAimTransparent(bool transparent);
    void setSelected(bool selected) { isSelected_ = selected; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Select() override;
    void Select(int32_t senderViewId) override;
    void Deselect() override;
    void Deselect(int32_t senderViewId) override;
    virtual bool CanBeSelected() const { return !isSelected_; }
    // Throwing: a free body with gravity, at that velocity.
    virtual void Throw(glm::vec3 velocity);

    void Interact();                 // flips the opening, on every client
    void InteractR(bool state);      // "InteractR"
    void UpdStateOnNew(bool state);  // "UpdStateOnNew", to a newcomer
    // Who may take the view over: while it is carried, only the carrier.
    virtual bool GrantsOwnershipTo(int32_t actor) const;
    // False for the second part of a two-part item (a portal's exit, a station's camera):
    // the item is counted, saved and replaced by its first part.
    virtual bool countsAsPlacedItem() const { return true; }

protected:
    // Owner: a free body when it is a physics object; elsewhere kinematic, without gravity.
    virtual void ApplyBodyMode();
    bool isSelected_ = false;
    int32_t carrierActor_ = 0;   // the player whose character carries it, while selected
    int layerBeforeCarry_ = -1;  // the carrier's aim looks through a carried object
    // Off for vehicles, whose seats decide who may take them over.
    bool managesOwnership_ = true;

private:
    void OnPlayerJoined(int32_t actor);
    engine::EventSubscriptions subscriptions_;
};

}  // namespace game
