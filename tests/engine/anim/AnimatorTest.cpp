/*
 * Checks how the animator moves between states and how it mixes poses from clips, blends, layers
 * and fades. A single two-layer controller serves the tests: Bottom poses the figure and Top adds
 * an attack on the arm. Tests set parameters or call Play, then Advance, because conditions are
 * weighed and joints are written during an Advance. The expected angles follow from clips whose
 * poses are simple numbers. The last test runs whole app frames to fix the order of pose and
 * LateUpdate.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AnimatorFixture.h"
#include "engine/core/DebugLog.h"

using namespace engine;

namespace {

// Parameters are addressed by hash, worked out once at compile time.
constexpr uint32_t kAttack = Animator::StringToHash("IsAttack");
constexpr uint32_t kSpeed = Animator::StringToHash("Speed_f");
constexpr uint32_t kJump = Animator::StringToHash("Jump");

// Arm swings about x from 0 to 90 degrees over one second; Body leans back 20 degrees.
const char* kSwing = R"({"length": 1, "loop": false,
  "tracks": {"Arm": {"rotation": [[0, 0, 0, 0], [1, 90, 0, 0]]}}})";
// Both keys are equal, so the pose is constant whatever the clip's time: body -20, arm 10.
const char* kLean = R"({"length": 1, "loop": true,
  "tracks": {"Body": {"rotation": [[0, -20, 0, 0], [1, -20, 0, 0]]}, "Arm": {"rotation": [[0, 10, 0, 0], [1, 10, 0, 0]]}}})";
const char* kHold = R"({"length": 1, "loop": true, "tracks": {"Arm": {"rotation": [[0, 40, 0, 0], [1, 40, 0, 0]]}}})";

// Still has no clip text, so the fixture supplies a motionless one for the blend. The transition
// to Hop has no "from" and can start in any Bottom state. Top's Idle has no clip, so Bottom shows
// through while it is current.
const char* kMachine = R"({
  "parameters": [{"name": "IsAttack", "type": "bool"}, {"name": "Speed_f", "type": "float", "default": 1},
                 {"name": "Jump", "type": "trigger"}],
  "layers": [
    {"name": "Bottom", "states": [
       {"name": "Stand", "clip": "Lean"},
       {"name": "Move", "blend": "Speed_f", "clips": [["Still", 0], ["Lean", 1]]},
       {"name": "Hop", "clip": "Swing"}],
     "transitions": [{"from": "Stand", "to": "Move", "when": [["Speed_f", ">", 1.5]]},
                     {"to": "Hop", "when": [["Jump", "true"]]},
                     {"from": "Hop", "to": "Stand", "exitTime": 1}]},
    {"name": "Top", "weight": 1, "mask": ["Arm"], "default": "Idle", "states": [
       {"name": "Idle"},
       {"name": "Attack", "clip": "Swing"}],
     "transitions": [{"from": "Idle", "to": "Attack", "when": [["IsAttack", "true"]]},
                     {"from": "Attack", "to": "Idle", "when": [["IsAttack", "false"]], "duration": 0.5}]}
  ]})";

class AnimatorStates : public AnimatorFixture {
protected:
    void SetUp() override {
        clips = {{"Swing", kSwing}, {"Lean", kLean}, {"Hold", kHold}};
        Figure(kMachine);
        // Stops before a test runs on a controller that was only partly loaded.
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
};

TEST_F(AnimatorStates, ParametersDriveTransitions) {
    // Speed_f starts at 1, below the 1.5 that Move asks for, so Bottom stays in Stand.
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentStateFullName(0), "Bottom.Stand");
    EXPECT_EQ(animator->CurrentStateFullName(1), "Top.Idle");

    // Setting a parameter changes no state by itself; the next Advance weighs it.
    animator->SetBool(kAttack, true);
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentStateFullName(1), "Top.Attack");
    animator->SetFloat(kSpeed, 2);
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentStateName(0), "Move");

    // A trigger fires its transition once and is used up; the exit time brings it back.
    animator->SetTrigger(kJump);
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentStateName(0), "Hop");
    EXPECT_FALSE(animator->GetBool(kJump));
    // Hop's clip lasts one second: half a second is short of its exit time, and 0.6 more takes it
    // past.
    animator->Advance(0.5f);
    EXPECT_EQ(animator->CurrentStateName(0), "Hop");
    animator->Advance(0.6f);
    // Speed_f is still 2, which would lead on to Move, but this one Advance is expected to go no
    // further than Stand.
    EXPECT_EQ(animator->CurrentStateName(0), "Stand");

    animator->SetBool(kAttack, false);
    animator->Advance(0.1f);
    // The target counts as the current state from the start of the fade, while IsInTransition
    // stays true for its 0.5 s.
    EXPECT_EQ(animator->CurrentStateName(1), "Idle");
    EXPECT_TRUE(animator->IsInTransition(1));
}

TEST_F(AnimatorStates, PlayByLayerAndStateNames) {
    EXPECT_TRUE(animator->Play("Top.Attack"));
    EXPECT_EQ(animator->CurrentStateFullName(1), "Top.Attack");
    EXPECT_TRUE(animator->Play("Hop"));  // the first layer that has it
    EXPECT_EQ(animator->CurrentStateFullName(0), "Bottom.Hop");
    EXPECT_TRUE(animator->Play("Top.Idle"));

    EXPECT_FALSE(animator->Play("Top.Nothing"));
    // The repeat shows that the same missing name is reported once, not on each call.
    EXPECT_FALSE(animator->Play("Top.Nothing"));
    int warnings = 0;
    for (const std::string& line : app.log().lines()) warnings += line.find("no state 'Top.Nothing'") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // A failed Play leaves the layer in the state it had.
    EXPECT_EQ(animator->CurrentStateFullName(1), "Top.Idle");
}

TEST_F(AnimatorStates, ClipKeysAreInterpolated) {
    animator->Play("Bottom.Hop");
    animator->Advance(0.5f);
    // Halfway between the keys 0 and 90.
    EXPECT_NEAR(ArmEuler().x, 45, 0.01);
    animator->Advance(2.0f);  // not looping: holds the last key
    EXPECT_EQ(animator->CurrentStateName(0), "Stand");
    // The start is a fraction of the clip: 0.999 * 90 = 89.91. Staying just short of 1 keeps the
    // exit to Stand from firing.
    animator->Play("Bottom.Hop", 0.999f);
    // A zero step writes the pose without moving the clock.
    animator->Advance(0.0f);
    EXPECT_NEAR(ArmEuler().x, 90, 0.2);
}

TEST_F(AnimatorStates, BlendTreeMixesClipsByParameter) {
    animator->Play("Bottom.Move");
    // The blend's clips sit at 0 and 1, so 0.5 takes half of each: 0.5 * 0 + 0.5 * -20 = -10.
    animator->SetFloat(kSpeed, 0.5f);  // halfway between a still clip and the lean
    animator->Advance(0.1f);
    EXPECT_NEAR(BodyEuler().x, -10, 0.05);
    animator->SetFloat(kSpeed, 1.0f);
    animator->Advance(0.1f);
    EXPECT_NEAR(BodyEuler().x, -20, 0.05);
}

// Top plays the swing on the arm only (its mask); its weight scales how much of it shows.
TEST_F(AnimatorStates, LayerWeightsAndMasks) {
    animator->Play("Bottom.Stand");
    animator->Play("Attack", 1, 0.5f);  // arm at 45 in Top, 10 in Bottom
    struct Case {
        float weight;
        float armX;
    };
    // Top is laid over Bottom by its weight: 10 + 0.5 * (45 - 10) = 27.5.
    for (const Case c : {Case{0, 10}, Case{0.5f, 27.5f}, Case{1, 45}}) {
        animator->SetLayerWeight(1, c.weight);
        // IsAttack is false, which is the condition for leaving Attack, so each round puts the
        // layer back at the middle of the swing.
        animator->Play("Attack", 1, 0.5f);
        animator->Advance(0);
        EXPECT_NEAR(ArmEuler().x, c.armX, 0.05) << "weight " << c.weight;
        EXPECT_NEAR(BodyEuler().x, -20, 0.05) << "the mask keeps Top off the body";
    }
    animator->SetLayerWeight(0, 0.2f);  // the first layer always plays whole
    EXPECT_EQ(animator->GetLayerWeight(0), 1);
}

TEST_F(AnimatorStates, CrossFadeGoesOverSmoothly) {
    animator->Play("Bottom.Stand");
    animator->Play("Attack", 1, 1.0f);  // arm at 90
    animator->Advance(0);
    animator->SetBool(kAttack, false);  // back to the empty Idle over 0.5 s: the arm returns to Bottom's 10
    // Half of the 0.5 s fade: midway between 90 and 10 is 50. The next step brings the total to
    // 0.55 s and ends it.
    animator->Advance(0.25f);
    EXPECT_NEAR(ArmEuler().x, 50, 0.5);
    animator->Advance(0.3f);
    EXPECT_NEAR(ArmEuler().x, 10, 0.05);
    EXPECT_FALSE(animator->IsInTransition(1));
}

TEST_F(AnimatorStates, WrongParametersWarnAndChangeNothing) {
    // Converted to a bool, 3 would be true, so the false read below shows that the value was
    // turned away.
    animator->SetFloat(kAttack, 3);  // a bool
    animator->SetBool(Animator::StringToHash("Nope"), true);
    EXPECT_FALSE(animator->GetBool(kAttack));
    EXPECT_TRUE(app.log().Contains("of another type"));
    EXPECT_TRUE(app.log().Contains("does not exist"));
}

// The animation system advances animators between the frame's updates and its
// after-frame updates: LateUpdate sees this frame's pose and may adjust it.
class ArmAdjuster : public Component {
public:
    float seenX = 0;
    void LateUpdate() override {
        // Read before the write below, so it holds what the animator set this frame and not this
        // component's own change.
        seenX = AnimatorFixture::Wrap(transform().localEulerAngles()).x;
        transform().SetLocalEulerAngles({seenX, 0, 30});
    }
};

TEST_F(AnimatorStates, FrameOrderPoseBeforeLateUpdate) {
    auto* adjuster = arm->AddComponent<ArmAdjuster>();
    animator->Play("Bottom.Hop");
    // A quarter of Hop's swing is 22.5 degrees; the second frame brings it to 45.
    app.Frame(0.25);
    EXPECT_NEAR(adjuster->seenX, 22.5, 0.05);
    app.Frame(0.25);
    EXPECT_NEAR(adjuster->seenX, 45, 0.05) << "the adjustment of the last frame does not pile up";
    // The roll set in LateUpdate is still there after the frame, so nothing rewrites the pose
    // later in it.
    EXPECT_NEAR(Wrap(arm->transform().localEulerAngles()).z, 30, 0.05);

    root->SetActive(false);
    app.Frame(0.25);
    // Two frames of 0.25 s had played before the figure was switched off, and the third adds
    // nothing.
    EXPECT_NEAR(animator->NormalizedTime(0), 0.5, 1e-4) << "an inactive figure does not play";
}

}  // namespace
