// Billboards in a map: the first shot opens the page once, healing does nothing.
#include "engine/core/World.h"
#include "game/combat/AdsCanvas.h"
#include "game/services/LinkOpener.h"
#include "tests/game/services/ServicesFixture.h"

using namespace game;

namespace {

struct AdsCanvasTest : ServicesFixture {};

TEST_F(AdsCanvasTest, ABillboardShotTwiceOpensItsPageOnce) {
    std::vector<std::string> opened;
    LinkOpener::Get().open = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    PlaceAdsCanvases(app.world(), "Proto01");
    Step();
    auto* canvas = app.world().FindObjectOfType<AdsCanvas>();
    ASSERT_NE(canvas, nullptr);
    engine::GameObject* board = app.world().Find("Board");
    ASSERT_NE(board, nullptr);
    // A shot finds the receiver from the collider it hit, as bullets do.
    IDamageReceiver* receiver = board->GetComponentInParent<IDamageReceiver>();
    ASSERT_EQ(receiver, canvas);
    receiver->Heal(50);
    EXPECT_TRUE(opened.empty());
    receiver->Damage(10, 7);
    receiver->Damage(10, 7);
    EXPECT_EQ(opened, std::vector<std::string>{"https://arena.example.org/community"});
    EXPECT_TRUE(canvas->hasOpened);
    EXPECT_FALSE(canvas->gameObject().activeSelf());

    PlaceAdsCanvases(app.world(), "Bank");  // a map without billboards gets none
    Step();
    EXPECT_EQ(app.world().Find("AdsCanvas_1"), nullptr);
}

TEST_F(AdsCanvasTest, ABillboardWithADangerousAddressOpensNothing) {
    int opened = 0;
    LinkOpener::Get().open = [&](const std::string&) { return ++opened, true; };
    auto* canvas = app.world().Create("AdsCanvas")->AddComponent<AdsCanvas>();
    canvas->url = "file:///etc/passwd";
    canvas->Damage(5, 1);
    EXPECT_EQ(opened, 0);
}

}  // namespace
