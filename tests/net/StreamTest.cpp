// State streams: the owner's observed components are written at the send rate and read by
// every other client in order, newest first, with the time they were written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "NetHarness.h"
#include "Probe.h"

namespace nettest {
namespace {

constexpr int32_t kView = 1001;

// Streams the owner's counter (the frame number) for `frames` frames.
void StreamFrames(NetHarness& h, Probe& owner, int frames) {
    for (int i = 0; i < frames; ++i) {
        ++owner.counter;
        h.Step();
    }
}

// Newest wins: a reader never goes back to an older state.
void ExpectNeverBack(const std::vector<int32_t>& values) {
    for (size_t i = 1; i < values.size(); ++i) ASSERT_LE(values[i - 1], values[i]) << "at " << i;
}

TEST(Stream, OwnerSamplesReachTheOthersInOrderAtTheSendRate) {
    NetHarness h;
    h.SetUpRoom(3);
    h.As(0, [] { net::NetSession::Get()->Instantiate("Probe", {}, {1, 0, 0, 0}); });
    ASSERT_TRUE(h.StepUntil([&] { return h.Find<Probe>(1, kView) && h.Find<Probe>(2, kView); }));
    Probe& owner = *h.Find<Probe>(0, kView);
    StreamFrames(h, owner, 120);  // two seconds at 60 frames a second

    EXPECT_TRUE(owner.read.empty());  // the owner never reads its own stream
    for (int c : {1, 2}) {
        const Probe& reader = *h.Find<Probe>(c, kView);
        // 20 samples a second by default.
        EXPECT_NEAR(static_cast<double>(reader.read.size()), 40, 2) << c;
        ExpectNeverBack(reader.read);
        EXPECT_GE(reader.read.back(), owner.counter - 4) << c;
        // Each sample carries the server time it was written at.
        EXPECT_NEAR(reader.readStamps.back(), h.server().Now(), 0.1) << c;
        EXPECT_TRUE(std::is_sorted(reader.readStamps.begin(), reader.readStamps.end())) << c;
    }
}

TEST(Stream, SendRateIsSetPerSession) {
    NetHarness h;
    h.SetUpRoom(2);
    h.session(0).SetSendRate(5);
    h.As(0, [] { net::NetSession::Get()->Instantiate("Probe", {}, {1, 0, 0, 0}); });
    ASSERT_TRUE(h.StepUntil([&] { return h.Find<Probe>(1, kView) != nullptr; }));
    StreamFrames(h, *h.Find<Probe>(0, kView), 120);
    EXPECT_NEAR(static_cast<double>(h.Find<Probe>(1, kView)->read.size()), 10, 1);
}

TEST(Stream, NewestWinsOverALossyJitteryNetwork) {
    NetHarness::Options options;
    options.network.delaySeconds = 0.02;
    options.network.jitterSeconds = 0.04;
    options.network.lossRate = 0.2;
    options.network.seed = 7;
    NetHarness h(options);
    h.SetUpRoom(2);
    h.session(0).SetSendRate(60);
    h.As(0, [] { net::NetSession::Get()->Instantiate("Probe", {}, {1, 0, 0, 0}); });
    ASSERT_TRUE(h.StepUntil([&] { return h.Find<Probe>(1, kView) != nullptr; }));
    StreamFrames(h, *h.Find<Probe>(0, kView), 300);
    const Probe& reader = *h.Find<Probe>(1, kView);
    EXPECT_GT(reader.read.size(), 100u);
    EXPECT_LT(reader.read.size(), 300u);  // some were lost or overtaken
    ExpectNeverBack(reader.read);
    EXPECT_GE(reader.read.back(), 290);
}

TEST(Stream, NewOwnerStreamsAndTheOldOneReads) {
    NetHarness h;
    h.SetUpRoom(2);
    h.As(0, [] { net::NetSession::Get()->Instantiate("Probe", {}, {1, 0, 0, 0}); });
    ASSERT_TRUE(h.StepUntil([&] { return h.Find<Probe>(1, kView) != nullptr; }));
    Probe& first = *h.Find<Probe>(0, kView);
    Probe& second = *h.Find<Probe>(1, kView);
    StreamFrames(h, first, 30);

    first.view->TransferOwnership(2);
    ASSERT_TRUE(h.StepUntil([&] { return second.view->isMine(); }));
    second.counter = 1000;
    StreamFrames(h, second, 60);
    ASSERT_FALSE(first.read.empty());
    EXPECT_GE(first.read.front(), 1000);
    EXPECT_GE(first.read.back(), 1050);
}

TEST(Stream, RoomObjectIsStreamedByTheNewMasterAfterASwitch) {
    NetHarness h;
    h.SetUpRoom(3);
    h.As(0, [] { net::NetSession::Get()->Instantiate("Probe", {}, {1, 0, 0, 0}, {}, true); });
    ASSERT_TRUE(h.StepUntil([&] { return h.Find<Probe>(1, kView) && h.Find<Probe>(2, kView); }));
    StreamFrames(h, *h.Find<Probe>(0, kView), 60);
    h.DropClient(0);
    ASSERT_TRUE(h.StepUntil([&] { return h.session(1).isMasterClient(); }));

    Probe& master = *h.Find<Probe>(1, kView);
    Probe& reader = *h.Find<Probe>(2, kView);
    const size_t before = reader.read.size();
    master.counter = 5000;
    StreamFrames(h, master, 60);
    ASSERT_GT(reader.read.size(), before + 10);
    EXPECT_GE(reader.read.back(), 5050);
}

// Clients that wait between frames wake on the room's announced send points: whatever
// their frame phases, the server gets both writers' samples in the flush window before one
// of the room's points, and each reader's batch carries both.
TEST(Stream, SamplesLeaveJustBeforeTheRoomsSendPoint) {
    NetHarness h;
    h.SetUpRoom(3);
    h.As(0, [] { net::NetSession::Get()->Instantiate("Probe", {}, {1, 0, 0, 0}); });
    h.As(1, [] { net::NetSession::Get()->Instantiate("Probe", {}, {1, 0, 0, 0}); });
    constexpr int32_t kOther = 2001;
    ASSERT_TRUE(h.StepUntil([&] { return h.Find<Probe>(2, kView) && h.Find<Probe>(2, kOther); }));
    const auto& schedule = h.session(2).client().streamSchedule();
    ASSERT_TRUE(schedule.has_value());

    // Real loops: 60 frames a second each at its own phase, waiting between frames in steps
    // of a quarter millisecond (taking in what came, sending when due); the server ticks
    // every step, the reader takes what came.
    const double frame = h.frameSeconds(), step = 0.00025;
    double nextFrame[2] = {h.network().Now() + 0.0031, h.network().Now() + 0.0113};
    const Probe& fromA = *h.Find<Probe>(2, kView);
    const Probe& fromB = *h.Find<Probe>(2, kOther);
    struct Arrival {
        double at;
        size_t a, b;
    };
    std::vector<Arrival> arrivals;
    auto run = [&](double seconds) {
        const double until = h.network().Now() + seconds;
        while (h.network().Now() < until) {
            h.network().Advance(step);
            for (int c : {0, 1}) {
                if (h.network().Now() >= nextFrame[c]) {
                    h.app(c).Frame(frame);
                    nextFrame[c] += frame;
                } else {
                    h.session(c).client().Receive();
                    if (h.session(c).SecondsToStreamSend() <= 0) h.session(c).SendDueStreams();
                }
            }
            h.server().Tick(h.network().Now());
            const size_t a = fromA.read.size(), b = fromB.read.size();
            h.As(2, [&] { h.session(2).client().Service(); });
            if (fromA.read.size() != a || fromB.read.size() != b)
                arrivals.push_back({h.server().Now(), fromA.read.size() - a, fromB.read.size() - b});
        }
    };
    run(2.5);  // a ping or two taken in between frames: server time without the frames' lag
    for (int c : {0, 1})
        EXPECT_NEAR(h.session(c).ServerTime(), h.server().Now(), step) << "client " << c;
    arrivals.clear();
    run(2);

    EXPECT_NEAR(static_cast<double>(arrivals.size()), 40, 2) << "20 a second, both writers together";
    for (const Arrival& arrival : arrivals) {
        // The batch leaves on the room's point: phase + k x cycle (20 Hz is one a cycle).
        const double sincePoint = std::fmod(arrival.at - schedule->phaseSeconds, schedule->cycleSeconds);
        EXPECT_LT(std::min(sincePoint, schedule->cycleSeconds - sincePoint), step + 1e-9) << arrival.at;
        EXPECT_EQ(arrival.a, 1u) << arrival.at;
        EXPECT_EQ(arrival.b, 1u) << arrival.at;
    }
}

}  // namespace
}  // namespace nettest
