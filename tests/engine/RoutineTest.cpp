/*
 * Checks coroutines and timed calls against a clock that moves 0.1 s per frame. Host supplies
 * routines that log the frame they resume in or count their turns; the tests start routines on the
 * host, step the App with Run and compare frame numbers or counters. Starting a routine runs it up
 * to its first wait at once, and later resumes happen inside Frame.
 */
#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Scheduler.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

struct Host : Component {
    std::vector<std::string> log;
    Routine Steps() {
        log.push_back("begin " + std::to_string(app().time().frameCount));
        co_await NextFrame();
        log.push_back("next " + std::to_string(app().time().frameCount));
        co_await WaitFrames(3);
        log.push_back("frames " + std::to_string(app().time().frameCount));
        co_await WaitSeconds(0.5);
        log.push_back("seconds " + std::to_string(app().time().frameCount));
        co_await Child();
        log.push_back("after child " + std::to_string(app().time().frameCount));
    }
    Routine Child() {
        log.push_back("child " + std::to_string(app().time().frameCount));
        co_await WaitFrames(2);
        log.push_back("child done " + std::to_string(app().time().frameCount));
    }
    Routine Forever() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    int ticks = 0;
};

// Frames of 0.1 s on the virtual clock.
struct RoutineFixture : testing::Test {
    App app;
    App::Scope scope{app};
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) app.Frame(0.1);
    }
};

TEST_F(RoutineFixture, WaitsOnTheVirtualClockAndNests) {
    app.Frame(0.1);  // frame 1
    host->StartRoutine(host->Steps());
    // From frame 1: one frame to 2, three to 5, and 0.5 s is five frames to 10. The child starts
    // in frame 10 without losing a frame, waits two, and the parent goes on in frame 12 as well.
    Run(12);
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin 1", "next 2", "frames 5", "seconds 10",
                                                    "child 10", "child done 12", "after child 12"}));
}

TEST_F(RoutineFixture, StopsWithItsOwnerAndOnRequest) {
    RoutineId id = host->StartRoutine(host->Forever());
    Run(3);
    EXPECT_EQ(host->ticks, 4);  // once at start, then once a frame
    host->StopRoutine(id);
    Run(2);
    EXPECT_EQ(host->ticks, 4);

    host->StartRoutine(host->Forever());
    Run(1);
    // The owner's removal at the end of the next frame has to take the running routine with it.
    GameObject::Destroy(&host->gameObject());
    Run(1);
    EXPECT_EQ(app.scheduler().RoutineCount(), 0u);
}

TEST_F(RoutineFixture, ARoutineMayStopItselfOrItsOwnersRoutines) {
    RoutineId self = 0;
    int after = 0;
    // Kept in a named variable because the coroutine reads its captures through the closure, which
    // must outlive it.
    auto stopper = [&]() -> Routine {
        // This first wait lets StartRoutine return and set `self`; without it the routine would
        // read 0.
        co_await NextFrame();
        host->StopRoutine(self);  // its own frame must survive until it suspends
        co_await NextFrame();
        ++after;
    };
    self = host->StartRoutine(stopper());
    host->StartRoutine(host->Forever());
    auto stopAll = [&]() -> Routine {
        co_await WaitFrames(3);
        host->StopAllRoutines();
        co_await NextFrame();
        ++after;
    };
    host->StartRoutine(stopAll());
    // Six frames go past the point where either increment would have come: the second frame for
    // `stopper`, the fourth for `stopAll`.
    Run(6);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(app.scheduler().RoutineCount(), 0u);
}

TEST_F(RoutineFixture, DelayedAndRepeatingCallsWithCancel) {
    int once = 0, repeat = 0;
    // 0.25 falls between two frames, so the call comes in the one that reaches 0.3.
    host->Invoke([&] { ++once; }, 0.25);
    InvokeId r = host->InvokeRepeating([&] { ++repeat; }, 0.1, 0.2);
    Run(2);
    EXPECT_EQ(once, 0);
    Run(1);  // t = 0.3
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeat, 2);  // at 0.1 and 0.3
    Run(2);               // t = 0.5
    EXPECT_EQ(repeat, 3);
    // Cancelled after the call at 0.5, so those due at 0.7 and 0.9 must not come.
    host->CancelInvoke(r);
    Run(5);
    EXPECT_EQ(repeat, 3);
    EXPECT_EQ(once, 1);
}

TEST_F(RoutineFixture, WaitUntilAndRealSecondsIgnoreTimeScale) {
    bool flag = false;
    int passed = 0;
    auto waiter = [&]() -> Routine {
        co_await WaitUntil([&] { return flag; });
        ++passed;
        co_await WaitRealSeconds(0.3);
        ++passed;
    };
    host->StartRoutine(waiter());
    Run(3);
    EXPECT_EQ(passed, 0);
    flag = true;
    app.time().timeScale = 0;  // paused game: real time still runs
    Run(1);
    EXPECT_EQ(passed, 1);
    // Three frames of 0.1 s make the 0.3 s of real time although game time stands still.
    Run(3);
    EXPECT_EQ(passed, 2);
}

}  // namespace
