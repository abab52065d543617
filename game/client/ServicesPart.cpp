// The outside services of the menu, put together: the services address (--services, else the
// stored "ServicesUrl"), the ads object with its house network, the consent window, the
// remote configuration loader, the game service with our leaderboard, and the analytics
// hooks. Script: `ad complete|fail|close`, `consent yes|no`, `leaderboard`. Report: "ads",
// "config", "leaderboard".
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/util/ContentPath.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/character/Characters.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/combat/AdsCanvas.h"
#include "game/economy/DataModel.h"
#include "game/economy/StatisticsManager.h"
#include "game/economy/StorageController.h"
#include "game/match/GameController.h"
#include "game/match/MultiplayerController.h"
#include "game/services/AdMobGDPRWindow.h"
#include "game/services/AdsController.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/GPSController.h"
#include "game/services/HouseAdNetwork.h"
#include "game/services/LinkOpener.h"
#include "game/services/NetworkManager.h"
#include "game/services/ServicesAddress.h"
#include "game/services/VideoAdsController.h"
#include "game/ui/AdsWidget.h"
#include "game/ui/GooglePlayServicesMenuWidget.h"
#include "game/ui/MenuWidgets.h"
#include "game/ui/NewGameBanner.h"
#include "game/ui/NoInternetAlert.h"
#include "game/ui/MainMenuScreen.h"
#include "game/ui/ReviewGameWidget.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/SystemBrowser.h"

namespace game {

namespace {

using Command = HeadlessScript::Command;

HouseAdNetwork* House() {
    AdsController* ads = AdsController::instance.get();
    VideoAdsController* video = ads ? ads->videoAdsController() : nullptr;
    return video ? video->houseNetwork() : nullptr;
}

// Puts the labels (or button captions) with these ids under the language in use.
void Localize(engine::GameObject& owner, engine::UIElement& root,
              std::initializer_list<std::pair<const char*, const char*>> idsAndKeys) {
    for (const auto& [id, key] : idsAndKeys) {
        engine::UIElement* e = root.Find(id);
        if (auto* button = dynamic_cast<engine::Button*>(e)) MenuWidgets::Localize(owner, button->label(), key);
        else if (auto* label = dynamic_cast<engine::Label*>(e)) MenuWidgets::Localize(owner, *label, key);
    }
}

// This game's own identifier (content/services/app.json): its banner is never advertised.
std::string ApplicationId() {
    std::ifstream in(engine::ContentPath("services/app.json"));
    std::stringstream text;
    text << in.rdbuf();
    const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_object())
        if (auto it = doc.find("applicationId"); it != doc.end() && it->is_string()) return it->get<std::string>();
    return {};
}

// The objects of one menu scene; the long-lived ones keep their first copy.
void BuildMenuServices(engine::App& app) {
    engine::World& world = app.world();
    auto* ads = world.Create("AdsController")->AddComponent<AdsController>();
    ads->developmentBuild = StorageController::IsDevelopmentBuild();
    if (VideoAdsController* video = ads->videoAdsController()) video->iosBuild = *DataModel::isIOS;
    auto* gps = world.Create("GPSController")->AddComponent<GPSController>();

    auto* consent = world.Create("AdMobGDPRWindow")->AddComponent<AdMobGDPRWindow>();
    if (DataModel* dm = DataModel::instance.get()) consent->myGamePrivacyUrl = dm->privacyPolicyUrl;
    // The services build their windows below the menus; the menus' texts reach them here.
    Localize(consent->gameObject(), *consent->window,
             {{"consent_title", "consent_title"}, {"consent_text", "consent_text"}, {"consent_yes", "yes"},
              {"consent_no", "no"}, {"consent_partner_privacy", "consent_partner_privacy"},
              {"consent_game_privacy", "consent_game_privacy"}});
    // The ads object of the first menu stays for the run; later copies go at once.
    if (HouseAdNetwork* house = House(); house && house->panel() && AdsController::instance.get() == ads)
        Localize(ads->gameObject(), *house->panel(), {{"house_ad_title", "menu_title"}, {"house_ad_text", "house_ad_text"}});

    // The menu's widgets listen for the document before the loader raises it.
    world.Create("ReviewGameWidget")->AddComponent<ReviewGameWidget>();
    world.Create("NewGameBanner")->AddComponent<NewGameBanner>()->applicationId = ApplicationId();
    world.Create("AdsWidget")->AddComponent<AdsWidget>()->applicationId = ApplicationId();
    world.Create("NoInternetAlert")->AddComponent<NoInternetAlert>();
    // The game service's buttons belong to the main menu: they go with its screen.
    ScreenManager* screens = ScreenManager::instance.get();
    engine::GameObject* mainMenu = screens && screens->mainMenuScreen ? &screens->mainMenuScreen->gameObject() : nullptr;
    world.Create("GooglePlayServicesMenuWidget", mainMenu)->AddComponent<GooglePlayServicesMenuWidget>();
    world.Create("NetworkManager")->AddComponent<NetworkManager>()->configsUrl = ServicesAddress::Get().ConfigUrl();

    // Our game service signs in by itself once per run when there is a leaderboard to use,
    // once the menu has set up the player's name.
    if (!gps->isDestroyed() && !ServicesAddress::Get().LeaderboardUrl().empty())
        gps->Invoke([] {
            if (!GPSController::IsAuthenticated())
                GPSController::CallAuthenticate(StorageController::PlayerName(), StatisticsManager::PlayerLevel());
        }, 0.1);
}

nlohmann::ordered_json Leaderboard() {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    if (GPSController* gps = GPSController::instance.get())
        for (const LeaderboardEntry& e : gps->shownRows())
            rows.push_back({{"rank", e.rank}, {"name", e.name}, {"score", e.score}});
    return rows;
}

}  // namespace

void InstallServicesPart(GameClient& client) {
    engine::App& app = client.app();
    const std::string stored = app.store().GetString(ServicesAddress::kSettingsKey);
    const ClientOptions& o = client.options();
    const std::string address = !o.services.empty() ? o.services : !stored.empty() ? stored : o.embeddedServices;
    std::string why;
    if (!ServicesAddress::Set(address, &why)) {
        client.errors().push_back("services address " + address + " refused: " + why);
        app.log().Error("services address " + address + " refused: " + why);
    }
    LinkOpener::Get().open = [](const std::string& url) { return SystemBrowser::OpenURL(url); };

    *StatisticsManager::LevelRaised += [](int level) { GPSController::PostScoreToLeaderboard(level); };
    *GameController::OurPlayerCreated += [](const PlayerRef&) {
        AnalyticsManager::LogCurrentGameMode(ToString(*CurrentGameMode));
    };
    *GameController::MatchFinished += [] {
        if (AdsController* ads = AdsController::instance.get()) ads->ShowAds(0);
    };

    // The menu is up already (the client loads it first); later menu loads build their own.
    if (app.scenes().activeScene() == "MainMenu") BuildMenuServices(app);
    app.scenes().SceneLoaded += [&app](const std::string& scene) {
        if (scene == "MainMenu") BuildMenuServices(app);
        else PlaceAdsCanvases(app.world(), scene);
    };
    client.AddFrameHook([] { AnalyticsManager::Poll(); });

    HeadlessScript& script = client.script();
    script.Register("ad", [](const Command& c, std::string& error) {
        if (c.args.size() != 1 || (c.args[0] != "complete" && c.args[0] != "fail" && c.args[0] != "close")) {
            error = "ad takes complete, fail or close";
            return true;
        }
        HouseAdNetwork* house = House();
        if (!house || !house->showing()) return false;  // waits for the video to show
        if (c.args[0] == "complete") house->Complete();
        else if (c.args[0] == "fail") house->Fail();
        else house->Close();
        return true;
    }, "ad complete|fail|close");
    script.Register("consent", [](const Command& c, std::string& error) {
        if (c.args.size() != 1 || (c.args[0] != "yes" && c.args[0] != "no")) {
            error = "consent takes yes or no";
            return true;
        }
        AdMobGDPRWindow* window = engine::App::Get().world().FindObjectOfType<AdMobGDPRWindow>();
        if (!window) return false;
        if (c.args[0] == "yes") window->OnYesBtn();
        else window->OnNoBtn();
        return true;
    }, "consent yes|no");

    script.Register("leaderboard", [](const Command&, std::string&) {
        GPSController::ShowLeaderboard();
        return true;
    }, "leaderboard");

    client.AddReportSection([](nlohmann::ordered_json& report) {
        nlohmann::ordered_json ads;
        ads["lastShown"] = AdsController::times->lastAdsShownTime;
        ads["shownCount"] = AdsController::times->shownCount;
        ads["consent"] = AdMobGDPRWindow::StoredConsent();
        if (HouseAdNetwork* house = House()) ads["showing"] = house->showingUnit();
        report["ads"] = ads;

        nlohmann::ordered_json config;
        if (NetworkManager::CashedAppsData->has_value()) {
            const AppsData& doc = **NetworkManager::CashedAppsData;
            config["loaded"] = true;
            config["isAdsActive"] = doc.isAdsActive;
            config["apps"] = doc.Apps.size();
            config["banner"] = doc.JsonNewGameBannerConfig.has_value();
        } else {
            config["loaded"] = false;
            if (!NetworkManager::lastError->empty()) config["error"] = *NetworkManager::lastError;
        }
        report["config"] = config;
        report["leaderboard"] = Leaderboard();
    });
}

}  // namespace game
