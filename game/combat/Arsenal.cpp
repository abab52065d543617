/*
 * Loads the arsenal's weapon and projectile definitions from JSON and answers questions about
 * them, such as the worst damage possible. Get loads the content file once through Load, which
 * reads the text and hands it to Parse; that calls ReadWeapon and ReadProjectile for each entry. A
 * field left out keeps the default already in the structure. Problems from all entries collect in
 * one list, so a single load can report several mistakes, and entries that pass are kept even when
 * others fail.
 */
#include "game/combat/Arsenal.h"

#include <algorithm>
#include <cmath>
#include <limits>


#include "engine/core/DebugLog.h"
#include "engine/util/ContentPath.h"
#include "engine/util/JsonFields.h"

namespace game {

using engine::Json;

namespace {

// Upper limit for the gun level numbers that have no tighter range of their own.
constexpr float kMaxNumber = 1e6f;

using Fields = engine::JsonFields;
using Problems = engine::JsonProblems;

// The event names a clip may use. ReadClip refuses others, so a misspelt name is reported at load;
// a new event has to be added here before a file can use it.
constexpr const char* kClipEvents[] = {"ShootEvent",      "MeleeAttackEvent", "ShootCycleEnded",
                                       "OnReloadFinished", "PlayReloadSound",  "PlayBoltSound"};

// The length is read first because the events are checked against it: in a clip of 1 second, an
// event at 1.2 is refused. On failure the clip may be left half filled, and the caller then marks
// its weapon as bad.
bool ReadClip(const Json& v, const std::string& where, WeaponClip& out, Problems& problems) {
    Fields f(v, where, problems);
    out.seconds = f.Float("seconds", out.seconds, 0.01f, 60);
    if (const Json* events = f.Find("events")) {
        if (!events->is_array()) {
            f.Fail("events", "must be an array of [name, seconds]");
        } else {
            // A list in the file replaces the default events as a whole; without the key the
            // defaults stay.
            out.events.clear();
            for (size_t i = 0; i < events->size(); ++i) {
                const Json& e = (*events)[i];
                const std::string at = where + ".events[" + std::to_string(i) + "]";
                if (!e.is_array() || e.size() != 2 || !e[0].is_string() || !e[1].is_number()) {
                    problems.Add("", at + " must be [name, seconds]");
                    return false;
                }
                ClipEvent ev{e[0].get<std::string>(), e[1].get<float>()};
                if (std::find(std::begin(kClipEvents), std::end(kClipEvents), ev.name) == std::end(kClipEvents)) {
                    problems.Add("", at + " \"" + ev.name + "\" is not a clip event the character handles");
                    return false;
                }
                // Written as a negation so that a NaN time is refused too. An event exactly at the
                // clip's end is allowed.
                if (!(ev.time >= 0) || ev.time > out.seconds) {
                    problems.Add("", at + " must lie within the clip's " + std::to_string(out.seconds) + " s");
                    return false;
                }
                out.events.push_back(ev);
            }
        }
    }
    return f.ok();
}

// The preset isn't checked against a list of known names here; WeaponSoundPatch passes a name it
// doesn't know through unchanged.
bool ReadSoundRecipe(const Json& v, const std::string& where, SoundRecipe& out, Problems& problems) {
    Fields f(v, where, problems);
    out.preset = f.String("preset", out.preset);
    out.pitch = f.Float("pitch", out.pitch, 0.05f, 20);
    out.seconds = f.Float("seconds", out.seconds, 0.01f, 10);
    out.volume = f.Float("volume", out.volume, 0, 1);
    return f.ok();
}

// Works in two stages: every field is read with the current value as its fallback, then, if all
// were good, the rules that link the script, the firing mode and the clips are checked. When it
// returns false, w may be partly filled, and Parse throws it away.
bool ReadWeapon(const Json& v, const std::string& where0, WeaponDef& w, Problems& problems) {
    // Name the entry by its id too, so a reader finds it in the file.
    std::string where = where0;
    // This has to come before the Fields below, which takes the finished text for its messages.
    // The id is tested by hand because it may still be missing or of the wrong type.
    if (v.is_object() && v.contains("id") && v["id"].is_string())
        where += " (" + v["id"].get<std::string>() + ")";
    Fields f(v, where, problems);
    w.id = f.RequiredString("id");
    w.script = f.Enum("script", w.script, ParseWeaponScript);
    w.weaponClass = f.Enum("weaponClass", w.weaponClass, ParseWeaponClass);
    w.weaponMenuCategory = f.Enum("weaponMenuCategory", w.weaponMenuCategory, ParseWeaponMenuCategory);
    if (const Json* m = f.Find("shootBtnMode")) {
        if (*m == "ShootOnDown") w.shootBtnMode = ShootBtnMode::ShootOnDown;
        else if (*m == "ShootOnUp") w.shootBtnMode = ShootBtnMode::ShootOnUp;
        else f.Fail("shootBtnMode", "must be \"ShootOnDown\" or \"ShootOnUp\"");
    }
    w.shootType = f.Enum("shootType", w.shootType, ParseShootType);
    w.gunInfo.bulletType = f.Enum("bulletType", w.gunInfo.bulletType, ParseBulletType);
    w.gunInfo.showAutoShootDelaySprite = f.Bool("showAutoShootDelaySprite", w.gunInfo.showAutoShootDelaySprite);
    w.gunInfo.gunTitle = f.String("gunTitle", w.gunInfo.gunTitle);
    // Copied from the id, so it must follow the reading of the id; the file has no separate key
    // for it.
    w.gunInfo.myShopItem = w.id;
    w.gunInfo.errorDelta = f.Vec3("errorDelta", w.gunInfo.errorDelta, 0, 90);
    if (const Json* levels = f.Find("gunParams")) {
        if (!levels->is_array() || levels->empty()) {
            f.Fail("gunParams", "must be an array of at least one level");
        } else {
            // The file's levels replace the default ones. Each level starts from a fresh
            // GunParams, not from the level before it, so a value left out at the second level
            // isn't inherited from the first.
            w.gunInfo.gunParams.assign(levels->size(), GunParams{});
            for (size_t i = 0; i < levels->size(); ++i) {
                Fields p((*levels)[i], where + ".gunParams[" + std::to_string(i) + "]", problems);
                GunParams& g = w.gunInfo.gunParams[i];
                g.damage = p.Float("damage", g.damage, 0, 10000);
                g.damagePerSecond = p.Float("damagePerSecond", g.damagePerSecond, 0, kMaxNumber);
                g.firerate = p.Float("firerate", g.firerate, 0, kMaxNumber);
                // The key differs from the field's name, as do findedAmmoBonusCount and
                // continueSootAfterReload below. These strings are the file format: changing one
                // here without the data would stop its value from being read.
                g.accuracy = p.Float("accurancy", g.accuracy, 0, kMaxNumber);
                g.upgradePrice = p.Int("upgradePrice", g.upgradePrice, 0, 1000000000);
                g.autoShootAimDelay = p.Float("autoShootAimDelay", g.autoShootAimDelay, 0, 60);
                // The nested reader has already recorded the detail. Failing the parent as well is
                // what makes the f.ok() test further down reject the whole weapon.
                if (!p.ok()) f.Fail("gunParams", "has a bad level");
            }
        }
    }
    w.showCrosshair = f.Bool("showCrosshair", w.showCrosshair);
    w.hasSniperMode = f.Bool("hasSniperMode", w.hasSniperMode);
    w.sniperFov = f.Float("sniperFov", w.sniperFov, 1, 90);
    w.animIndex = f.Float("animIndex", w.animIndex, 0, 255);
    w.MAX_AMMO = f.Int("MAX_AMMO", w.MAX_AMMO, 1, 100000);
    w.foundAmmoBonusCount = f.Int("findedAmmoBonusCount", w.foundAmmoBonusCount, 0, 100000);
    w.isLoopSound = f.Bool("isLoopSound", w.isLoopSound);
    w.isLoopShooting = f.Bool("isLoopShooting", w.isLoopShooting);
    w.hasShootCycle = f.Bool("hasShootCycle", w.hasShootCycle);
    w.useCamTargetPoint = f.Bool("useCamTargetPoint", w.useCamTargetPoint);
    w.continueShootAfterReload = f.Bool("continueSootAfterReload", w.continueShootAfterReload);
    w.attackDist = f.Float("attackDist", w.attackDist, 0, 1000);
    w.damagePerHit = f.Float("damagePerHit", w.damagePerHit, 0, 10000);
    w.meleeBox = f.Vec3("meleeBox", w.meleeBox, 0.01f, 20);
    w.holdOffset = f.Vec3("holdOffset", w.holdOffset, -10, 10);
    w.fpsCameraPivot = f.Vec3("fpsCameraPivot", w.fpsCameraPivot, -10, 10);
    if (const Json* muzzles = f.Find("muzzles")) {
        if (!muzzles->is_array()) {
            f.Fail("muzzles", "must be an array of [x, y, z]");
        } else {
            // Given muzzles replace the defaults. A bad entry ends the loop with a short list,
            // which does no harm because the weapon has failed by then.
            w.muzzles.clear();
            for (const Json& m : *muzzles) {
                glm::vec3 p;
                if (!m.is_array() || m.size() != 3 || !m[0].is_number() || !m[1].is_number() || !m[2].is_number()) {
                    f.Fail("muzzles", "must be an array of [x, y, z]");
                    break;
                }
                p = {m[0].get<float>(), m[1].get<float>(), m[2].get<float>()};
                w.muzzles.push_back(p);
            }
        }
    }
    // Catches an empty array in the file. The f.ok() part keeps a weapon that has already failed
    // from getting a second, misleading message.
    if (w.muzzles.empty() && f.ok()) f.Fail("muzzles", "must name at least one muzzle");
    if (const Json* model = f.Find("model")) {
        if (!model->is_array()) {
            f.Fail("model", "must be an array of parts");
        } else {
            for (size_t i = 0; i < model->size(); ++i) {
                Fields p((*model)[i], where + ".model[" + std::to_string(i) + "]", problems);
                ModelPart part;
                if (const Json* s = p.Find("shape")) {
                    static const std::pair<const char*, engine::MeshShape> kShapes[] = {
                        {"Box", engine::MeshShape::Box},         {"Capsule", engine::MeshShape::Capsule},
                        {"Sphere", engine::MeshShape::Sphere},   {"Cylinder", engine::MeshShape::Cylinder},
                        {"Plane", engine::MeshShape::Plane}};
                    bool known = false;
                    // The JSON value is compared directly, so a shape that isn't a string matches
                    // none of the names and gets the same message as an unknown one.
                    for (auto& [name, shape] : kShapes)
                        if (*s == name) part.shape = shape, known = true;
                    if (!known) p.Fail("shape", "must be Box, Capsule, Sphere, Cylinder or Plane");
                }
                part.position = p.Vec3("position", part.position, -10, 10);
                part.size = p.Vec3("size", part.size, 0.001f, 10);
                part.rotation = p.Vec3("rotation", part.rotation, -360, 360);
                part.color = p.Color("color", part.color);
                if (!p.ok()) f.Fail("model", "has a bad part");
                // Parts are appended, which relies on w being fresh for each entry. A bad part is
                // added too, but the weapon is refused at f.ok().
                w.model.push_back(part);
            }
        }
    }
    // A clip that is absent from the file keeps its default, and the event checks at the end then
    // judge that default.
    auto clip = [&](const char* key, WeaponClip& out) {
        if (const Json* c = f.Find(key))
            if (!ReadClip(*c, where + "." + key, out, problems)) f.Fail(key, "is a bad clip");
    };
    clip("attack", w.attack);
    clip("reload", w.reload);
    auto sound = [&](const char* key, SoundRecipe& out) {
        if (const Json* s = f.Find(key))
            if (!ReadSoundRecipe(*s, where + "." + key, out, problems)) f.Fail(key, "is a bad sound");
    };
    sound("shotSound", w.shotSound);
    sound("dryFireSound", w.dryFireSound);
    sound("reloadSound", w.reloadSound);
    sound("boltSound", w.boltSound);
    // The checks below read the script, the firing mode and the clips together, so they run only
    // once every field is known to be good.
    if (!f.ok()) return false;

    // The clip is what fires the gun: a gun without the right event would never shoot.
    const char* needed = IsMelee(w.script) ? "MeleeAttackEvent" : "ShootEvent";
    if (w.attack.Count(needed) == 0) {
        problems.Add("", where + ": \"attack\" needs a \"" + std::string(needed) + "\" event");
        return false;
    }
    // Guns with isLoopShooting are exempt; every other weapon, melee included, has to mark the end
    // of its cycle.
    if (!w.isLoopShooting && w.attack.Count("ShootCycleEnded") == 0) {
        problems.Add("", where + ": a gun that is not automatic needs a \"ShootCycleEnded\" event in \"attack\"");
        return false;
    }
    // Asked of every weapon without exception, melee ones included.
    if (w.reload.Count("OnReloadFinished") == 0) {
        problems.Add("", where + ": \"reload\" needs an \"OnReloadFinished\" event");
        return false;
    }
    return true;
}

// Edits a copy of the definition that out holds for the type and stores it only when every field
// is good, so a bad entry changes nothing. Two entries for one type add up: if the first sets
// speed and the second only damage, both values hold.
bool ReadProjectile(const Json& v, const std::string& where, Arsenal& out, Problems& problems) {
    Fields f(v, where, problems);
    BulletType type = BulletType::GunBullet;
    // Tested apart from the Enum call, which would otherwise fall back to GunBullet and let an
    // entry without a type overwrite that slot.
    if (!f.Find("type")) {
        f.Fail("type", "is required");
        return false;
    }
    type = f.Enum("type", type, ParseBulletType);
    if (!f.ok()) return false;
    ProjectileDef p = out.Projectile(type);
    p.speed = f.Float("speed", p.speed, 0, 10000);
    p.lifeTime = f.Float("lifeTime", p.lifeTime, 0.01f, 60);
    p.damage = f.Float("damage", p.damage, 0, 10000);
    p.damageRadius = f.Float("damageRadius", p.damageRadius, 0, 100);
    p.edgeDamage = f.Float("edgeDamage", p.edgeDamage, 0, 1);
    p.fuseSeconds = f.Float("fuseSeconds", p.fuseSeconds, 0, 60);
    p.explodeOnContact = f.Bool("explodeOnContact", p.explodeOnContact);
    p.size = f.Vec3("size", p.size, 0.001f, 10);
    p.color = f.Color("color", p.color);
    // The tracer, cloud and zone groups are optional, and each overrides only the values it names.
    if (const Json* t = f.Find("tracer")) {
        Fields tf(*t, where + ".tracer", problems);
        p.tracerLength = tf.Float("length", p.tracerLength, 0, 100);
        p.tracerWidth = tf.Float("width", p.tracerWidth, 0.001f, 1);
        p.tracerColor = tf.Color("color", p.tracerColor);
        if (!tf.ok()) f.Fail("tracer", "is bad");
    }
    if (const Json* c = f.Find("cloud")) {
        Fields cf(*c, where + ".cloud", problems);
        p.cloudRadius = cf.Float("radius", p.cloudRadius, 0, 100);
        p.cloudSeconds = cf.Float("seconds", p.cloudSeconds, 0, 600);
        if (!cf.ok()) f.Fail("cloud", "is bad");
    }
    if (const Json* z = f.Find("zone")) {
        Fields zf(*z, where + ".zone", problems);
        p.zoneRadius = zf.Float("radius", p.zoneRadius, 0, 100);
        p.zoneSeconds = zf.Float("seconds", p.zoneSeconds, 0, 600);
        p.zoneDamage = zf.Float("damage", p.zoneDamage, 0, 10000);
        p.zonePeriod = zf.Float("period", p.zonePeriod, 0.01f, 60);
        if (!zf.ok()) f.Fail("zone", "is bad");
    }
    if (!f.ok()) return false;
    // The type's number is the index, matching the order the constructor sets up.
    out.projectiles[size_t(type)] = p;
    return true;
}

}  // namespace

// Gives every bullet type a usable definition before a file is read, so a file need only name what
// differs. The slot number equals the enum value, which ReadProjectile relies on. Explosive types
// get a radius and weaken to a quarter at its edge, hand grenades among the types also get a fuse,
// and the rest get a tracer.
Arsenal::Arsenal() {
    for (int i = 0; i < kBulletTypeCount; ++i) {
        ProjectileDef& p = projectiles[size_t(i)];
        p.type = BulletType(i);
        if (IsExplosive(p.type)) {
            p.speed = 40;
            p.lifeTime = 5;
            p.damageRadius = 5;
            p.edgeDamage = 0.25f;
        }
        if (IsHandGrenade(p.type)) p.fuseSeconds = 2.6f;
        if (!IsExplosive(p.type)) p.tracerLength = 3;
    }
}

// A linear search that returns null for an unknown id. The pointer leads into the weapons vector,
// so adding weapons can invalidate it.
const WeaponDef* Arsenal::Find(const std::string& id) const {
    for (const WeaponDef& w : weapons)
        if (w.id == id) return &w;
    return nullptr;
}

// The largest damage one hit can do. The head multiplier applies to guns but not to melee weapons
// or projectiles: a gun of 30 with a multiplier of 2 counts as 60, so a projectile of 100 still
// decides the result.
float Arsenal::MaxHitDamage(float headMultiplier) const {
    float worst = 0;
    for (const WeaponDef& w : weapons) {
        worst = std::max(worst, IsMelee(w.script) ? w.damagePerHit : w.gunInfo.damage() * headMultiplier);
    }
    for (const ProjectileDef& p : projectiles) worst = std::max({worst, p.damage, p.zoneDamage});
    return worst;
}

// The most one weapon can deal within the window. Starting from MaxHitDamage keeps the result from
// falling below the strongest projectile or zone.
float Arsenal::MaxDamageInWindow(float windowSeconds, float headMultiplier) const {
    float worst = MaxHitDamage(headMultiplier);
    for (const WeaponDef& w : weapons) {
        const float perHit = IsMelee(w.script) ? w.damagePerHit : w.gunInfo.damage() * headMultiplier;
        const int muzzles = w.shootType == ShootType::AllAtOne ? int(w.muzzles.size()) : 1;
        // The extra 1 counts the shot at the very start of the window. At 4 shots a second over
        // 0.5 seconds, shots can fall at 0, 0.25 and 0.5, which is floor(2) + 1 = 3; with 8
        // muzzles firing at once and 10 per hit that makes 240.
        const float pushes = std::floor(w.ShotsPerSecond() * windowSeconds) + 1;
        worst = std::max(worst, perHit * float(muzzles) * pushes);
    }
    return worst;
}

// Fills a local Arsenal and moves it to out at the end. Text that isn't a JSON object returns
// early and leaves out untouched; any other mistake still hands over the entries that passed, so
// callers must look at the result and not only at out.
bool Arsenal::Parse(const std::string& text, Arsenal& out, std::string& error) {
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    Problems problems;
    Arsenal parsed;
    Fields top(doc, "arsenal", problems);
    parsed.areaTargets = top.Int("areaTargets", parsed.areaTargets, 1, 64);
    // No Fail on the parent is needed here, because the final verdict comes from the shared
    // problem list and not from top.
    if (const Json* g = top.Find("grenades")) {
        Fields gf(*g, "grenades", problems);
        parsed.MAX_GRENADES = gf.Int("MAX_GRENADES", parsed.MAX_GRENADES, 0, 255);
        parsed.MAX_SMOKE_GRENADES = gf.Int("MAX_SMOKE_GRENADES", parsed.MAX_SMOKE_GRENADES, 0, 255);
        parsed.MAX_MOLOTOV_GRENADES = gf.Int("MAX_MOLOTOV_GRENADES", parsed.MAX_MOLOTOV_GRENADES, 0, 255);
        parsed.throwStrength = gf.Float("throwStrength", parsed.throwStrength, 0, 200);
    }
    if (const Json* list = top.Find("projectiles"); list && list->is_array()) {
        for (size_t i = 0; i < list->size(); ++i)
            ReadProjectile((*list)[i], "projectiles[" + std::to_string(i) + "]", parsed, problems);
    } else if (list) {
        top.Fail("projectiles", "must be an array");
    }
    if (const Json* list = top.Find("weapons"); list && list->is_array()) {
        for (size_t i = 0; i < list->size(); ++i) {
            WeaponDef w;
            if (!ReadWeapon((*list)[i], "weapons[" + std::to_string(i) + "]", w, problems)) continue;
            // The first weapon with an id stays and later ones are reported and dropped, so Find
            // has one answer for each id.
            if (parsed.Find(w.id)) {
                problems.Add("", "weapons[" + std::to_string(i) + "] (" + w.id + "): the id is used twice");
                continue;
            }
            parsed.weapons.push_back(std::move(w));
        }
    } else {
        top.Fail("weapons", "must be an array");
    }
    out = std::move(parsed);
    error.clear();
    return problems.Report(error);
}

// A file that can't be read leaves out as it was, and the error is then passed on as ReadTextFile
// gave it.
bool Arsenal::Load(const std::string& path, Arsenal& out, std::string& error) {
    std::string text;
    if (!engine::ReadTextFile(path, text, error)) return false;
    const bool ok = Parse(text, out, error);
    if (!ok) {
        std::string prefixed;
        size_t start = 0;
        // Puts the path before every line of the report, not just the first: "a" and "b" on two
        // lines become "path: a" and "path: b". On the last line end is the text's size, so start
        // moves past it and the loop ends.
        while (start <= error.size()) {
            size_t end = error.find('\n', start);
            if (end == std::string::npos) end = error.size();
            prefixed += (prefixed.empty() ? "" : "\n") + path + ": " + error.substr(start, end - start);
            start = end + 1;
        }
        error = prefixed;
    }
    return ok;
}

// The file is read on the first call only, and the reference stays valid while the program runs,
// so later edits to the file aren't seen. A failed load is logged and not fatal: callers then get
// whatever passed, or the constructor's defaults without the file's weapons if it couldn't be
// read.
const Arsenal& Arsenal::Get() {
    static const Arsenal arsenal = [] {
        Arsenal a;
        std::string error;
        if (!Load(engine::ContentPath("weapons/arsenal.json"), a, error)) engine::LogError(error);
        return a;
    }();
    return arsenal;
}

}  // namespace game
