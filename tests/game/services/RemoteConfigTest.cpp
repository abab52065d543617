// The remote configuration document, fetched from a local HTTP server in the test.
#include <atomic>

#include "engine/core/DebugLog.h"
#include "engine/core/World.h"
#include "engine/web/WebRequest.h"
#include "game/services/LinkOpener.h"
#include "game/services/NetworkManager.h"
#include "tests/game/services/ServicesFixture.h"

using namespace game;

namespace {

// One app has an ordinary web link and two have javascript: and file: links. All three are loaded;
// the links are judged only when one is opened.
const char* kFullDocument = R"doc({
  "isAdsActive": true,
  "Apps": [
    {"Name": "Racer", "Icon": "https://example.org/racer.png", "UrlAndroid": "https://example.org/racer",
     "UrlIOS": "", "Id": "com.example.racer", "v_and": 3, "AdsPeriod": 60, "UadsAdmob_K": 0.5},
    {"Name": "Broken", "UrlAndroid": "javascript:alert(1)", "Id": "com.example.broken"},
    {"Name": "Local", "UrlAndroid": "file:///etc/passwd", "Id": "com.example.local"}
  ],
  "JsonNewGameBannerConfig": {"Id": "com.example.new", "IsActive": true, "Image": "https://example.org/b.png",
                              "AndroidUrl": "https://example.org/new", "gameTitle": "New game"}
})doc";

struct RemoteConfigTest : ServicesFixture {
    LocalHttp server;
    // Atomic because the HTTP handlers run on the server's threads while the test reads the count.
    std::atomic<int> hits{0};
    int loaded = 0;

    void SetUp() override {
        auto serve = [this](std::string body) {
            // The handler keeps its own copy of the body, since it runs long after SetUp has
            // returned.
            return [this, body](const httplib::Request&, httplib::Response& res) {
                ++hits;
                res.set_content(body, "application/json");
            };
        };
        server.http.Get("/full.json", serve(kFullDocument));
        // Wrong types on purpose: a number as Name and a string as IsActive, in a document that is
        // otherwise valid JSON.
        server.http.Get("/partial.json", serve(R"({"isAdsActive": true, "Apps": [{"Name": 5, "Id": "x"}],
                                                   "JsonNewGameBannerConfig": {"IsActive": "yes"}})"));
        server.http.Get("/broken.json", serve(R"({"isAdsActive": tr)"));
        server.http.Get("/empty.json", serve(""));
        // Leading spaces are legal in JSON, so this document could be parsed and only the size
        // limit can refuse it.
        server.http.Get("/huge.json", serve(std::string(NetworkManager::kMaxDocumentBytes + 10, ' ') + "{}"));
        server.http.Get("/slow.json", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            // 800 ms is well over the 0.3 s timeout used with this path, so the client gives up
            // first.
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            res.set_content("{}", "application/json");
        });
        server.Start();
        NetworkManager::ConfigsLoaded->Subscribe([this](const AppsData&) { ++loaded; });
    }

    // A fresh menu start with the loader on `path`; steps until it is done (or 3 s of frames).
    NetworkManager* StartMenu(const std::string& path, double timeoutSeconds = 5) {
        // The cached document and the last error are static and survive this, which is what makes
        // the second menu start differ from the first.
        if (engine::GameObject* old = app.world().Find("NetworkManager")) app.world().Destroy(old);
        Step();
        auto* manager = app.world().Create("NetworkManager")->AddComponent<NetworkManager>();
        // Address and timeout are set after the component is added but before the next step, so
        // they are in place when the loader makes its request.
        manager->configsUrl = server.base() + path;
        manager->timeoutSeconds = timeoutSeconds;
        return manager;
    }
    void Settle(int startHits, int startLoaded) {
        // Ends on a new document or on an error line. An error left from an earlier load would end
        // it at once, so the error has to be cleared before the next load.
        StepUntil([&] { return loaded > startLoaded || !NetworkManager::lastError->empty(); }, 3000);
        (void)startHits;
    }
};

TEST_F(RemoteConfigTest, LoadsOnceAndServesTheCachedDocumentAfterwards) {
    StartMenu("/full.json");
    Step(10);
    EXPECT_EQ(hits, 0) << "the loader waits half a second first";
    Settle(0, 0);
    ASSERT_EQ(loaded, 1);
    // The first star reaches the static holder, the second the optional inside it, which must be
    // filled by now.
    const AppsData& doc = **NetworkManager::CashedAppsData;
    EXPECT_TRUE(doc.isAdsActive);
    ASSERT_EQ(doc.Apps.size(), 3u);
    EXPECT_EQ(doc.Apps[0].Name, "Racer");
    EXPECT_EQ(doc.Apps[0].v_and, 3);
    EXPECT_DOUBLE_EQ(doc.Apps[0].UadsAdmob_K, 0.5);
    ASSERT_TRUE(doc.JsonNewGameBannerConfig.has_value());
    EXPECT_EQ(doc.JsonNewGameBannerConfig->gameTitle, "New game");

    // Back in the menu after a match: the widgets get the document at once, no request.
    StartMenu("/full.json");
    Step();
    // The event fires again for the new widgets while the hit count stays at 1, so the document
    // came from the cache.
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(hits, 1);
}

TEST_F(RemoteConfigTest, MissingOrWrongKeysKeepTheirDefaults) {
    StartMenu("/partial.json");
    Settle(0, 0);
    ASSERT_EQ(loaded, 1);
    const AppsData& doc = **NetworkManager::CashedAppsData;
    EXPECT_TRUE(doc.isAdsActive);
    ASSERT_EQ(doc.Apps.size(), 1u);
    // A field of the wrong type falls back to its default without dropping the entry, whose Id is
    // still read.
    EXPECT_EQ(doc.Apps[0].Name, "");
    EXPECT_EQ(doc.Apps[0].Id, "x");
    ASSERT_TRUE(doc.JsonNewGameBannerConfig.has_value());
    // The text "yes" is not converted to true, so the banner stays inactive.
    EXPECT_FALSE(doc.JsonNewGameBannerConfig->IsActive);
}

TEST_F(RemoteConfigTest, BrokenSlowOversizedOrEmptyGiveAnErrorLineAndNoDocument) {
    struct Case {
        const char* path;
        double timeoutSeconds;
        const char* error;  // part of the error line; "" for an empty answer (no line)
    };
    const Case cases[] = {
        {"/broken.json", 5, "not valid JSON"},
        {"/slow.json", 0.3, "imed out"},
        {"/huge.json", 5, "larger than"},
        {"/missing.json", 5, "HTTP status 404"},
        {"/empty.json", 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The error is static, so without this the previous case's line would satisfy the next
        // one.
        NetworkManager::lastError->clear();
        const int before = hits;
        StartMenu(c.path, c.timeoutSeconds);
        // Tests the first character, which is the terminating zero for the empty string of the
        // last case.
        if (*c.error) {
            Settle(before, 0);
            EXPECT_NE(NetworkManager::lastError->find(c.error), std::string::npos) << *NetworkManager::lastError;
            EXPECT_TRUE(app.log().Contains("error request [" + server.base() + c.path)) << "the line names the address";
        } else {
            // An empty answer gives neither a document nor an error, so Settle has nothing to wait
            // for. The hit is awaited instead, and 50 more frames let the answer be handled.
            StepUntil([&] { return hits > before; });
            Step(50);
        }
        EXPECT_EQ(loaded, 0);
        // The cache must stay empty through the whole loop: once filled, it would answer the next
        // case without any request.
        EXPECT_FALSE(NetworkManager::CashedAppsData->has_value());
    }
}

TEST_F(RemoteConfigTest, AddressesFromTheDocumentAreCheckedBeforeOpening) {
    StartMenu("/full.json");
    Settle(0, 0);
    std::vector<std::string> opened;
    // Replaces the real opener with a recorder, so the test opens nothing and sees which addresses
    // got that far.
    LinkOpener::Get().open = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    const AppsData& doc = **NetworkManager::CashedAppsData;
    EXPECT_TRUE(LinkOpener::Open(doc.Apps[0].UrlAndroid));
    EXPECT_FALSE(LinkOpener::Open(doc.Apps[1].UrlAndroid));  // javascript:
    EXPECT_FALSE(LinkOpener::Open(doc.Apps[2].UrlAndroid));  // file:
    // Only the web link reached the opener, so the other two were refused before it was called.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/racer"});
    EXPECT_TRUE(app.log().Contains("OpenURL refused javascript:alert(1)"));
}

}  // namespace
