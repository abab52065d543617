/*
 * Registers, under the names the weapons pool uses, the builders that turn an empty root object
 * into a bullet, missile, grenade or effect. Registration only stores closures; the objects are
 * put together later, when a template is built. Tuning from the arsenal is therefore captured by
 * value, except that the grenade builders keep a reference to the arsenal itself, which must
 * outlive them. Small helpers add the child objects and meshes, so each builder mostly copies
 * numbers into its script and picks shapes.
 */
#include "game/combat/CombatTemplates.h"

#include <string>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/MeshRenderer.h"
#include "game/combat/Arsenal.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/Grenades.h"
#include "game/combat/ImpactEffects.h"
#include "game/combat/Projectiles.h"
#include "game/combat/WeaponsPoolManager.h"

namespace game {

namespace {

// Returns the renderer so that a caller can pass it on or adjust it, as the bullet does with its
// tracer and the effects with isEffect. Shadows are off unless asked for; only the solid
// projectile bodies ask.
engine::MeshRenderer* Mesh(engine::GameObject& object, engine::MeshShape shape, glm::vec4 color, bool shadows = false) {
    auto* r = object.AddComponent<engine::MeshRenderer>();
    r->shape = shape;
    r->color = color;
    r->castShadows = shadows;
    return r;
}

// Position and scale are local to the parent, so the part follows the root when the root moves,
// turns or is scaled.
engine::GameObject& Child(engine::GameObject& parent, const char* name, glm::vec3 pos, glm::vec3 scale) {
    engine::GameObject* c = engine::GameObject::Create(name, &parent);
    c->transform().SetLocalPosition(pos);
    c->transform().SetLocalScale(scale);
    return *c;
}

// A gun bullet gets no body and no collider here, only its script and a visible tracer.
void GunBulletTemplate(engine::GameObject& root, const ProjectileDef& def) {
    auto* b = root.AddComponent<GunBullet>();
    b->type = def.type;
    b->speed = def.speed;
    b->lifeTime = def.lifeTime;
    b->trailLength = def.tracerLength;
    engine::GameObject& trail = Child(root, "Tracer", {0, 0, 0}, {def.tracerWidth, def.tracerWidth, 1});
    // The script receives the tracer's renderer, while the length travels separately as
    // trailLength; the child's own z scale starts at 1.
    b->trail = Mesh(trail, engine::MeshShape::Box, def.tracerColor);
}

void MissileTemplate(engine::GameObject& root, const ProjectileDef& def) {
    // Both kinds are held through a Missile pointer, so the shared fields below are filled in once
    // for either.
    Missile* m = def.type == BulletType::GrenadeBullet ? root.AddComponent<GrenadeBullet>() : root.AddComponent<Missile>();
    m->type = def.type;
    m->speed = def.speed;
    m->lifeTime = def.lifeTime;
    m->damageRadius = def.damageRadius;
    m->edgeDamage = def.edgeDamage;
    if (def.type == BulletType::GrenadeBullet) {
        root.SetLayer(CombatLayers::kProjectile);
        auto* body = root.AddComponent<engine::Rigidbody>();
        body->SetMass(0.3f);
        // While the body is kinematic, gravity and collisions do not move it, although its
        // collider still exists for the physics world.
        body->SetIsKinematic(true);
        root.AddComponent<engine::SphereCollider>()->SetRadius(def.size.x);
    }
    Mesh(Child(root, "Body", {0, 0, 0}, def.size), engine::MeshShape::Capsule, def.color, true);
    // A missile carries a glowing exhaust behind its centre; a grenade shell has none. With size.z
    // at 0.5 the flame sits 0.35 back along local z.
    if (def.type != BulletType::GrenadeBullet)
        Mesh(Child(root, "Flame", {0, 0, -def.size.z * 0.7f}, def.size * glm::vec3(0.8f, 0.8f, 0.5f)),
             engine::MeshShape::Sphere, {1.0f, 0.6f, 0.15f, 0.9f});
}

// Hand grenades are full physics bodies, unlike the shells above, which start kinematic. Their
// lifeTime is the arsenal's fuseSeconds, not its lifeTime as for bullets and missiles.
void GrenadeTemplate(engine::GameObject& root, const ProjectileDef& def, const Arsenal& arsenal) {
    root.SetLayer(CombatLayers::kProjectile);
    auto* g = root.AddComponent<ArmGrenade>();
    g->type = def.type;
    g->damage = def.damage;
    g->damageRadius = def.damageRadius;
    g->edgeDamage = def.edgeDamage;
    g->lifeTime = def.fuseSeconds;
    g->explodeOnContact = def.explodeOnContact;
    g->maxTargets = arsenal.areaTargets;
    // Must match the collider radius set below: the grenade's own touch test searches a sphere
    // scaled from this value, not from the collider.
    g->radius = def.size.x;
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(0.4f);
    body->SetDrag(0.05f);
    body->SetAngularDrag(0.5f);
    root.AddComponent<engine::SphereCollider>()->SetRadius(def.size.x);
    // For a grenade, size.x is a radius, so the mesh is scaled by twice the size: 0.08 gives a
    // body 0.16 across, matching the collider.
    Mesh(Child(root, "Body", {0, 0, 0}, def.size * 2.0f), engine::MeshShape::Capsule, def.color, true);
}

// One growing, fading blob (or several), as one effect template. A decorative one (sparks,
// flashes, blood) is left out at the lowest quality; smoke, blasts and zones always show.
void Fx(engine::App& app, const std::string& name, engine::MeshShape shape, glm::vec4 color, float seconds,
        glm::vec3 startScale, glm::vec3 endScale, float holdShare = 0, bool decorative = false) {
    // Everything is captured by value because the builder runs after this call has returned, when
    // the name and the vectors passed in may be gone.
    app.templates().Register(name, [=](engine::GameObject& root) {
        auto* fx = root.AddComponent<EffectFade>();
        fx->seconds = seconds;
        fx->startScale = startScale;
        fx->endScale = endScale;
        fx->holdShare = holdShare;
        Mesh(Child(root, "Mesh", {0, 0, 0}, {1, 1, 1}), shape, color)->isEffect = decorative;
    });
}

}  // namespace

void RegisterCombatTemplates(engine::App& app, const Arsenal& arsenal) {
    WeaponsPoolManager names;  // the default template names, read once
    for (int i = 0; i < kBulletTypeCount; ++i) {
        const ProjectileDef& def = arsenal.Projectile(BulletType(i));
        // Hand grenades are registered further down, under the pool's separate prefab names.
        // Skipping them here also means that the explosive branch below sees just missiles and
        // shells.
        if (IsHandGrenade(def.type)) continue;
        const std::string& name = names.BulletTemplate(def.type);
        // A type without a template name has nothing to register under.
        if (name.empty()) continue;
        if (IsExplosive(def.type)) {
            // Although def is a reference into the arsenal, capturing it by value copies the whole
            // definition into the builder.
            app.templates().Register(name, [def](engine::GameObject& root) { MissileTemplate(root, def); });
        } else {
            app.templates().Register(name, [def](engine::GameObject& root) { GunBulletTemplate(root, def); });
        }
    }
    const std::pair<BulletType, std::string> grenades[] = {{BulletType::Grenade, names.grenadePrefab},
                                                           {BulletType::SmokeGrenade, names.SmokeGrenadePrefab},
                                                           {BulletType::Molotov, names.MolotovGrenadePrefab}};
    for (const auto& [type, name] : grenades) {
        const ProjectileDef def = arsenal.Projectile(type);
        // The definition is copied but the arsenal is held by reference, since areaTargets is read
        // when a grenade is built. The arsenal must live as long as the templates, and a change to
        // areaTargets reaches grenades built afterwards.
        app.templates().Register(name, [def, &arsenal](engine::GameObject& root) { GrenadeTemplate(root, def, arsenal); });
    }

    using engine::MeshShape;
    Fx(app, names.bulletParticlesPrefab, MeshShape::Sphere, {1.0f, 0.85f, 0.4f, 1}, 0.3f, glm::vec3(0.12f),
       glm::vec3(0.45f), 0, true);
    Fx(app, names.muzzleFlashPrefab, MeshShape::Sphere, {1.0f, 0.9f, 0.45f, 1}, 0.07f, glm::vec3(0.22f, 0.22f, 0.35f),
       glm::vec3(0.1f), 0, true);
    Fx(app, names.bloodParticlesPrefab, MeshShape::Sphere, {0.7f, 0.02f, 0.02f, 1}, 0.45f, glm::vec3(0.15f),
       glm::vec3(0.6f), 0, true);
    Fx(app, names.blasterBulletBlueImpact, MeshShape::Sphere, {0.3f, 0.6f, 1.0f, 1}, 0.5f, glm::vec3(0.1f),
       glm::vec3(0.8f), 0, true);
    Fx(app, names.lootBoxHitFX, MeshShape::Sphere, {1.0f, 0.9f, 0.5f, 1}, 0.3f, glm::vec3(0.1f), glm::vec3(0.5f), 0, true);
    Fx(app, names.HealFX, MeshShape::Sphere, {0.3f, 1.0f, 0.4f, 0.6f}, 1.0f, glm::vec3(0.8f), glm::vec3(1.6f), 0, true);
    Fx(app, names.carFire, MeshShape::Sphere, {1.0f, 0.45f, 0.1f, 0.8f}, 3.0f, glm::vec3(0.8f), glm::vec3(1.4f), 0.6f, true);
    Fx(app, names.floorTriggerPrefab, MeshShape::Cylinder, {0.3f, 0.8f, 1.0f, 0.4f}, 2.0f,
       glm::vec3(1, 0.02f, 1), glm::vec3(1.5f, 0.02f, 1.5f), 0.8f);
    // The fireball grows to 60 percent of the damage radius, doubled because a scale is a width: a
    // radius of 5 gives a sphere 6 across. Harm can therefore reach somewhat beyond the visible
    // ball.
    const float grenadeBlast = 2 * arsenal.Projectile(BulletType::Grenade).damageRadius * 0.6f;
    const float missileBlast = 2 * arsenal.Projectile(BulletType::Missile).damageRadius * 0.6f;
    Fx(app, names.grenadeExplosion, MeshShape::Sphere, {1.0f, 0.55f, 0.12f, 0.95f}, 0.7f, glm::vec3(0.5f),
       glm::vec3(grenadeBlast));
    Fx(app, names.missileExplosionPrefab, MeshShape::Sphere, {1.0f, 0.5f, 0.1f, 0.95f}, 0.7f, glm::vec3(0.5f),
       glm::vec3(missileBlast));
    Fx(app, names.carExplosion, MeshShape::Sphere, {1.0f, 0.45f, 0.1f, 0.95f}, 1.0f, glm::vec3(1.0f), glm::vec3(7.0f));
    const ProjectileDef& smoke = arsenal.Projectile(BulletType::SmokeGrenade);
    // A cloud radius under 1 is raised to 1, then doubled into a width. A radius of 4 gives a
    // cloud 8 wide and, with the 0.7 below, 5.6 high.
    const float cloud = std::max(1.0f, smoke.cloudRadius) * 2;
    // The longer of the two times is used, so the cloud does not fade out before the pool's own
    // period for this hit effect ends.
    Fx(app, names.smokeGrenadeExplosionPrefab, MeshShape::Sphere, {0.78f, 0.78f, 0.8f, 0.92f},
       std::max(smoke.cloudSeconds, WeaponsPoolManager::HitEffectSeconds(BulletType::SmokeGrenade)), glm::vec3(1.0f),
       glm::vec3(cloud, cloud * 0.7f, cloud), 0.75f);

    // Built by hand instead of through Fx because it needs two meshes and a damage zone on the
    // same root.
    const ProjectileDef molotov = arsenal.Projectile(BulletType::Molotov);
    app.templates().Register(names.molotovExplosionPrefab, [molotov](engine::GameObject& root) {
        auto* fx = root.AddComponent<EffectFade>();
        fx->seconds = std::max(molotov.zoneSeconds, WeaponsPoolManager::HitEffectSeconds(BulletType::Molotov));
        fx->startScale = glm::vec3(0.3f);
        // The children carry the real size here, so the root ends at scale 1. In Fx it is the
        // other way round: the child is 1 and the end scale is the size.
        fx->endScale = glm::vec3(1);
        fx->holdShare = 0.85f;
        // One radius, at least 0.5, drives both the flames and the damage zone, so the fire seen
        // and the area that hurts stay together. With r at 2 the flames are 4 wide and the core 2.
        const float r = std::max(0.5f, molotov.zoneRadius);
        // Each cylinder is raised by half its height, 0.35 of 0.7 and 0.6 of 1.2, so that its base
        // rests at the root's level.
        Mesh(Child(root, "Flames", {0, 0.35f, 0}, {2 * r, 0.7f, 2 * r}), MeshShape::Cylinder, {1.0f, 0.45f, 0.08f, 0.8f});
        Mesh(Child(root, "Core", {0, 0.6f, 0}, {r, 1.2f, r}), MeshShape::Cylinder, {1.0f, 0.8f, 0.2f, 0.7f});
        auto* zone = root.AddComponent<DamageZone>();
        zone->radius = r;
        zone->damageVal = molotov.zoneDamage;
        zone->damagePeriod = molotov.zonePeriod;
    });
    app.templates().Register(names.bulletHolePrefab, [](engine::GameObject& root) {
        root.AddComponent<BulletHole>();
        Mesh(Child(root, "Mesh", {0, 0, 0}, {0.07f, 0.005f, 0.07f}), MeshShape::Cylinder, {0.05f, 0.05f, 0.05f, 1});
    });
}

}  // namespace game
