// The menu's small services in a whole client: the rating prompt over menu starts, the
// new-game banner from a document and picture served on 127.0.0.1, the no-internet alert.
#include <httplib.h>

#include <stb/stb_image_write.h>

#include <thread>

#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRoot.h"
#include "game/match/MultiplayerController.h"
#include "game/services/LinkOpener.h"
#include "game/services/NetworkManager.h"
#include "game/ui/MainMenuScreen.h"
#include "game/ui/NewGameBanner.h"
#include "tests/game/ui/ScreensFixture.h"

namespace {

// Adds a way to come back to the menu within one running client. RestartMenu loads the scene again
// and steps three frames for it to come up; the client's store and services live on, which is what
// these tests rely on.
struct MenuServicesTest : ScreensFixture {
    void RestartMenu(int i) {
        h.As(i, [] { engine::App::Get().scenes().LoadScene("MainMenu"); });
        h.Step(3);
    }
};

TEST_F(MenuServicesTest, RatingPromptOnTheFifthAndTenthMenuStartUntilNever) {
    const int i = AddClient();
    std::vector<int> shownAt;
    for (int start = 1; start <= 11; ++start) {
        // AddClient has already made the first menu start, so the scene is loaded again only from
        // the second on.
        if (start > 1) RestartMenu(i);
        if (Shown(i, "rate_window")) shownAt.push_back(start);
    }
    EXPECT_EQ(shownAt, (std::vector<int>{5, 10}));
    // The prompt at 10 was left unanswered, so it keeps its rhythm and is due again at 15, the
    // last start of this loop.
    for (int start = 12; start <= 15; ++start) RestartMenu(i);
    ASSERT_TRUE(Shown(i, "rate_window"));
    ASSERT_TRUE(Tap(i, "rate_never"));
    EXPECT_FALSE(Shown(i, "rate_window"));
    // Goes past 20, the next start at which the prompt would have been due.
    for (int start = 16; start <= 21; ++start) {
        RestartMenu(i);
        EXPECT_FALSE(Shown(i, "rate_window")) << start;
    }
}

// A PNG of w×h in one colour, as a web server would send it.
std::string Png(int w, int h) {
    // Four bytes a pixel, all 200, alpha included. The cast makes the product a size_t before it
    // can overflow an int.
    std::vector<unsigned char> pixels(size_t(w) * h * 4, 200);
    std::string out;
    // stb hands over the encoded bytes through the callback, and its context pointer is the output
    // string. The lambda captures nothing, as it must turn into a plain function pointer.
    stbi_write_png_to_func([](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
                           &out, w, h, 4, pixels.data(), w * 4);
    return out;
}

TEST_F(MenuServicesTest, BannerShowsItsDownloadedPictureUntilTriedOrHidden) {
    httplib::Server http;
    // The port has to be known first, because the document below contains the picture's full
    // address.
    const int port = http.bind_to_any_port("127.0.0.1");
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    // Atomic because the server's threads count while the test's thread reads.
    std::atomic<int> pictureHits{0};
    http.Get("/config.json", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"isAdsActive": false, "JsonNewGameBannerConfig": {"Id": "com.example.new", "IsActive": true,
                        "Image": ")" + base + R"(/banner.png", "AndroidUrl": "https://example.org/new", "gameTitle": "New game"}})",
                        "application/json");
    });
    http.Get("/banner.png", [&](const httplib::Request&, httplib::Response& res) {
        ++pictureHits;
        res.set_content(Png(64, 32), "image/png");
    });
    // Listening blocks, so it gets its own thread; the routes are all set before it starts.
    std::thread worker([&] { http.listen_after_bind(); });
    while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    ClientOptions options;
    options.services = base;
    const int i = AddClient(options);
    auto pictureShown = [&] {
        bool shown = false;
        h.As(i, [&] {
            auto* image = engine::UIRoot::Get().Find<engine::Image>("new_game_picture");
            const auto* picture = engine::UIRoot::Get().pictures().Find(NewGameBanner::kPictureId);
            // Shown means visible, set to the banner's picture id, and holding a picture of
            // exactly the 64×32 that the server sends.
            shown = image && image->IsVisibleInHierarchy() && image->picture == NewGameBanner::kPictureId && picture &&
                    picture->width == 64 && picture->height == 32;
        });
        return shown;
    };
    ASSERT_TRUE(h.StepUntil([&] {
        // The download runs on real time and not on the game's clock. Up to 2000 polls of 2 ms
        // give it at least four seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return pictureShown();
    }, 2000));

    RestartMenu(i);  // after a match: the cached document and picture, no new download
    EXPECT_TRUE(pictureShown());
    EXPECT_EQ(pictureHits, 1);

    std::vector<std::string> opened;
    // Takes the place of the real opener, so addresses are only collected. The comma expression
    // stores the address and then returns true, as if it had been opened.
    h.As(i, [&] { LinkOpener::Get().open = [&](const std::string& url) { return opened.push_back(url), true; }; });
    ASSERT_TRUE(Tap(i, "new_game_try"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/new"});
    EXPECT_FALSE(Shown(i, "new_game_banner"));
    RestartMenu(i);
    EXPECT_FALSE(Shown(i, "new_game_banner")) << "a tried game is not advertised again";
    // The mark is kept under "HasTried" followed by the game's Id, so a banner for a different Id
    // is not held back by it.
    EXPECT_EQ(h.client(i).app().store().GetInt("HasTriedcom.example.new"), 1);

    // Stopping makes the listening call return; without it the join would wait forever.
    http.stop();
    worker.join();
}

// Of the four entries, Arena is our own and "iPhone only" has an empty Android address. That
// leaves Racer as button 0 and Trap as button 1.
TEST_F(MenuServicesTest, OtherGamesListSkipsOurOwnAndThoseWithoutAStorePage) {
    httplib::Server http;
    const int port = http.bind_to_any_port("127.0.0.1");
    http.Get("/config.json", [&](const httplib::Request&, httplib::Response& res) {
        // The raw string needs its own delimiter: the text contains )" after alert(1, which would
        // end a plain one.
        res.set_content(R"doc({"isAdsActive": true, "Apps": [
            {"Name": "Arena", "Id": "com.arena.shooter", "UrlAndroid": "https://example.org/arena"},
            {"Name": "iPhone only", "Id": "com.example.ios", "UrlAndroid": "", "UrlIOS": "https://example.org/ios"},
            {"Name": "Racer", "Id": "com.example.racer", "UrlAndroid": "https://example.org/racer"},
            {"Name": "Trap", "Id": "com.example.trap", "UrlAndroid": "javascript:alert(1)"}]})doc",
                        "application/json");
    });
    std::thread worker([&] { http.listen_after_bind(); });
    while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ClientOptions options;
    options.services = "http://127.0.0.1:" + std::to_string(port);
    const int i = AddClient(options);
    ASSERT_TRUE(h.StepUntil([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return Shown(i, "other_games");
    }, 2000));
    std::vector<std::string> opened;
    h.As(i, [&] { LinkOpener::Get().open = [&](const std::string& url) { return opened.push_back(url), true; }; });
    EXPECT_EQ(Find<engine::Button>(i, "other_game_0")->text(), "Racer");
    ASSERT_TRUE(Tap(i, "other_game_0"));
    // The entry gets a button and the tap goes through; the refusal shows in the list below, which
    // still holds only Racer's address.
    ASSERT_TRUE(Tap(i, "other_game_1"));  // the document's javascript: address is refused
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/racer"});
    EXPECT_EQ(Find<engine::Button>(i, "other_game_2"), nullptr);

    ASSERT_TRUE(Tap(i, "other_games_close"));
    RestartMenu(i);
    EXPECT_FALSE(Shown(i, "other_games")) << "closed for the rest of the run";
    http.stop();
    worker.join();
}

// The event is raised by hand with a chosen cause, so no real connection has to break. Only the
// cause differs between the two halves.
TEST_F(MenuServicesTest, LostConnectionBringsTheAlertAndTheMainMenuLeavingDoesNot) {
    const int i = AddClient();
    ASSERT_TRUE(OpenRoomList(i));
    net::DisconnectInfo leaving;
    leaving.cause = net::DisconnectCause::ClientRequest;
    h.As(i, [&] { MultiplayerController::Disconnected->Invoke(leaving); });
    h.Step();
    EXPECT_FALSE(Shown(i, "no_internet_alert"));

    net::DisconnectInfo lost;
    lost.cause = net::DisconnectCause::Lost;
    h.As(i, [&] { MultiplayerController::Disconnected->Invoke(lost); });
    h.Step();
    EXPECT_TRUE(Shown(i, "no_internet_alert"));
    // A lost connection also takes the player from the room list back to the main menu, where the
    // alert is shown.
    EXPECT_EQ(Screens(i).currentScreen, Screens(i).mainMenuScreen);
    ASSERT_TRUE(Tap(i, "no_internet_ok"));
    EXPECT_FALSE(Shown(i, "no_internet_alert"));
}

}  // namespace
