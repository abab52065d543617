// Analytics and the leaderboard against the game's own services server on 127.0.0.1.
#include <map>

#include "engine/core/DebugLog.h"
#include "engine/core/World.h"
#include "engine/store/SettingsStore.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/GPSController.h"
#include "game/services/ServicesAddress.h"
#include "net/web/AnalyticsStore.h"
#include "net/web/LeaderboardStore.h"
#include "net/web/ServicesServer.h"
#include "tests/game/services/ServicesFixture.h"

using namespace game;

namespace {

// Starts a real server inside the test process and points the game at it, so requests go over HTTP
// and the server's stores can be read directly afterwards.
struct OnlineServicesTest : ServicesFixture {
    net::web::ServicesServer server{net::web::ServicesServerConfig{}};
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.Start(&error)) << error;
        // The address is read after Start, once the server is up. The added slash checks that an
        // address ending in one works as well.
        ASSERT_TRUE(ServicesAddress::Set(server.baseUrl() + "/"));
    }
};

TEST_F(OnlineServicesTest, TheThreeEventsArriveWithTheirExactNamesAndKeys) {
    AnalyticsManager::LogBuyGood("Pistol");
    AnalyticsManager::LogCurrencyCount(15);
    AnalyticsManager::LogCurrentGameMode("TeamFight");
    // Poll returns how many events are still on their way, so zero means that the server can be
    // inspected.
    ASSERT_TRUE(StepUntil([] { return AnalyticsManager::Poll() == 0; }));
    EXPECT_EQ(AnalyticsManager::recent().size(), 3u);

    // Each goes on its own request, so they may land in any order.
    std::map<std::string, std::string> arrived;
    for (const auto& e : server.analytics().Latest(10)) arrived[e.event] = e.paramsJson;
    // The parameters are compared as exact text, spacing included. GameMode carries its value
    // under the key Currency too, and the number 15 stays unquoted.
    const std::map<std::string, std::string> expected = {{"BuyGood", R"({"goodId":"Pistol"})"},
                                                         {"Currency", R"({"Currency":15})"},
                                                         {"GameMode", R"({"Currency":"TeamFight"})"}};
    EXPECT_EQ(arrived, expected);
}

TEST_F(OnlineServicesTest, SignInRegistersThePlayerAndLevelsRiseOnTheBoard) {
    auto* gps = app.world().Create("GPS")->AddComponent<GPSController>();
    std::vector<bool> authenticated;
    // Subscribed before signing in, so no result is missed. The list shows how often the event
    // fired as well as its value.
    GPSController::Authenticated->Subscribe([&](bool ok) { authenticated.push_back(ok); });

    GPSController::PostScoreToLeaderboard(9);  // not signed in yet: nothing happens
    EXPECT_EQ(gps->pending(), 0u);

    GPSController::CallAuthenticate("Ann", 3);
    ASSERT_TRUE(StepUntil([] { return GPSController::IsAuthenticated(); }));
    EXPECT_EQ(authenticated, std::vector<bool>{true});
    const std::string id = app.store().GetString(GPSController::kPlayerIdKey);
    // The id is made during sign-in and kept in the settings store as 32 characters.
    EXPECT_EQ(id.size(), 32u);

    GPSController::PostScoreToLeaderboard(7);
    // Pending falls to zero once the answer is handled, whether accepted or refused, so the status
    // has to be checked separately.
    ASSERT_TRUE(StepUntil([&] { return gps->pending() == 0; }));
    EXPECT_EQ(gps->lastStatus(), "ok");
    EXPECT_TRUE(app.log().Contains("PostScoreToLeaderboard STATUS ok"));

    std::vector<LeaderboardEntry> shown;
    GPSController::LeaderboardLoaded->Subscribe(
        [&](const std::vector<LeaderboardEntry>& rows, const std::string&) { shown = rows; });
    GPSController::ShowLeaderboard();
    ASSERT_TRUE(StepUntil([&] { return !shown.empty(); }));
    // Ann signed in with 3 and then posted 7. One row with 7 shows that the score was raised in
    // place and no second entry was added.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, "Ann");
    EXPECT_EQ(shown[0].score, 7);
    EXPECT_EQ(gps->PlayerId(), id) << "the id is made once and kept";

    // A level outside the table is refused by the server and reported, not stored.
    GPSController::PostScoreToLeaderboard(5000);
    ASSERT_TRUE(StepUntil([&] { return gps->pending() == 0; }));
    EXPECT_NE(gps->lastStatus(), "ok");
    // The refused 5000 must leave the earlier 7 at the top of the board.
    EXPECT_EQ(server.leaderboard().Top(5)[0].score, 7);
}

TEST_F(OnlineServicesTest, WithoutAnAddressSignInFailsAndNothingIsSent) {
    // An empty address is accepted and switches the services off, unlike the malformed ones at the
    // end, which are refused.
    ASSERT_TRUE(ServicesAddress::Set(""));
    app.world().Create("GPS")->AddComponent<GPSController>();
    std::vector<bool> authenticated;
    GPSController::Authenticated->Subscribe([&](bool ok) { authenticated.push_back(ok); });
    GPSController::CallAuthenticate("Ann", 3);
    // No step is taken before this check, so the failure has to be reported within the call.
    EXPECT_EQ(authenticated, std::vector<bool>{false});
    AnalyticsManager::LogBuyGood("Pistol");
    EXPECT_EQ(AnalyticsManager::Poll(), 0u);
    // The server is still running, so a count of zero shows that nothing was sent, not that nobody
    // was listening.
    EXPECT_EQ(server.analytics().Count(), 0);

    std::string why;
    EXPECT_FALSE(ServicesAddress::Set("http://example.org", &why)) << "plain http only on this machine";
    EXPECT_FALSE(ServicesAddress::Set("file:///tmp/x", &why));
    // A refused address must not replace the current one, which is still the empty one set at the
    // start.
    EXPECT_TRUE(ServicesAddress::Get().baseUrl.empty());
}

}  // namespace
