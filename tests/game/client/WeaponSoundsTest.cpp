/*
 * Checks weapon and explosion sounds at three levels: the arsenal's preset names against the sound
 * bank, a scripted shot heard on two clients, and an effect switched off and on as a pool does.
 * The first needs just an App, while the others play in a gathered match. Sounds are recognised by
 * the clip names of the voices on an AudioSource, so nothing has to be heard.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/App.h"
#include "engine/core/Templates.h"
#include "game/client/ClientParts.h"
#include "game/combat/Arsenal.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/PlayerWeaponManager.h"
#include "game/combat/WeaponsSetup.h"
#include "tests/support/CharacterScenario.h"

using namespace game;
using namespace scenario;

namespace {

// Every sound the arsenal names has a patch in the sound bank.
TEST(WeaponSounds, EveryArsenalPresetSounds) {
    engine::App app;
    // Declared after the app it refers to, so it is destroyed first.
    engine::App::Scope scope(app);
    for (const WeaponDef& def : Arsenal::Get().weapons)
        for (const SoundRecipe* s : {&def.shotSound, &def.dryFireSound, &def.reloadSound, &def.boltSound}) {
            // An empty preset means the weapon names no sound for that action, so there is nothing
            // to look up.
            if (s->preset.empty()) continue;
            EXPECT_FALSE(engine::SoundBank::Family(WeaponSoundPatch(s->preset)).empty())
                << def.id << ": \"" << s->preset << "\"";
        }
}

// A shot is heard from the gun, on the shooter's client and on the others'.
TEST(WeaponSounds, AShotSoundsFromTheGunOnEveryClient) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
    h.Run(1);
    std::vector<std::string> errors;
    // The trigger is pressed 0.3 seconds after the weapon is chosen, which leaves time for the
    // switch.
    ASSERT_TRUE(h.client(0).script().Load("0 weapon AK\n0.3 press fire\n", errors));
    auto heard = [&](int viewer) {
        // The gun is looked up afresh at each poll, since a viewer may not have it in hand yet; no
        // gun or no source just counts as not heard.
        BaseWeaponScript* gun = WeaponsOf(SeenBy(h, viewer, 0))->currentWeapon();
        auto* source = gun ? gun->GetComponent<engine::AudioSource>() : nullptr;
        if (!source) return false;
        // rfind with position 0 is a prefix test, so any clip whose name begins with
        // "gunshot_rifle" will do.
        for (const auto& v : source->voices())
            if (v.clip->name.rfind("gunshot_rifle", 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(h.StepUntil([&] { return heard(0) && heard(1); }, 120));
}

}  // namespace

namespace {

// An explosion effect sounds each time the pool shows it.
TEST(WeaponSounds, ExplosionEffectsSound) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 1, GameMode::TeamFight));
    h.As(0, [&] {
        engine::GameObject* fx = h.client(0).app().templates().Instantiate("Effects/GrenadeExplosion", {0, 1, 0});
        ASSERT_NE(fx, nullptr);
        auto* source = fx->GetComponent<engine::AudioSource>();
        ASSERT_NE(source, nullptr);
        // Instantiating alone must start the sound, with no call to play it.
        ASSERT_EQ(source->voices().size(), 1u);
        EXPECT_EQ(source->voices()[0].clip->name.rfind("explosion.", 0), 0u);
        fx->SetActive(false);
        fx->SetActive(true);  // shown again from the pool
        // Still one voice: showing the effect again starts its sound over and does not stack a
        // second on the first.
        EXPECT_EQ(source->voices().size(), 1u);
    });
}

}  // namespace
