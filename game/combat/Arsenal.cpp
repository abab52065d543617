#include "game/combat/Arsenal.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/DebugLog.h"
#include "engine/util/ContentPath.h"

namespace game {

using nlohmann::json;

namespace {

constexpr float kMaxNumber = 1e6f;

// Reads the fields of one JSON object; an absent field keeps its default, a wrong one is
// reported (with where it was) and marks the entry bad.
class Fields {
public:
    Fields(const json& object, std::string where, std::vector<std::string>& problems)
        : object_(object), where_(std::move(where)), problems_(problems) {
        if (!object_.is_object()) Fail("", "must be an object");
    }
    bool ok() const { return ok_; }
    const std::string& where() const { return where_; }

    void String(const char* key, std::string& out, bool required = false) {
        const json* v = Find(key);
        if (!v) {
            if (required) Fail(key, "is required");
            return;
        }
        if (!v->is_string() || (required && v->get_ref<const std::string&>().empty()))
            return Fail(key, required ? "must be a non-empty string" : "must be a string");
        out = v->get<std::string>();
    }
    void Int(const char* key, int& out, int min, int max) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_number_integer() || v->get<int64_t>() < min || v->get<int64_t>() > max)
            return Fail(key, "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
        out = int(v->get<int64_t>());
    }
    void Float(const char* key, float& out, float min = 0, float max = kMaxNumber) {
        const json* v = Find(key);
        if (!v) return;
        const double d = v->is_number() ? v->get<double>() : std::nan("");
        if (!std::isfinite(d) || d < min || d > max)
            return Fail(key, "must be a number from " + Format(min) + " to " + Format(max));
        out = float(d);
    }
    void Bool(const char* key, bool& out) {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_boolean()) return Fail(key, "must be true or false");
        out = v->get<bool>();
    }
    template <size_t N>
    void Vec(const char* key, glm::vec<int(N), float>& out, float min = -kMaxNumber, float max = kMaxNumber) {
        const json* v = Find(key);
        if (!v) return;
        if (!ReadVec(*v, out, min, max))
            Fail(key, "must be [" + std::string(N == 3 ? "x, y, z" : "r, g, b, a") + "] of numbers from " +
                          Format(min) + " to " + Format(max));
    }
    void Color(const char* key, glm::vec4& out) {
        const json* v = Find(key);
        if (!v) return;
        glm::vec3 rgb;
        if (v->is_array() && v->size() == 3 && ReadVec(*v, rgb, 0, 1)) {
            out = glm::vec4(rgb, 1);
        } else if (!(v->is_array() && v->size() == 4 && ReadVec(*v, out, 0, 1))) {
            Fail(key, "must be [r, g, b] or [r, g, b, a], each 0..1");
        }
    }
    template <class E>
    void Enum(const char* key, E& out, std::optional<E> (*parse)(std::string_view)) {
        const json* v = Find(key);
        if (!v) return;
        std::optional<E> e;
        if (v->is_string()) e = parse(v->get_ref<const std::string&>());
        if (!e) return Fail(key, "is not a known name");
        out = *e;
    }
    const json* Find(const char* key) const {
        if (!object_.is_object()) return nullptr;
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    void Fail(const std::string& key, const std::string& what) {
        ok_ = false;
        std::string line = where_;
        if (!key.empty()) line += ": \"" + key + "\"";
        problems_.push_back(line + " " + what);
    }

private:
    template <int N>
    static bool ReadVec(const json& v, glm::vec<N, float>& out, float min, float max) {
        if (!v.is_array() || v.size() != size_t(N)) return false;
        glm::vec<N, float> r;
        for (int i = 0; i < N; ++i) {
            const json& e = v[size_t(i)];
            if (!e.is_number()) return false;
            const double d = e.get<double>();
            if (!std::isfinite(d) || d < min || d > max) return false;
            r[i] = float(d);
        }
        out = r;
        return true;
    }
    static std::string Format(float v) {
        std::string s = std::to_string(v);
        while (s.size() > 1 && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    const json& object_;
    std::string where_;
    std::vector<std::string>& problems_;
    bool ok_ = true;
};

constexpr const char* kClipEvents[] = {"ShootEvent",      "MeleeAttackEvent", "ShootCycleEnded",
                                       "OnReloadFinished", "PlayReloadSound",  "PlayBoltSound"};

bool ReadClip(const json& v, const std::string& where, WeaponClip& out, std::vector<std::string>& problems) {
    Fields f(v, where, problems);
    f.Float("seconds", out.seconds, 0.01f, 60);
    if (const json* events = f.Find("events")) {
        if (!events->is_array()) {
            f.Fail("events", "must be an array of [name, seconds]");
        } else {
            out.events.clear();
            for (size_t i = 0; i < events->size(); ++i) {
                const json& e = (*events)[i];
                const std::string at = where + ".events[" + std::to_string(i) + "]";
                if (!e.is_array() || e.size() != 2 || !e[0].is_string() || !e[1].is_number()) {
                    problems.push_back(at + " must be [name, seconds]");
                    return false;
                }
                ClipEvent ev{e[0].get<std::string>(), e[1].get<float>()};
                if (std::find(std::begin(kClipEvents), std::end(kClipEvents), ev.name) == std::end(kClipEvents)) {
                    problems.push_back(at + " \"" + ev.name + "\" is not a clip event the character handles");
                    return false;
                }
                if (!(ev.time >= 0) || ev.time > out.seconds) {
                    problems.push_back(at + " must lie within the clip's " + std::to_string(out.seconds) + " s");
                    return false;
                }
                out.events.push_back(ev);
            }
        }
    }
    return f.ok();
}

bool ReadSoundRecipe(const json& v, const std::string& where, SoundRecipe& out, std::vector<std::string>& problems) {
    Fields f(v, where, problems);
    f.String("preset", out.preset);
    f.Float("pitch", out.pitch, 0.05f, 20);
    f.Float("seconds", out.seconds, 0.01f, 10);
    f.Float("volume", out.volume, 0, 1);
    return f.ok();
}

bool ReadWeapon(const json& v, const std::string& where0, WeaponDef& w, std::vector<std::string>& problems) {
    // Name the entry by its id too, so a reader finds it in the file.
    std::string where = where0;
    if (v.is_object() && v.contains("id") && v["id"].is_string())
        where += " (" + v["id"].get<std::string>() + ")";
    Fields f(v, where, problems);
    f.String("id", w.id, true);
    f.Enum("script", w.script, ParseWeaponScript);
    f.Enum("weaponClass", w.weaponClass, ParseWeaponClass);
    f.Enum("weaponMenuCategory", w.weaponMenuCategory, ParseWeaponMenuCategory);
    if (const json* m = f.Find("shootBtnMode")) {
        if (*m == "ShootOnDown") w.shootBtnMode = ShootBtnMode::ShootOnDown;
        else if (*m == "ShootOnUp") w.shootBtnMode = ShootBtnMode::ShootOnUp;
        else f.Fail("shootBtnMode", "must be \"ShootOnDown\" or \"ShootOnUp\"");
    }
    f.Enum("shootType", w.shootType, ParseShootType);
    f.Enum("bulletType", w.gunInfo.bulletType, ParseBulletType);
    f.Bool("showAutoShootDelaySprite", w.gunInfo.showAutoShootDelaySprite);
    f.String("gunTitle", w.gunInfo.gunTitle);
    w.gunInfo.myShopItem = w.id;
    f.Vec<3>("errorDelta", w.gunInfo.errorDelta, 0, 90);
    if (const json* levels = f.Find("gunParams")) {
        if (!levels->is_array() || levels->empty()) {
            f.Fail("gunParams", "must be an array of at least one level");
        } else {
            w.gunInfo.gunParams.assign(levels->size(), GunParams{});
            for (size_t i = 0; i < levels->size(); ++i) {
                Fields p((*levels)[i], where + ".gunParams[" + std::to_string(i) + "]", problems);
                GunParams& g = w.gunInfo.gunParams[i];
                p.Float("damage", g.damage, 0, 10000);
                p.Float("damagePerSecond", g.damagePerSecond);
                p.Float("firerate", g.firerate);
                p.Float("accurancy", g.accurancy);
                p.Int("upgradePrice", g.upgradePrice, 0, 1000000000);
                p.Float("autoShootAimDelay", g.autoShootAimDelay, 0, 60);
                if (!p.ok()) f.Fail("gunParams", "has a bad level");
            }
        }
    }
    f.Bool("showCrosshair", w.showCrosshair);
    f.Bool("hasSniperMode", w.hasSniperMode);
    f.Float("sniperFov", w.sniperFov, 1, 90);
    f.Float("animIndex", w.animIndex, 0, 255);
    f.Int("MAX_AMMO", w.MAX_AMMO, 1, 100000);
    f.Int("findedAmmoBonusCount", w.findedAmmoBonusCount, 0, 100000);
    f.Bool("isLoopSound", w.isLoopSound);
    f.Bool("isLoopShooting", w.isLoopShooting);
    f.Bool("hasShootCycle", w.hasShootCycle);
    f.Bool("useCamTargetPoint", w.useCamTargetPoint);
    f.Bool("continueSootAfterReload", w.continueSootAfterReload);
    f.Float("attackDist", w.attackDist, 0, 1000);
    f.Float("damagePerHit", w.damagePerHit, 0, 10000);
    f.Vec<3>("meleeBox", w.meleeBox, 0.01f, 20);
    f.Vec<3>("holdOffset", w.holdOffset, -10, 10);
    f.Vec<3>("fpsCameraPivot", w.fpsCameraPivot, -10, 10);
    if (const json* muzzles = f.Find("muzzles")) {
        if (!muzzles->is_array()) {
            f.Fail("muzzles", "must be an array of [x, y, z]");
        } else {
            w.muzzles.clear();
            for (const json& m : *muzzles) {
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
    if (w.muzzles.empty() && f.ok()) f.Fail("muzzles", "must name at least one muzzle");
    if (const json* model = f.Find("model")) {
        if (!model->is_array()) {
            f.Fail("model", "must be an array of parts");
        } else {
            for (size_t i = 0; i < model->size(); ++i) {
                Fields p((*model)[i], where + ".model[" + std::to_string(i) + "]", problems);
                ModelPart part;
                if (const json* s = p.Find("shape")) {
                    static const std::pair<const char*, engine::MeshShape> kShapes[] = {
                        {"Box", engine::MeshShape::Box},         {"Capsule", engine::MeshShape::Capsule},
                        {"Sphere", engine::MeshShape::Sphere},   {"Cylinder", engine::MeshShape::Cylinder},
                        {"Plane", engine::MeshShape::Plane}};
                    bool known = false;
                    for (auto& [name, shape] : kShapes)
                        if (*s == name) part.shape = shape, known = true;
                    if (!known) p.Fail("shape", "must be Box, Capsule, Sphere, Cylinder or Plane");
                }
                p.Vec<3>("position", part.position, -10, 10);
                p.Vec<3>("size", part.size, 0.001f, 10);
                p.Vec<3>("rotation", part.rotation, -360, 360);
                p.Color("color", part.color);
                if (!p.ok()) f.Fail("model", "has a bad part");
                w.model.push_back(part);
            }
        }
    }
    auto clip = [&](const char* key, WeaponClip& out) {
        if (const json* c = f.Find(key))
            if (!ReadClip(*c, where + "." + key, out, problems)) f.Fail(key, "is a bad clip");
    };
    clip("attack", w.attack);
    clip("reload", w.reload);
    auto sound = [&](const char* key, SoundRecipe& out) {
        if (const json* s = f.Find(key))
            if (!ReadSoundRecipe(*s, where + "." + key, out, problems)) f.Fail(key, "is a bad sound");
    };
    sound("shotSound", w.shotSound);
    sound("dryFireSound", w.dryFireSound);
    sound("reloadSound", w.reloadSound);
    sound("boltSound", w.boltSound);
    if (!f.ok()) return false;

    // The clip is what fires the gun: a gun without the right event would never shoot.
    const char* needed = IsMelee(w.script) ? "MeleeAttackEvent" : "ShootEvent";
    if (w.attack.Count(needed) == 0) {
        problems.push_back(where + ": \"attack\" needs a \"" + std::string(needed) + "\" event");
        return false;
    }
    if (!w.isLoopShooting && w.attack.Count("ShootCycleEnded") == 0) {
        problems.push_back(where + ": a gun that is not automatic needs a \"ShootCycleEnded\" event in \"attack\"");
        return false;
    }
    if (w.reload.Count("OnReloadFinished") == 0) {
        problems.push_back(where + ": \"reload\" needs an \"OnReloadFinished\" event");
        return false;
    }
    return true;
}

bool ReadProjectile(const json& v, const std::string& where, Arsenal& out, std::vector<std::string>& problems) {
    Fields f(v, where, problems);
    BulletType type = BulletType::GunBullet;
    if (!f.Find("type")) {
        f.Fail("type", "is required");
        return false;
    }
    f.Enum("type", type, ParseBulletType);
    if (!f.ok()) return false;
    ProjectileDef p = out.Projectile(type);
    f.Float("speed", p.speed, 0, 10000);
    f.Float("lifeTime", p.lifeTime, 0.01f, 60);
    f.Float("damage", p.damage, 0, 10000);
    f.Float("damageRadius", p.damageRadius, 0, 100);
    f.Float("edgeDamage", p.edgeDamage, 0, 1);
    f.Float("fuseSeconds", p.fuseSeconds, 0, 60);
    f.Bool("explodeOnContact", p.explodeOnContact);
    f.Vec<3>("size", p.size, 0.001f, 10);
    f.Color("color", p.color);
    if (const json* t = f.Find("tracer")) {
        Fields tf(*t, where + ".tracer", problems);
        tf.Float("length", p.tracerLength, 0, 100);
        tf.Float("width", p.tracerWidth, 0.001f, 1);
        tf.Color("color", p.tracerColor);
        if (!tf.ok()) f.Fail("tracer", "is bad");
    }
    if (const json* c = f.Find("cloud")) {
        Fields cf(*c, where + ".cloud", problems);
        cf.Float("radius", p.cloudRadius, 0, 100);
        cf.Float("seconds", p.cloudSeconds, 0, 600);
        if (!cf.ok()) f.Fail("cloud", "is bad");
    }
    if (const json* z = f.Find("zone")) {
        Fields zf(*z, where + ".zone", problems);
        zf.Float("radius", p.zoneRadius, 0, 100);
        zf.Float("seconds", p.zoneSeconds, 0, 600);
        zf.Float("damage", p.zoneDamage, 0, 10000);
        zf.Float("period", p.zonePeriod, 0.01f, 60);
        if (!zf.ok()) f.Fail("zone", "is bad");
    }
    if (!f.ok()) return false;
    out.projectiles[size_t(type)] = p;
    return true;
}

}  // namespace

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

const WeaponDef* Arsenal::Find(const std::string& id) const {
    for (const WeaponDef& w : weapons)
        if (w.id == id) return &w;
    return nullptr;
}

float Arsenal::MaxHitDamage(float headMultiplier) const {
    float worst = 0;
    for (const WeaponDef& w : weapons) {
        worst = std::max(worst, IsMelee(w.script) ? w.damagePerHit : w.gunInfo.damage() * headMultiplier);
    }
    for (const ProjectileDef& p : projectiles) worst = std::max({worst, p.damage, p.zoneDamage});
    return worst;
}

float Arsenal::MaxDamageInWindow(float windowSeconds, float headMultiplier) const {
    float worst = MaxHitDamage(headMultiplier);
    for (const WeaponDef& w : weapons) {
        const float perHit = IsMelee(w.script) ? w.damagePerHit : w.gunInfo.damage() * headMultiplier;
        const int muzzles = w.shootType == ShootType::AllAtOne ? int(w.muzzles.size()) : 1;
        const float pushes = std::floor(w.ShotsPerSecond() * windowSeconds) + 1;
        worst = std::max(worst, perHit * float(muzzles) * pushes);
    }
    return worst;
}

bool Arsenal::Parse(const std::string& text, Arsenal& out, std::string& error) {
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    std::vector<std::string> problems;
    Arsenal parsed;
    Fields top(doc, "arsenal", problems);
    top.Int("areaTargets", parsed.areaTargets, 1, 64);
    if (const json* g = top.Find("grenades")) {
        Fields gf(*g, "grenades", problems);
        gf.Int("MAX_GRENADES", parsed.MAX_GRENADES, 0, 255);
        gf.Int("MAX_SMOKE_GRENADES", parsed.MAX_SMOKE_GRENADES, 0, 255);
        gf.Int("MAX_MOLOTOV_GRENADES", parsed.MAX_MOLOTOV_GRENADES, 0, 255);
        gf.Float("throwStrength", parsed.throwStrength, 0, 200);
    }
    if (const json* list = top.Find("projectiles"); list && list->is_array()) {
        for (size_t i = 0; i < list->size(); ++i)
            ReadProjectile((*list)[i], "projectiles[" + std::to_string(i) + "]", parsed, problems);
    } else if (list) {
        top.Fail("projectiles", "must be an array");
    }
    if (const json* list = top.Find("weapons"); list && list->is_array()) {
        for (size_t i = 0; i < list->size(); ++i) {
            WeaponDef w;
            if (!ReadWeapon((*list)[i], "weapons[" + std::to_string(i) + "]", w, problems)) continue;
            if (parsed.Find(w.id)) {
                problems.push_back("weapons[" + std::to_string(i) + "] (" + w.id + "): the id is used twice");
                continue;
            }
            parsed.weapons.push_back(std::move(w));
        }
    } else {
        top.Fail("weapons", "must be an array");
    }
    out = std::move(parsed);
    error.clear();
    for (const std::string& p : problems) error += (error.empty() ? "" : "\n") + p;
    return problems.empty();
}

bool Arsenal::Load(const std::string& path, Arsenal& out, std::string& error) {
    std::string text;
    if (!engine::ReadTextFile(path, text, error)) return false;
    const bool ok = Parse(text, out, error);
    if (!ok) {
        std::string prefixed;
        size_t start = 0;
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
