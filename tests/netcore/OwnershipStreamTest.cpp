/*
 * Covers who controls a view and how its stream samples are passed on. Ownership moves by request
 * and transfer, returns when a holder leaves, and decides whose samples the service accepts.
 * Accepted samples are held until the room's next flush and then sent together, one batch per
 * receiver. The fixture gives b a car with two views, and the tests compare one-byte markers or
 * count datagrams to see what got through.
 */
#include <cmath>

#include "netcore/ServiceFixture.h"

namespace net::test {
namespace {

// Three players; `a` is the master (1), b is 2, c is 3. b owns a car (2001, 2002).
class Ownership : public ServiceFixture {
protected:
    void SetUp() override {
        StartRoom("r", {&a, &b, &c});
        Spawn car;
        car.templateName = "Car";
        car.viewIds = {2001, 2002};
        b.Send(car);
        // Settled before the clearing below, so the car's own messages do not turn up later in a
        // test's counts.
        Settle();
        for (TestClient* x : {&a, &b, &c}) x->Clear();
    }
    // Sends only, without settling, so a test can put several samples in flight together. The
    // marker goes into both payload bytes so that Samples can tell them apart.
    void Stream(TestClient& from, int32_t viewId, uint16_t seq, uint8_t marker) {
        from.Send(StreamSample{viewId, seq, {marker, marker}}, Channel::Unreliable);
    }
    // Markers of the samples `to` received for `viewId`.
    static std::vector<int> Samples(const TestClient& to, int32_t viewId) {
        std::vector<int> out;
        for (const StreamItem& s : to.All<StreamItem>()) {
            if (s.viewId == viewId) out.push_back(s.payload.at(0));
        }
        return out;
    }
    TestClient& a = AddClient("a");
    TestClient& b = AddClient("b");
    TestClient& c = AddClient("c");
};

TEST_F(Ownership, RequestGoesToTheOwnerWhoTransfers) {
    // Asks for the car's second view. A transfer moves the whole object, so the OwnerChanged below
    // lists 2001 as well.
    c.Send(RequestOwnership{2002});
    Settle();
    ASSERT_NE(b.Last<OwnershipRequested>(), nullptr);
    EXPECT_EQ(b.Last<OwnershipRequested>()->requester, 3);
    EXPECT_EQ(b.Last<OwnershipRequested>()->viewId, 2002);
    // Only the owner is asked; the master hears nothing of the request.
    EXPECT_EQ(a.Count<OwnershipRequested>(), 0u);

    b.Send(TransferOwnership{2002, 3});
    Settle();
    // All three are told, the old owner who sent the transfer included.
    for (TestClient* x : {&a, &b, &c}) {
        ASSERT_NE(x->Last<OwnerChanged>(), nullptr);
        EXPECT_EQ(x->Last<OwnerChanged>()->owner, 3);
        EXPECT_EQ(x->Last<OwnerChanged>()->sender, 2);
        EXPECT_EQ(x->Last<OwnerChanged>()->viewIds, (std::vector<int32_t>{2001, 2002}));
    }
    TestClient& late = AddClient("late");
    Join(late, "r");
    ASSERT_NE(late.Last<Spawned>(), nullptr);
    EXPECT_EQ(late.Last<Spawned>()->owner, 3);
    // The creator stays 2 after the transfer, and that is who gets the car back if its holder
    // leaves.
    EXPECT_EQ(late.Last<Spawned>()->creator, 2);
}

TEST_F(Ownership, OnlyTheOwnerOrTheMasterForRoomViewsTransfers) {
    struct Case {
        const char* name;
        TestClient* sender;
        TransferOwnership request;
        ErrorCode expected;  // None: accepted
    };
    // The cases run in order in one room. The refusals leave the car with b, and the last case
    // needs the one before it, which hands view 7 to b. Actor 0 means the room, which is accepted
    // for the scene view but not for b's car.
    const std::vector<Case> cases = {
        {"not the owner", &c, {2001, 3}, ErrorCode::NotAllowed},
        {"master, but a player's object", &a, {2001, 1}, ErrorCode::NotAllowed},
        {"to nobody present", &b, {2001, 7}, ErrorCode::NoSuchPlayer},
        {"to the room, not a room object", &b, {2001, 0}, ErrorCode::NoSuchPlayer},
        {"unknown view", &b, {2500, 1}, ErrorCode::NoSuchView},
        {"scene view, not the master", &b, {7, 2}, ErrorCode::NotAllowed},
        {"scene view, the master", &a, {7, 2}, ErrorCode::None},
        {"scene view, its new owner gives it back", &b, {7, 0}, ErrorCode::None},
    };
    for (const Case& k : cases) {
        // Emptied for each case, so the counts and the last failure belong to this case alone.
        for (TestClient* x : {&a, &b, &c}) x->Clear();
        k.sender->Send(k.request);
        Settle();
        if (k.expected == ErrorCode::None) {
            EXPECT_EQ(c.Count<OwnerChanged>(), 1u) << k.name;
        } else {
            ASSERT_NE(k.sender->Last<OperationFailed>(), nullptr) << k.name;
            EXPECT_EQ(k.sender->Last<OperationFailed>()->code, k.expected) << k.name;
            EXPECT_EQ(c.Count<OwnerChanged>(), 0u) << k.name;
        }
    }
}

TEST_F(Ownership, LateJoinerSeesWhoHoldsASceneView) {
    a.Send(TransferOwnership{12, 3});
    Settle();
    TestClient& late = AddClient("late");
    Join(late, "r");
    // A scene view has no Spawned message to carry its owner, so the joiner learns of it through
    // OwnerChanged.
    ASSERT_NE(late.Last<OwnerChanged>(), nullptr);
    EXPECT_EQ(late.Last<OwnerChanged>()->viewIds, (std::vector<int32_t>{12}));
    EXPECT_EQ(late.Last<OwnerChanged>()->owner, 3);
}

TEST_F(Ownership, WhatALeaverHeldGoesBackToItsCreator) {
    b.Send(TransferOwnership{2001, 3});
    a.Send(TransferOwnership{7, 3});
    Settle();
    a.Clear();
    c.Disconnect();
    Settle();
    const auto changes = a.All<OwnerChanged>();
    // The car goes to its creator b as one change covering both views, and scene view 7 goes back
    // to the room as another.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].viewIds, (std::vector<int32_t>{2001, 2002}));
    EXPECT_EQ(changes[0].owner, 2);
    EXPECT_EQ(changes[1].viewIds, (std::vector<int32_t>{7}));
    EXPECT_EQ(changes[1].owner, 0);
}

TEST_F(Ownership, StreamIsTakenOnlyFromTheOwnerAndOnlyNewer) {
    Stream(b, 2001, 1, 10);
    // This refused sample must not move the stored sequence on: if it did, b's next one, also
    // numbered 2, would no longer count as newer.
    Stream(c, 2001, 2, 66);  // not the owner
    Stream(b, 2001, 2, 11);
    Stream(b, 2001, 2, 67);  // same sequence again
    Stream(b, 2001, 1, 68);  // older
    Stream(b, 2001, 3, 12);
    Settle();
    EXPECT_EQ(Samples(a, 2001), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(Samples(c, 2001), (std::vector<int>{10, 11, 12}));
    EXPECT_TRUE(Samples(b, 2001).empty());  // not echoed
    EXPECT_TRUE(LogContains("sender is not the owner"));

    // After a transfer the new owner streams, from any sequence, and the old one is ignored.
    b.Send(TransferOwnership{2001, 3});
    // The transfer has to be handled first, or the samples below could be judged against the old
    // owner.
    Settle();
    a.Clear();
    Stream(b, 2001, 4, 69);
    // Sequence 1 is below the 3 last taken from b, so it passes only because the transfer starts
    // the count afresh.
    Stream(c, 2001, 1, 20);
    Settle();
    EXPECT_EQ(Samples(a, 2001), (std::vector<int>{20}));
    EXPECT_EQ(Samples(b, 2001), (std::vector<int>{20}));
}

TEST_F(Ownership, SequenceWrapsAround) {
    // Sequences compare in 16-bit arithmetic: 0 - 65535 wraps to 1, so 0 is one step newer, while
    // 65534 lies two steps behind 0 and is dropped.
    Stream(b, 2001, 65535, 1);
    Stream(b, 2001, 0, 2);
    Stream(b, 2001, 65534, 3);
    Settle();
    EXPECT_EQ(Samples(a, 2001), (std::vector<int>{1, 2}));
}

TEST_F(Ownership, MasterStreamsTheRoomsViews) {
    // View 5 has had no transfer, so the room holds it and the master streams it. b's higher
    // sequence does not help it.
    Stream(a, 5, 1, 1);
    Stream(b, 5, 2, 2);
    Settle();
    EXPECT_EQ(Samples(c, 5), (std::vector<int>{1}));
}

TEST_F(Ownership, SamplesOfOneFlushShareADatagram) {
    Spawn own;
    own.templateName = "Player";
    own.viewIds = {3001};
    c.Send(own);
    Settle();
    Step(0.005);  // a flush now, so the next one is 5 ms away
    a.Clear();
    a.streamDatagrams.clear();
    // Two samples now and one a millisecond later, from two senders. After 2 ms nothing has gone
    // out; the next 3 ms reach the flush.
    b.Send(StreamSample{2001, 1, Bytes(20, 1)}, Channel::Unreliable);
    b.Send(StreamSample{2002, 1, Bytes(20, 2)}, Channel::Unreliable);
    Step(0.001);
    c.Send(StreamSample{3001, 1, Bytes(20, 3)}, Channel::Unreliable);
    Step(0.001);
    EXPECT_EQ(a.Count<StreamItem>(), 0u);  // held for the batch
    Step(0.003);
    ASSERT_EQ(a.streamDatagrams.size(), 1u);
    EXPECT_EQ(a.Count<StreamItem>(), 3u);
    // 1 kind byte, then per sample a 2-byte view id and a 1-byte length.
    EXPECT_EQ(a.streamDatagrams[0].size(), 1u + 3 * (3u + 20u));
}

TEST_F(Ownership, RoomsAnnounceTheirOwnSendPointsOnTheFlushGrid) {
    TestClient& d = AddClient("d");
    Join(d, "r");
    TestClient& e = AddClient("e");
    Create(e, "second");
    ASSERT_NE(d.Last<StreamSchedule>(), nullptr);
    ASSERT_NE(e.Last<StreamSchedule>(), nullptr);
    const StreamSchedule first = *d.Last<StreamSchedule>();
    EXPECT_EQ(first.flushSeconds, config.streamFlushSeconds);
    EXPECT_EQ(first.cycleSeconds, config.streamCycleSeconds);
    // The first room flushes at the start of each cycle and the second one flush later, so their
    // batches go out at different moments.
    EXPECT_EQ(first.phaseSeconds, 0.0);
    EXPECT_EQ(e.Last<StreamSchedule>()->phaseSeconds, config.streamFlushSeconds) << "the next room, the next slot";

    // Roommates who send half a flush before the room's point share one batch per receiver.
    Spawn own;
    own.templateName = "Player";
    own.viewIds = {3001};
    c.Send(own);
    Settle();
    // The second cycle boundary from now, more than a whole cycle away, so the wait below cannot
    // start too late. With a cycle of 0.05 and the time at 0.12, floor gives 2 and the point is
    // 0.20. The room's phase is 0, so none is added.
    const double point = (std::floor(network.Now() / first.cycleSeconds) + 2) * first.cycleSeconds;
    while (network.Now() < point - first.flushSeconds / 2) Step(0.0005);
    a.Clear();
    // Cleared after the wait, so only datagrams from this last half flush are counted.
    a.streamDatagrams.clear();
    b.Send(StreamSample{2001, 7, Bytes(20, 1)}, Channel::Unreliable);
    c.Send(StreamSample{3001, 7, Bytes(20, 3)}, Channel::Unreliable);
    while (network.Now() < point + 0.001) Step(0.0005);
    EXPECT_EQ(a.streamDatagrams.size(), 1u);
    EXPECT_EQ(a.Count<StreamItem>(), 2u);
}

}  // namespace
}  // namespace net::test
