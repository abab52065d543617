/*
 * Two kinds of object that blow up once: one when its health is shot away, the other when a damage
 * receiver enters its trigger. Both latch a flag first, then show the effect and hide their
 * children on each client where they explode. The area damage is left to a single client, so
 * nobody is hurt several times over: the one whose hit emptied the barrel, or the one that
 * controls the mine. Removal belongs to the controlling client, and an object without a network
 * view does all of it locally.
 */
#include "game/combat/ExplosiveObjects.h"

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/Scheduler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/character/Characters.h"
#include "game/character/DamageReceiver.h"
#include "game/combat/AreaDamage.h"
#include "game/combat/WeaponsPoolManager.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

void Blast(glm::vec3 at, float radius, float damage, int32_t fromWhom) {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
    if (!physics) return;
    AreaBlast blast;
    blast.center = at;
    blast.radius = radius;
    blast.damage = damage;
    blast.edgeDamage = 0.25f;
    blast.fromWhom = fromWhom;
    AreaDamage::Apply(*physics, blast);
}

// Effect and sound are independent: a missing pool or an unknown clip drops just its own half.
void Boom(const std::string& effect, glm::vec3 at, glm::quat rotation, const char* sound) {
    if (WeaponsPoolManager* pool = WeaponsPoolManager::instance.get()) pool->ShowEffect(effect, at, rotation, 2.5f);
    if (auto clip = engine::SoundBank::Find(sound)) engine::PlayClipAtPoint(clip, at);
}

}  // namespace

// ---- ExplodableObject ---------------------------------------------------------------------

void ExplodableObject::Awake() {
    // The view is optional. Without one the object explodes and is destroyed on this client alone.
    view_ = gameObject().GetComponent<net::NetworkView>();
    if (view_) view_->OnRpc("Explode", net::Sender::Anyone, [this] { Explode(); });
}

// With 40 health, hits of 15, 15 and 15 leave 25, 10 and -5, and the third sets it off. Later hits
// return at the first line.
void ExplodableObject::ApplyDamage(float val, int32_t fromWhom) {
    if (hp <= 0 || exploded_) return;
    hp -= val;
    if (hp > 0) return;
    // Must be set before the call below, which runs Explode here immediately and reads it. Other
    // clients keep -1, so they show the blast without dealing damage.
    detonatedBy_ = fromWhom;
    if (view_) view_->Rpc("Explode", net::RpcTarget::All);  // runs here at once
    else Explode();
}

void ExplodableObject::Explode() {
    if (exploded_) return;  // the first one latches
    exploded_ = true;
    // On clients that did not count the fatal hits some health may remain; clearing it makes
    // ApplyDamage ignore further hits.
    hp = 0;
    const glm::vec3 at = transform().position();
    const std::string effect = WeaponsPoolManager::instance.get() ? WeaponsPoolManager::instance.get()->carExplosion
                                                                  : std::string("Effects/CarExplosion");
    Boom(effect, at, transform().rotation(), "explosion");
    // Hidden at once: what is left is the blast.
    for (engine::Transform* child : transform().children()) child->gameObject().SetActive(false);
    // The client whose hit set it off hurts what stands near, for the shooter.
    if (detonatedBy_ != -1) {
        const int32_t by = detonatedBy_;
        // Cleared before the blast, so the credit is spent once. The blast may also reach this
        // object, and the latch above keeps that from exploding it again.
        detonatedBy_ = -1;
        Blast(at + glm::vec3(0, 0.5f, 0), damageRadius, damage, by);
    }
    if (!view_ || view_->isMine()) {
        net::NetworkView* view = view_;
        // The delay lets the clip and effect play out before removal. Control is checked again
        // when it ends, because the view may have changed hands meanwhile; then this client leaves
        // the object alone.
        app().scheduler().Invoke(*this, [this, view] {
            net::NetSession* s = net::NetSession::Get();
            if (s && view && view->isMine()) s->Destroy(&gameObject());
            else if (!view) engine::GameObject::Destroy(&gameObject());
        }, kRemoveAfterSeconds, 0);
    }
}

// ---- GroundMine ---------------------------------------------------------------------------

void GroundMine::Awake() { view_ = gameObject().GetComponent<net::NetworkView>(); }

void GroundMine::Start() {
    // It lies on whatever is under it (a spawner sets things down a little above the ground);
    // every client finds the same ground.
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Get()) {
        // Brings the colliders up to the current transforms, so the ray does not test old
        // positions.
        physics->SyncTransforms();
        // Triggers (its own among them) are not ground.
        if (auto hit = physics->Raycast(transform().position() + glm::vec3(0, 0.5f, 0), {0, -1, 0}, 3))
            transform().SetPosition(hit->point);
    }
    // A mine one of us laid is credited to them.
    if (view_ && view_->isMine() && !view_->isRoomObject())
        if (CharacterMotor* me = OurCharacter()) parentViewId = me->viewId();
}

void GroundMine::OnTriggerEnter(engine::Collider& other) {
    if (exploded_) return;
    if (other.gameObject().GetComponentInParent<DamageReceiver>() || other.gameObject().GetComponent<DamageReceiver>())
        Explode();
}

// No message is sent: each client reaches this through its own trigger contact.
void GroundMine::Explode() {
    if (exploded_) return;
    exploded_ = true;
    const glm::vec3 at = transform().position();
    const std::string effect = WeaponsPoolManager::instance.get() ? WeaponsPoolManager::instance.get()->grenadeExplosion
                                                                  : std::string("Effects/GrenadeExplosion");
    Boom(effect, at, glm::quat(1, 0, 0, 0), "explosion_small");
    for (engine::Transform* child : transform().children()) child->gameObject().SetActive(false);
    // A mine without a view passes this test, so it deals its damage and is destroyed locally.
    if (view_ && !view_->isMine()) return;  // the mine's controller hurts and removes it
    Blast(at + glm::vec3(0, 0.3f, 0), damageRadius, damage, parentViewId);
    net::NetSession* s = net::NetSession::Get();
    if (s && view_) s->Destroy(&gameObject());
    else engine::GameObject::Destroy(&gameObject());
}

}  // namespace game
