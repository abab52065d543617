/*
 * Runs what stays in the world after a hit, and patches of ground that hurt. The pooled effects
 * reset themselves in OnSpawn or OnRecycle, because the same object is used again. DamageZone
 * works in fixed steps: Refresh brings the target list up to date, then FixedUpdate hurts each
 * target whose period has run out.
 */
#include "game/combat/ImpactEffects.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/MeshRenderer.h"
#include "game/character/DamageReceiver.h"
#include "net/client/NetworkView.h"

namespace game {

void EffectFade::OnSpawn() {
    age_ = 0;
    // Colours are read on the first spawn only. Later spawns find them already faded by Update, so
    // reading again would start each reuse dimmer.
    if (renderers_.empty())
        for (engine::MeshRenderer* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
            renderers_.push_back({r, r->color});
    transform().SetLocalScale(startScale);
    for (auto& [r, color] : renderers_) r->color = glm::vec4(glm::vec3(color), color.a * startAlpha);
}

void EffectFade::Update() {
    age_ += float(app().time().deltaTime);
    // A life of zero or less counts as finished at once, which also avoids dividing by zero.
    const float t = seconds > 0 ? std::clamp(age_ / seconds, 0.0f, 1.0f) : 1.0f;
    // Growth ends halfway through the part of the life left after the hold: with holdShare 0 at t
    // 0.5, with holdShare 0.5 at t 0.25. The squared term below slows it toward the end, so grow
    // 0.5 already gives 0.75 of the way.
    const float grow = std::min(1.0f, t / std::max(0.05f, 1 - holdShare) * 2);
    transform().SetLocalScale(glm::mix(startScale, endScale, 1 - (1 - grow) * (1 - grow)));
    // With holdShare 0.5 the fade is 0 until t 0.5, then 0.5 at t 0.75 and 1 at the end.
    const float fade = t < holdShare ? 0 : (t - holdShare) / std::max(0.01f, 1 - holdShare);
    const float alpha = glm::mix(startAlpha, endAlpha, fade);
    for (auto& [r, color] : renderers_) r->color = glm::vec4(glm::vec3(color), color.a * alpha);
}

void BulletHole::OnRecycle() {
    if (transform().parent()) transform().SetParent(nullptr, true);
    PooledObject::OnRecycle();
}

void DamageZone::OnEnable() {
    if (damagePeriod < 0.01f) damagePeriod = 0.25f;
    // Old hit times are forgotten, so a zone switched back on treats everyone inside as newly
    // arrived.
    targets.clear();
}

void DamageZone::Refresh() {
    std::erase_if(targets, [](const TrgTarget& t) { return !t.damageReciver; });
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Get();
    if (!physics) return;
    // Who stands inside now: a receiver with a network view of its own that this client owns.
    std::vector<engine::Component*> inside;
    const glm::vec3 c = transform().position();
    for (engine::Collider* col : physics->OverlapBox(c + glm::vec3(0, height / 2, 0), {radius, height / 2, radius},
                                                     glm::quat(1, 0, 0, 0), engine::kAllLayers,
                                                     engine::QueryTriggerInteraction::Collide)) {
        auto* receiver = col->gameObject().GetComponent<DamageReceiver>();
        auto* view = col->gameObject().GetComponent<net::NetworkView>();
        if (!receiver || !view || !view->isMine()) continue;
        const glm::vec3 p = col->transform().position();
        // The box has corners outside the disc: with radius 2.5, someone at 2.4, 2.4 is about 3.4
        // away and is dropped. Height is left to the box.
        if (glm::length(glm::vec2(p.x - c.x, p.z - c.z)) > radius) continue;
        // An object with several colliders turns up several times but must be hurt once.
        if (std::find(inside.begin(), inside.end(), receiver) == inside.end()) inside.push_back(receiver);
    }
    std::erase_if(targets, [&](const TrgTarget& t) {
        return std::find(inside.begin(), inside.end(), t.damageReciver.get()) == inside.end();
    });
    for (engine::Component* r : inside) {
        const bool known = std::any_of(targets.begin(), targets.end(),
                                       [&](const TrgTarget& t) { return t.damageReciver.get() == r; });
        // A last hit at -10 makes the first hurt come at once rather than after a full period.
        // Leaving and coming back starts over the same way.
        if (!known) targets.push_back({-10, engine::Ref<engine::Component>(r)});
    }
}

void DamageZone::FixedUpdate() {
    Refresh();
    const double now = app().time().timeSinceLevelLoad;
    for (TrgTarget& t : targets) {
        auto* receiver = dynamic_cast<DamageReceiver*>(t.damageReciver.get());
        if (!receiver || !(damagePeriod < now - t.lastDmgTime)) continue;
        // Set before the next step looks at it; the period is counted from the real hit time, so a
        // late step is not made up for by extra hits.
        t.lastDmgTime = now;
        receiver->Damage(damageVal, 0);  // a fire credits nobody
    }
}

}  // namespace game
