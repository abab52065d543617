/*
 * Checks when animation clips call their event handlers, how often and with what data. The fixture
 * plays a looping attack clip and a one-shot reload clip on a small figure, and a Listener
 * component writes down each call. Tests advance the animator by hand in chosen step lengths, then
 * compare the record with the number of times the clip's clock passed the event. Later tests
 * change the set of handlers, partly from inside a handler.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimatorFixture.h"

using namespace engine;

namespace {

constexpr uint32_t kRate = Animator::StringToHash("FireRate");

// One second of attack: a shot at 0.25 s, the cycle's end at its last frame.
const char* kAttackClip = R"({"length": 1, "loop": true,
  "tracks": {"Arm": {"rotation": [[0, 0, 0, 0], [1, 0, 0, 0]]}},
  "events": [{"time": 0.25, "function": "ShootEvent", "int": 7}, {"time": 1, "function": "ShootCycleEnded"}]})";
// Its events sit on the very first and very last moment, the two places where a clip that does not
// loop could miss or repeat one.
const char* kReloadClip = R"({"length": 2, "loop": false,
  "events": [{"time": 0, "function": "PlayReloadSound"}, {"time": 2, "function": "OnReloadFinished"}]})";

// There are no transitions, so a state changes only through Play. FireRate multiplies the speed of
// Attack but not of Reload.
const char* kMachine = R"({
  "parameters": [{"name": "FireRate", "type": "float", "default": 1}],
  "layers": [{"name": "Top", "states": [
     {"name": "Attack", "clip": "Attack", "speedParameter": "FireRate"},
     {"name": "Reload", "clip": "Reload"}]}]})";

class Listener : public Component {
public:
    std::vector<std::string> heard;
    std::vector<double> times;
    // Registers one recording handler per event name. The component passed first owns the
    // registration: destroying it or calling RemoveEventHandlers with it ends the calls.
    void Listen(Animator& animator) {
        for (const char* name : {"ShootEvent", "ShootCycleEnded", "PlayReloadSound", "OnReloadFinished"})
            animator.AddEventHandler(*this, name, [this, &animator](const AnimationEvent& e) {
                heard.push_back(e.functionName);
                // Records the clock as the handler sees it, which is after the whole step and not
                // at the event's own time.
                times.push_back(animator.NormalizedTime(0));
            });
    }
    int Count(const std::string& name) const { return int(std::count(heard.begin(), heard.end(), name)); }
};

class AnimationEvents : public AnimatorFixture {
protected:
    // The clips must be in place before Figure, which parses the controller at once and would give
    // an unknown name a still clip without events.
    void SetUp() override {
        clips = {{"Attack", kAttackClip}, {"Reload", kReloadClip}};
        Figure(kMachine);
        listener = root->AddComponent<Listener>();
        listener->Listen(*animator);
    }
    void Run(float seconds, float step) {
        // The margin keeps rounding in the summed float from adding one step too many.
        for (float t = 0; t < seconds - 1e-4f; t += step) animator->Advance(step);
    }
    Listener* listener = nullptr;
};

// At rate 1 over 3 s the shots fall at 0.25, 1.25 and 2.25, which makes 3, and the cycle ends at 1
// and 2, which makes 2. The end at 3 s, where the run stops, is not counted. At rate 2 the clip's
// clock covers 6 s, giving 6 shots and 5 ends.
struct StepCase {
    const char* name;
    float step;
    float fireRate;
    float seconds;
    int shots;
    int cycles;
};
// GoogleTest finds this by argument lookup and prints the readable name in place of raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class EventSteps : public AnimationEvents, public ::testing::WithParamInterface<StepCase> {};

// Each event fires once per pass of its time, whatever the frame length, and twice as often
// at twice the clip speed.
TEST_P(EventSteps, FireOncePerPass) {
    const StepCase c = GetParam();
    animator->SetFloat(kRate, c.fireRate);
    animator->Play("Top.Attack");
    Run(c.seconds, c.step);
    EXPECT_EQ(listener->Count("ShootEvent"), c.shots);
    EXPECT_EQ(listener->Count("ShootCycleEnded"), c.cycles);
}

// Test names may hold only letters, digits and underscores, so the suffix is built from the index
// and not from the case's text.
INSTANTIATE_TEST_SUITE_P(
    Animator, EventSteps,
    ::testing::Values(StepCase{"60 fps, three seconds", 1.0f / 60, 1, 3.0f, 3, 2},
                      StepCase{"frames of 0.3 s step over the times", 0.3f, 1, 2.7f, 3, 2},
                      StepCase{"clip speed 2 doubles the shots", 1.0f / 60, 2, 3.0f, 6, 5},
                      StepCase{"speed 2 with long frames", 0.2f, 2, 3.0f, 6, 5}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(AnimationEvents, EventTimesAndParameters) {
    int seenInt = 0;
    // A second handler for the same component and event adds to the first; the Listener's own
    // count below still goes up.
    animator->AddEventHandler(*listener, "ShootEvent", [&](const AnimationEvent& e) { seenInt = e.intParameter; });
    animator->Play("Top.Attack");
    Run(0.24f, 0.01f);
    EXPECT_EQ(listener->Count("ShootEvent"), 0);
    // Carries the clock from 0.24 to 0.26, across the event at 0.25, so the handler reads 0.26.
    animator->Advance(0.02f);
    ASSERT_EQ(listener->Count("ShootEvent"), 1);
    EXPECT_EQ(seenInt, 7);
    EXPECT_NEAR(listener->times.back(), 0.26, 1e-4);
}

// A clip that does not loop fires its first-frame event when it starts and its last-frame
// event once when it ends, however long it is held there.
TEST_F(AnimationEvents, OneShotClipFiresStartAndEndOnce) {
    animator->Play("Top.Reload");
    Run(5, 0.1f);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"PlayReloadSound", "OnReloadFinished"}));
}

TEST_F(AnimationEvents, DestroyedHandlerIsNeverCalled) {
    auto* other = root->AddComponent<Listener>();
    other->Listen(*animator);
    // From here until the frame ends the component still exists in memory, so the animator has to
    // skip it by its mark.
    app.world().Destroy(other);  // marked now, gone at the frame's end
    animator->Play("Top.Attack");
    Run(1.5f, 0.1f);
    EXPECT_TRUE(other->heard.empty());
    EXPECT_EQ(listener->Count("ShootEvent"), 2);
    // The frame also advances the clip, from 1.5 to 1.6. The next run reaches 2.6 and passes the
    // third shot at 2.25.
    app.Frame(0.1);  // the component really goes; the animator forgets it
    Run(1.0f, 0.1f);
    EXPECT_EQ(listener->Count("ShootEvent"), 3);
}

TEST_F(AnimationEvents, HandlerMayReplayStatesAndRegister) {
    // The cycle's end restarts the attack from its start, as a weapon loop does.
    animator->AddEventHandler(*listener, "ShootCycleEnded", [&](const AnimationEvent&) {
        // This changes the state and the handler list while the animator is still delivering an
        // event, so delivery must survive both. Reload's first-frame event must then fire exactly
        // once.
        animator->Play("Top.Reload");
        animator->AddEventHandler(*listener, "Extra", [](const AnimationEvent&) {});
    });
    animator->Play("Top.Attack");
    Run(1.2f, 0.1f);
    EXPECT_EQ(animator->CurrentStateName(0), "Reload");
    EXPECT_EQ(listener->Count("PlayReloadSound"), 1);
}

TEST_F(AnimationEvents, EventWithoutReceiverWarnsOnce) {
    animator->RemoveEventHandlers(*listener);
    animator->Play("Top.Attack");
    Run(3, 0.1f);
    int lines = 0;
    // Three shots pass without a receiver, yet only one log line may name the event.
    for (const std::string& line : app.log().lines()) lines += line.find("'ShootEvent'") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
