#include "ScreensFixture.h"

#include "engine/core/DebugLog.h"
#include "game/economy/DataModel.h"
#include "game/match/RoomProps.h"
#include "game/ui/SystemBrowser.h"

using namespace game;

namespace {

using MainMenu = ScreensFixture;

TEST_F(MainMenu, AQuickMatchButtonConnectsAndJoinsWithoutAnotherTap) {
    const int c = AddClient();
    EXPECT_FALSE(h.client(c).session().client().connected());
    ASSERT_TRUE(Tap(c, "quick_CaptureFlag"));
    EXPECT_TRUE(Shown(c, "loading_text"));
    ASSERT_TRUE(Tap(c, "quick_TeamFight")) << "the button is still there under the overlay";
    ASSERT_TRUE(h.StepUntil([&] { return InRoom(c); }));
    const net::Value& md = Room(c).props.at(RoomProps::kGameMode);
    EXPECT_EQ(*md.AsU8(), uint8_t(GameMode::CaptureFlag)) << "the second tap, while connecting, changed nothing";
    EXPECT_EQ(Room(c).maxPlayers, 18);
    int creations = 0;
    for (const std::string& line : h.client(c).app().log().lines()) creations += line == "CreateRoomWithSelectedParams";
    EXPECT_EQ(creations, 1);
}

TEST_F(MainMenu, LinksGoToTheBrowserOnlyAsHttpAddresses) {
    const int c = AddClient();
    ASSERT_TRUE(Tap(c, "privacy_policy"));
    std::string privacy;
    h.As(c, [&] { privacy = DataModel::instance.get()->privacyPolicyUrl; });
    EXPECT_TRUE(h.client(c).app().log().Contains("OpenURL " + privacy)) << "headless: the address is only logged";

    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"https://arena.example.org/privacy", true},
        {"HTTP://arena.example.org", true},
        {"http://", false},
        {"https:///path", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://a.example/x y", false},
        {"https://a.example/\n--new-window", false},
        {"", false},
    };
    for (const Case& k : cases) EXPECT_EQ(SystemBrowser::IsOpenable(k.url), k.openable) << k.url;
    h.As(c, [] { EXPECT_FALSE(SystemBrowser::OpenURL("file:///etc/passwd")); });
}

}  // namespace
