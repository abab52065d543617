/*
 * Builds the character's figure in a bare app and checks the animation data it loads against the
 * figure and against the constants the game code uses. The figure's Animator supplies the
 * controller, whose states, layer, parameters, joints and clips are then checked in turn. The load
 * must succeed first, because the later checks would say nothing about the shipped data if a
 * fallback controller stood in.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/character/CharacterAnimation.h"
#include "game/character/CharacterFigure.h"

using namespace game;

namespace {

// The shipped state machine and clips load whole, name every state the character plays,
// and key only joints the figure has.
TEST(CharacterClips, ShippedAnimationLoadsWholeAndFitsTheFigure) {
    engine::App app;
    engine::App::Scope scope(app);
    // The library is static, so clips cached by an earlier test could hide load errors from this
    // app's log.
    engine::AnimationLibrary::Clear();
    engine::GameObject* root = app.world().Create("Character");
    CharacterFigure figure = BuildCharacterFigure(*root, {});
    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(app.log().errors().empty()) << app.log().errors().front();
    auto* animator = figure.model->GetComponent<engine::Animator>();
    const engine::AnimatorController* c = animator->controller();
    ASSERT_FALSE(c->isFallback);

    for (const char* state : {"TopMovement.Attack", "TopMovement.Idle", "TopMovement.Reload", "TopMovement.Drive",
                              "BottomMovement.Drive", "BottomMovement.Run", "Death.Death", "Death.Alive", "Draw",
                              "GrenadeThrow", "MenuLayer.Guard", "Airborne.Jump"})
        EXPECT_TRUE(animator->Play(state)) << state;
    // Code addresses the layer by a constant index, so reordering the layers in the data breaks it
    // here.
    EXPECT_EQ(animator->GetLayerIndex("MenuLayer"), CharacterAnimation::kMenuLayer);
    for (uint32_t p : {CharacterAnimation::kSpeedF, CharacterAnimation::kIsAttack, CharacterAnimation::kDeathB,
                       CharacterAnimation::kDeathAnimIndex, CharacterAnimation::kWeaponIndex,
                       CharacterAnimation::kVehicleIndex, CharacterAnimation::kAttackSpeed})
        EXPECT_TRUE(animator->HasParameter(p)) << p;

    for (const std::string& joint : c->joints) {
        bool found = false;
        // Depth-first search from the model's own transform downwards. The loop ends on a match,
        // before a later node can overwrite found.
        std::vector<engine::Transform*> stack{&figure.model->transform()};
        while (!stack.empty() && !found) {
            engine::Transform* t = stack.back();
            stack.pop_back();
            found = t->gameObject().name() == joint;
            for (engine::Transform* child : t->children()) stack.push_back(child);
        }
        EXPECT_TRUE(found) << "a clip keys " << joint << ", which the figure lacks";
    }
    for (const auto& use : c->clips) EXPECT_FALSE(use.clip->tracks.empty()) << use.clip->name << " holds still";
}

}  // namespace
