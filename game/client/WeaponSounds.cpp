// The guns' sounds: each gun names a synthesiser preset for its shot, dry fire, reload and
// bolt; here they become the sound bank's families, played from the gun.
#include <map>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/WeaponDef.h"

namespace game {

namespace {

// A preset the arsenal names → the patch of content/sounds/synth.json that sounds it.
const std::map<std::string, std::string>& Patches() {
    static const std::map<std::string, std::string> patches = {
        {"pistol", "gunshot_pistol"}, {"rifle", "gunshot_rifle"},   {"shotgun", "gunshot_shotgun"},
        {"sniper", "gunshot_sniper"}, {"minigun", "gunshot_smg"},   {"cannon", "gunshot_heavy"},
        {"rocket", "rocket_launch"},  {"thump", "explosion_small"}, {"flame", "flame"},
        {"punch", "melee_swing"},     {"chainsaw", "chainsaw"},     {"click", "dry_fire"},
        {"bolt", "bolt"},             {"reload", "reload"},
    };
    return patches;
}

// A pooled effect that sounds each time it is shown: an explosion, a bullet's spark.
class SoundOnShow : public engine::Component {
public:
    SoundOnShow(std::string family, float volume) : family_(std::move(family)), volume_(volume) {}
    void OnEnable() override {
        auto* source = GetComponent<engine::AudioSource>();
        const auto clips = engine::SoundBank::Family(family_);
        if (!source || clips.empty()) return;
        source->PlayOneShot(engine::SoundBank::AnyOf(clips), volume_);
    }

private:
    std::string family_;
    float volume_;
};

// The pool's effect templates and the sound each makes.
struct EffectSound {
    const char* effect;
    const char* family;
    float volume;
    float maxDistance;
};
constexpr EffectSound kEffectSounds[] = {
    {"Effects/GrenadeExplosion", "explosion", 1.0f, 200},
    {"Effects/MissileExplosion", "explosion", 1.0f, 200},
    {"Effects/CarExplosion", "explosion", 1.0f, 250},
    {"Effects/MolotovFire", "explosion_small", 0.7f, 120},
    {"Effects/BulletSparks", "bullet_impact", 0.5f, 30},
};

}  // namespace

std::string WeaponSoundPatch(const std::string& preset) {
    auto it = Patches().find(preset);
    return it == Patches().end() ? preset : it->second;
}

void InstallWeaponSounds(GameClient& client) {
    engine::App& app = client.app();
    for (const EffectSound& e : kEffectSounds)
        app.templates().Extend(e.effect, [e](engine::GameObject& root) {
            auto* source = root.AddComponent<engine::AudioSource>();
            source->category = engine::AudioCategory::Weapons;
            source->minDistance = 6;
            source->maxDistance = e.maxDistance;
            root.AddComponent<SoundOnShow>(e.family, e.volume);
        });
    BaseWeaponScript::SoundPlayed.in(app).Subscribe([](const BaseWeaponScript* gun, const SoundRecipe* recipe) {
        if (!gun || !recipe || gun->isDestroyed()) return;
        const auto family = engine::SoundBank::Family(WeaponSoundPatch(recipe->preset));
        if (family.empty()) return;
        engine::GameObject& object = gun->gameObject();
        auto* source = object.GetComponent<engine::AudioSource>();
        if (!source) {
            source = object.AddComponent<engine::AudioSource>();
            source->category = engine::AudioCategory::Weapons;
            source->minDistance = 4;
            source->maxDistance = 120;
        }
        source->PlayOneShot(engine::SoundBank::AnyOf(family), recipe->volume, recipe->pitch);
    });
}

}  // namespace game
