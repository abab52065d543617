/*
 * Carries characters and thrown grenades between the two sides of a portal pair, and ties the
 * sides into one placed item. A trigger event on either side takes the same path: the pair must be
 * whole and not carried, PassengerOf says who may pass, the lastMove of both sides says who has
 * only just come through, then Pass moves the passenger and both sides sound. The entry links the
 * pair in its Awake, before the exit's Start leaves its parent. Damage and removal go from the
 * exit to the entry, whose OnDestroy takes the exit along.
 */
#include "game/sandbox/PortalInventoryObject.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/CharacterMotor.h"
#include "game/combat/Grenades.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

constexpr const char* kSound = "portal";
constexpr const char* kArrivalPoint = "OutPos";

// What may pass through a portal: a thrown grenade (every client flies its own copy) or a
// character its client owns. Placed objects never pass.
struct Passenger {
    engine::GameObject* object = nullptr;
    CharacterMotor* character = nullptr;
    engine::Rigidbody* body = nullptr;
};

// An empty Passenger means no. The view test comes before the character and grenade tests, so a
// thing with another client's view is refused here and moved by its owner; a thing without a view
// goes on to them.
Passenger PassengerOf(engine::Collider& other) {
    engine::GameObject& o = other.gameObject();
    if (o.GetComponentInParent<InventoryObject>()) return {};
    if (net::NetworkView* view = o.GetComponentInParent<net::NetworkView>(); view && !view->isMine()) return {};
    if (CharacterMotor* c = o.GetComponentInParent<CharacterMotor>()) {
        if (!c->isMine() || !c->IsAlive()) return {};
        return {&c->gameObject(), c, nullptr};
    }
    // Pass reads the velocity from this body unchecked, so a grenade without one is refused.
    if (BaseGrenade* g = o.GetComponentInParent<BaseGrenade>(); g && g->rb && !g->exploded())
        return {&g->gameObject(), nullptr, g->rb};
    return {};
}

// A grenade leaves `to` where and how it entered `from`; a character is put at the arrival
// point, facing its way.
void Pass(const Passenger& p, const engine::Transform& from, const engine::Transform& to,
          const engine::GameObject* arrivalPoint) {
    const engine::Transform* arrival = arrivalPoint ? &arrivalPoint->transform() : nullptr;
    if (p.character) {
        if (arrival) p.character->MoveTo(arrival->position(), arrival->rotation());
        return;
    }
    engine::Transform& t = p.object->transform();
    // Taken into the local space of `from` and out through that of `to`. With `from` unturned at
    // the origin and `to` at (10, 0, 0) turned 90 degrees about Y, a grenade at (0, 1, 0.2) flying
    // (0, 0, -8) comes out at (10.2, 1, 0) flying (-8, 0, 0).
    const glm::vec3 localPos = from.InverseTransformPoint(t.position());
    const glm::vec3 localVel = from.InverseTransformDirection(p.body->velocity());
    const glm::quat turn = to.rotation() * glm::inverse(from.rotation());
    t.SetPosition(to.TransformPoint(localPos));
    t.SetRotation(turn * t.rotation());
    p.body->SetVelocity(to.TransformDirection(localVel));
    p.body->SetAngularVelocity(turn * p.body->angularVelocity());
}

// Looks at direct children only: the exit starts as a child of the entry and has an arrival point
// of its own, which a deeper search could take for the entry's.
engine::GameObject* ArrivalPointOf(engine::GameObject& portal) {
    for (engine::Transform* child : portal.transform().children())
        if (child->gameObject().name() == kArrivalPoint) return &child->gameObject();
    return nullptr;
}

void PlayFrom(engine::AudioSource* source, engine::App& app) {
    if (!source) return;
    const auto variants = engine::SoundBank::Family(kSound);
    if (!variants.empty()) source->PlayOneShot(variants[size_t(app.random().Range(0, int(variants.size())))]);
}

}  // namespace

// ---- the entry ------------------------------------------------------------------------------

void PortalInventoryObject::Awake() {
    InventoryObject::Awake();
    audioSource = GetComponent<engine::AudioSource>();
    outPos = ArrivalPointOf(gameObject());
    // Has to happen in Awake, while the exit is still a child. A link that is already set is kept.
    if (!portalOut)
        for (engine::Transform* child : transform().children())
            if (auto* out = child->gameObject().GetComponent<PortalOutObject>()) portalOut = out;
    if (PortalOutObject* out = portalOut.get()) out->portalIn = this;
}

void PortalInventoryObject::OnDestroy() {
    InventoryObject::OnDestroy();
    if (destroying_) return;
    // Set before the exit is destroyed; both sides' triggers read it and move nothing from here
    // on.
    destroying_ = true;
    // The exit stands apart in the world: it goes with its entry, here, on every client.
    if (PortalOutObject* out = portalOut.get(); out && !out->gameObject().isDestroyed())
        engine::GameObject::Destroy(&out->gameObject());
}

void PortalInventoryObject::OnTriggerEnter(engine::Collider& other) {
    if (destroying_ || hp <= 0) return;
    PortalOutObject* out = portalOut.get();
    if (!out) {
        ApplyDamage(kSelfDestroyDamage, 0);  // an entry without its exit is of no use
        return;
    }
    if (isSelected_ || out->isSelected()) return;  // a carried portal takes nobody along
    const Passenger p = PassengerOf(other);
    if (!p.object) return;
    const double now = app().time().time;
    // Arriving can set off the other side's trigger, so both memories are asked. A thing moved at
    // 10.0 s is refused at 10.02 s and may pass again from 10.5 s.
    if (out->lastMove.Holds(p.object, now) || lastMove.Holds(p.object, now)) return;
    // Noted before the move, so an event the move itself raises already finds the hold. Each side
    // remembers one passenger; the next replaces it.
    lastMove = {engine::Ref<engine::GameObject>(p.object), now};
    Pass(p, transform(), out->transform(), out->outPos.get());
    PlaySound();
    out->PlaySound();
}

void PortalInventoryObject::PlaySound() { PlayFrom(audioSource.get(), app()); }

// ---- the exit -------------------------------------------------------------------------------

void PortalOutObject::Awake() {
    InventoryObject::Awake();
    audioSource = GetComponent<engine::AudioSource>();
    outPos = ArrivalPointOf(gameObject());
}

void PortalOutObject::Start() {
    InventoryObject::Start();
    // Made as a child of its entry; in the world the two stand apart.
    if (transform().parent()) transform().SetParent(nullptr, true);
}

void PortalOutObject::OnDestroy() { InventoryObject::OnDestroy(); }

void PortalOutObject::OnTriggerEnter(engine::Collider& other) {
    PortalInventoryObject* in = portalIn.get();
    // The hit points tested are the entry's, since the exit passes its damage there.
    if (!in || in->destroying_ || in->hp <= 0) return;
    if (isSelected_ || in->isSelected()) return;
    const Passenger p = PassengerOf(other);
    if (!p.object) return;
    const double now = app().time().time;
    if (in->lastMove.Holds(p.object, now) || lastMove.Holds(p.object, now)) return;
    lastMove = {engine::Ref<engine::GameObject>(p.object), now};
    Pass(p, transform(), in->transform(), in->outPos.get());
    PlaySound();
    in->PlaySound();
}

void PortalOutObject::PlaySound() { PlayFrom(audioSource.get(), app()); }

void PortalOutObject::ApplyDamage(float val, int32_t fromWhom) {
    if (PortalInventoryObject* in = portalIn.get()) in->ApplyDamage(val, fromWhom);
}

void PortalOutObject::CallNetworkDestroy() {
    PortalInventoryObject* in = portalIn.get();
    // Sent on the entry's view, so that each client runs the call on the entry and not on the
    // exit.
    if (in && in->view()) in->view()->Rpc("DestroySelfR", net::RpcTarget::All);
}

void PortalOutObject::DestroySelfR() {
    if (PortalInventoryObject* in = portalIn.get()) in->DestroySelfR();
}

}  // namespace game
