// Ownership of networked objects: transfer, request, refusal, as every client sees it.
#include <gtest/gtest.h>

#include "NetHarness.h"
#include "Probe.h"

namespace nettest {
namespace {

// Client 1, which is actor 2, spawns a Probe in a room of three, and each client's ownership
// changes are recorded. Arguments and events use actor numbers while view() takes a client index,
// so actor 3 is client 2.
class Ownership : public ::testing::Test {
protected:
    void SetUp() override {
        h.SetUpRoom(3);
        h.As(1, [] { net::NetSession::Get()->Instantiate("Probe", {}, {1, 0, 0, 0}); });
        ASSERT_TRUE(h.StepUntil([&] { return view(0) && view(2); }));
        // Subscribed once all three views exist, so the lists start empty and a test can compare
        // them whole.
        for (int c = 0; c < 3; ++c)
            view(c)->OwnerChanged += [this, c](int32_t from, int32_t to) { changes[c].emplace_back(from, to); };
    }
    net::NetworkView* view(int client) { return h.session(client).FindView(kView); }
    // Needs the view to exist on all three clients, because the result of the lookup is not
    // checked.
    bool OwnerEverywhere(int32_t owner) {
        for (int c = 0; c < 3; ++c)
            if (view(c)->ownerActor() != owner) return false;
        return true;
    }

    static constexpr int32_t kView = 2001;  // client 1 is actor 2
    NetHarness h;
    std::vector<std::pair<int32_t, int32_t>> changes[3];
};

TEST_F(Ownership, TransferIsSeenByEveryClient) {
    view(1)->TransferOwnership(3);
    ASSERT_TRUE(h.StepUntil([&] { return OwnerEverywhere(3); }));
    for (int c = 0; c < 3; ++c) {
        // One entry per client also shows that the client giving the view away does not hear the
        // change twice.
        EXPECT_EQ(changes[c], (std::vector<std::pair<int32_t, int32_t>>{{2, 3}})) << c;
        EXPECT_EQ(view(c)->isMine(), c == 2) << c;
    }
    EXPECT_EQ(view(0)->creatorActor(), 2);  // the creator stays who it was
}

TEST_F(Ownership, RequestIsGrantedByTheOwnerWhenItAllowsIt) {
    // Client 1 is left with its default setting, so the request is granted without any handler of
    // the test.
    view(0)->RequestOwnership();
    ASSERT_TRUE(h.StepUntil([&] { return OwnerEverywhere(1); }));
    EXPECT_TRUE(view(0)->isMine());
    EXPECT_FALSE(view(1)->isMine());
}

TEST_F(Ownership, OwnerThatKeepsItsViewOnlyHearsTheRequest) {
    view(1)->grantOwnershipOnRequest = false;
    std::vector<int32_t> askers;
    view(1)->OwnershipRequested += [&](int32_t actor) { askers.push_back(actor); };
    view(2)->RequestOwnership();
    ASSERT_TRUE(h.StepUntil([&] { return !askers.empty(); }));
    // Gives an unwanted transfer time to arrive before the owner is checked.
    h.Step(3);
    EXPECT_EQ(askers, std::vector<int32_t>{3});
    EXPECT_TRUE(OwnerEverywhere(2));
}

TEST_F(Ownership, OnlyTheOwnerMayGiveItAway) {
    std::vector<net::ErrorCode> refused;
    h.session(2).OperationFailed += [&](net::MsgKind kind, net::ErrorCode code, const std::string&) {
        if (kind == net::MsgKind::TransferOwnership) refused.push_back(code);
    };
    // Client 2 tries to take for itself a view that actor 2 owns. The refusal comes back as
    // NotAllowed, and no client records a change.
    view(2)->TransferOwnership(3);
    ASSERT_TRUE(h.StepUntil([&] { return !refused.empty(); }));
    EXPECT_EQ(refused, std::vector{net::ErrorCode::NotAllowed});
    EXPECT_TRUE(OwnerEverywhere(2));
    for (auto& c : changes) EXPECT_TRUE(c.empty());
}

}  // namespace
}  // namespace nettest
