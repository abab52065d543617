#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/MeshRenderer.h"
#include "game/character/AnimationsEventsHandler.h"
#include "game/character/BodyPartDmgReceiver.h"
#include "game/character/CharacterAnimation.h"
#include "game/character/CharacterAudioController.h"
#include "game/character/CharacterLayers.h"
#include "game/character/DamageReceiver.h"
#include "game/character/PlayerClothingManager.h"
#include "tests/support/CharacterScenario.h"

using namespace game;
using namespace scenario;

namespace {

CharacterAnimation& Anim(CharacterMotor* c) { return *c->GetComponent<CharacterAnimation>(); }
PlayerClothingManager& Clothes(CharacterMotor* c) { return *c->GetComponent<PlayerClothingManager>(); }
std::string State(CharacterMotor* c, int layer) {
    return std::string(Anim(c).animator->CurrentStateName(layer));
}

void Kill(MatchHarness& h, int attacker, int victim) {
    h.As(attacker, [&] { SeenBy(h, attacker, victim)->health().rootReceiver()->Damage(250, Own(h, attacker)->viewId()); });
    ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, victim, [](auto& c) { return !c.IsAlive(); }); }));
}

// Team A wears blue; team B, and every player of a game without teams, red — on every
// client, on the body, the head and both first-person arms.
TEST(CharacterLook, TeamTextures) {
    struct Case {
        GameMode mode;
        int clients;
        std::vector<const char*> textures;  // of each client's character
    };
    for (const Case& c : {Case{GameMode::TeamFight, 2, {"TeamBlue", "TeamRed"}}, Case{GameMode::PvP, 2, {"TeamRed", "TeamRed"}}}) {
        MatchHarness h;
        ASSERT_TRUE(Gather(h, c.clients, c.mode));
        for (int owner = 0; owner < c.clients; ++owner)
            for (int viewer = 0; viewer < c.clients; ++viewer) {
                PlayerClothingManager& clothes = Clothes(SeenBy(h, viewer, owner));
                const PlayerSet* set = clothes.worn();
                ASSERT_NE(set, nullptr);
                const TeamTexture& expected = std::string(c.textures[size_t(owner)]) == "TeamBlue" ? clothes.blueTexture
                                                                                                  : clothes.redTexture;
                for (const SkinnedPart* part : {&set->FullBody, &set->Head, &set->LeftArm, &set->RightArm}) {
                    EXPECT_EQ(part->mainTexture, c.textures[size_t(owner)]) << int(c.mode) << " owner " << owner;
                    ASSERT_FALSE(part->cloth.empty());
                    EXPECT_EQ(part->cloth.front()->color, expected.color);
                }
            }
    }
}

// A copy eases into the movement index its stream carries: 10 × the frame time of the way
// each frame, so from idle (1) to forward (2) it stands at about 1.17 after one 60 fps frame.
TEST(CharacterLook, CopyMovementBlendIsSmooth) {
    MatchHarness h({.frameSeconds = 1.0 / 60});
    ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
    h.As(0, [&] {
        CharacterMotor* copy = SeenBy(h, 0, 1);
        CharacterAnimation& anim = Anim(copy);
        anim.Speed_f = 1;
        copy->sync().runAnimIndex = 2;
        anim.Update();
        EXPECT_NEAR(anim.Speed_f, 1.1667f, 0.001f);
        EXPECT_FLOAT_EQ(anim.animator->GetFloat(CharacterAnimation::kSpeedF), anim.Speed_f);
        for (int i = 0; i < 60; ++i) anim.Update();
        EXPECT_NEAR(anim.Speed_f, 2, 0.001f);
    });
}

// Our own character shows first-person arms, its body on the layer the first-person camera
// skips; at death the whole body shows; after the respawn only the arms again. Others
// always see the whole body. Our own hit volumes are off; the copies' are on.
TEST(CharacterLook, ArmsOnlyForTheOwnerAgainAfterDeathAndRespawn) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
    auto arms = [&](int viewer) { return Clothes(SeenBy(h, viewer, 1)).worn()->LeftArm.activeSelf(); };
    auto bodyLayer = [&](int viewer) { return Clothes(SeenBy(h, viewer, 1)).worn()->FullBody.layer(); };
    EXPECT_TRUE(arms(1));
    EXPECT_EQ(bodyLayer(1), CharacterLayers::kFPSInvisible);
    EXPECT_FALSE(arms(0));
    EXPECT_TRUE(Clothes(SeenBy(h, 0, 1)).worn()->FullBody.activeSelf());
    for (int viewer = 0; viewer < 2; ++viewer) {
        bool anyOn = false, anyOff = false;
        for (auto* part : SeenBy(h, viewer, 1)->gameObject().GetComponentsInChildren<BodyPartDmgReceiver>(true))
            (part->GetComponent<engine::Collider>()->enabled() ? anyOn : anyOff) = true;
        EXPECT_EQ(anyOn, viewer == 0) << "viewer " << viewer;
        EXPECT_EQ(anyOff, viewer == 1) << "viewer " << viewer;
    }

    Kill(h, 0, 1);
    EXPECT_FALSE(arms(1));
    EXPECT_EQ(bodyLayer(1), CharacterLayers::kPlayerRender);
    for (int viewer = 0; viewer < 2; ++viewer) {
        EXPECT_EQ(State(SeenBy(h, viewer, 1), 2), "Death") << viewer;
        EXPECT_TRUE(Anim(SeenBy(h, viewer, 1)).animator->GetBool(CharacterAnimation::kDeathB));
        EXPECT_FLOAT_EQ(Anim(SeenBy(h, viewer, 1)).model()->transform().localPosition().y, 0);
    }
    h.Run(1.5);  // the fall plays out: the hips end near the ground
    h.As(0, [&] {
        auto* hips = Anim(SeenBy(h, 0, 1)).model()->transform().Find("Hips");
        ASSERT_NE(hips, nullptr);
        EXPECT_LT(hips->localPosition().y, 0.3f);
    });

    h.As(1, [&] { Own(h, 1)->health().Respawn(); });
    ASSERT_TRUE(h.StepUntil([&] { return AllSee(h, 1, [](auto& c) { return c.IsAlive(); }); }));
    h.Step(2);
    EXPECT_TRUE(arms(1));
    EXPECT_EQ(bodyLayer(1), CharacterLayers::kFPSInvisible);
    EXPECT_FALSE(arms(0));
    for (int viewer = 0; viewer < 2; ++viewer) {
        EXPECT_EQ(State(SeenBy(h, viewer, 1), 2), "Alive");
        EXPECT_FLOAT_EQ(Anim(SeenBy(h, viewer, 1)).model()->transform().localPosition().y, 0.98f);
    }
}

// The attack clip's events reach the weapon side through the handler, once per shot, and
// twice as often when the weapon doubles the attack speed.
TEST(CharacterLook, AttackClipPacesShots) {
    MatchHarness h({.frameSeconds = 1.0 / 60});
    ASSERT_TRUE(Gather(h, 1, GameMode::TeamFight));
    h.Run(1);  // the first gun is drawn
    CharacterMotor* me = Own(h, 0);
    auto* events = me->gameObject().GetComponentInChildren<AnimationsEventsHandler>();
    ASSERT_NE(events, nullptr);
    int shots = 0, cycles = 0;
    h.As(0, [&] {
        events->ShootEvent.Subscribe([&] { ++shots; });
        Anim(me).CycleEnded.Subscribe([&] { ++cycles; });
        Anim(me).Shoot();
    });
    h.Run(0.85);  // the attack clip is 0.3 s: three shots, one at the start of each cycle
    EXPECT_EQ(State(me, 1), "Attack");
    EXPECT_TRUE(Anim(me).IsInAttackMode());
    EXPECT_EQ(shots, 3);
    EXPECT_EQ(cycles, 2);
    h.As(0, [&] { Anim(me).SetAttackSpeed(2); });
    shots = 0;
    h.Run(0.9);
    EXPECT_EQ(shots, 6);
    h.As(0, [&] { Anim(me).UnShoot(); });
    h.Step(2);
    EXPECT_EQ(State(me, 1), "Idle");

    h.As(0, [&] { Anim(me).ReloadR(); });
    h.Step();
    EXPECT_EQ(State(me, 1), "Reload");
    int finished = 0;
    h.As(0, [&] { events->OnReloadFinished.Subscribe([&] { ++finished; }); });
    h.Run(2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(State(me, 1), "Idle");
}

TEST(CharacterLook, DeathCryOnEveryClientAndTheReportShowsTheStates) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
    h.Run(1);  // the first guns are drawn
    Kill(h, 0, 1);
    for (int viewer = 0; viewer < 2; ++viewer)
        EXPECT_EQ(SeenBy(h, viewer, 1)->GetComponent<CharacterAudioController>()->lastPlayed().rfind("death.", 0), 0u)
            << viewer;

    const auto report = nlohmann::json::parse(h.client(1).Report());
    EXPECT_EQ(report["self"]["anim"]["Death"], "Death");
    EXPECT_EQ(report["self"]["anim"]["BottomMovement"], "Run");
    EXPECT_EQ(report["self"]["clothing"]["texture"], "TeamRed");
    EXPECT_EQ(report["self"]["clothing"]["arms"], false);
    const auto other = nlohmann::json::parse(h.client(0).Report());
    ASSERT_EQ(other["characters"].size(), 2u);
    for (const auto& c : other["characters"]) {
        const bool victim = c["viewId"] == Own(h, 1)->viewId();
        EXPECT_EQ(c["anim"]["Death"], victim ? "Death" : "Alive");
        EXPECT_EQ(c["anim"]["TopMovement"], "Idle");
    }
}

}  // namespace

namespace {

// A jump plays the jump clip over the legs and its sound; the landing after a real fall
// thuds; medicine is heard by the one who took it.
TEST(CharacterLook, JumpLandAndMedicineSounds) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
    CharacterMotor* me = Own(h, 0);
    ASSERT_TRUE(h.StepUntil([&] { return me->IsGrounded(); }));
    auto* audio = me->GetComponent<CharacterAudioController>();
    h.As(0, [&] { me->Jump(); });
    h.Step(2);
    EXPECT_EQ(State(me, 3), "Jump");
    EXPECT_EQ(audio->lastPlayed(), "jump");
    ASSERT_TRUE(h.StepUntil([&] { return me->IsGrounded(); }));
    h.Run(1);
    EXPECT_EQ(State(me, 3), "Grounded");
    EXPECT_EQ(audio->lastPlayed(), "land");

    h.As(1, [&] { SeenBy(h, 1, 0)->health().rootReceiver()->Damage(30, Own(h, 1)->viewId()); });
    ASSERT_TRUE(h.StepUntil([&] { return me->health().playerInfo.hp < 100; }));
    h.As(0, [&] {
        me->supplies.medicine = 1;
        me->health().ApplyMedicine();
    });
    ASSERT_TRUE(h.StepUntil([&] { return audio->lastPlayed() == "meds"; }));
    EXPECT_NE(SeenBy(h, 1, 0)->GetComponent<CharacterAudioController>()->lastPlayed(), "meds");
}

}  // namespace

namespace {

// Someone who joins while a character lies dead sees it lying, not standing.
TEST(CharacterLook, LateJoinerSeesTheDeadLying) {
    MatchHarness h;
    ASSERT_TRUE(Gather(h, 2, GameMode::TeamFight));
    Kill(h, 0, 1);
    h.AddClient();
    ASSERT_TRUE(h.QuickMatch(2, GameMode::TeamFight));
    ASSERT_TRUE(h.StepUntil([&] { return SeenBy(h, 2, 1) && !SeenBy(h, 2, 1)->IsAlive(); }));
    h.Step(2);
    EXPECT_EQ(State(SeenBy(h, 2, 1), 2), "Death");
    EXPECT_EQ(State(SeenBy(h, 2, 0), 2), "Alive");
}

}  // namespace
