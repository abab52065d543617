/*
 * Shows a banner for another game in the main menu, driven by the downloaded configuration. Awake
 * builds the hidden window and subscribes to ConfigsLoaded; OnConfig then decides whether to show
 * it, fills in title and link, and fetches the picture or reuses the cached one. Either button
 * records the game as answered in the settings store, which Tried reads back when the next
 * configuration is judged.
 */
#include "game/ui/NewGameBanner.h"

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIView.h"
#include "game/economy/DataModel.h"
#include "game/services/LinkOpener.h"
#include "game/services/MenuPromptRules.h"
#include "game/services/NetworkManager.h"
#include "game/services/PictureDecoder.h"
#include "game/ui/MenuWidgets.h"

namespace game {

using engine::UILayout;

namespace {
// Passed to ShouldShowBanner as a plain function, so it has no component to ask and goes through
// App::Get(). A key that was never stored reads as 0, meaning not tried.
bool Tried(const std::string& key) { return engine::App::Get().store().GetInt(key, 0) == 1; }
}  // namespace

void NewGameBanner::Awake() {
    engine::Panel& root = gameObject().AddComponent<engine::UIView>("NewGameBanner")->panel();
    window = MenuWidgets::AddWindow(root, "new_game_banner", {{0, 1}, {0, 1}, {0, 1}, {30, -90}, {360, 300}});
    gameTitle = MenuWidgets::AddLabel(*window, "new_game_title", "", UILayout::At({0.5f, 0}, {0, 24}, {330, 40}), 26);
    gameTitle->verbatim = true;  // the document's own words
    previewImage = window->Add<engine::Image>("new_game_picture");
    previewImage->layout = UILayout::At({0.5f, 0}, {0, 120}, {320, 150});
    previewImage->color = {1, 1, 1, 1};
    auto* tryBtn = MenuWidgets::AddButton(*window, "new_game_try", "Try", UILayout::At({0.5f, 1}, {-85, -20}, {150, 50}));
    MenuWidgets::Localize(gameObject(), tryBtn->label(), "try_game");
    tryBtn->onClick += [this] { OnTryBtn(); };
    auto* hide = MenuWidgets::AddButton(*window, "new_game_hide", "Hide", UILayout::At({0.5f, 1}, {85, -20}, {150, 50}));
    MenuWidgets::Localize(gameObject(), hide->label(), "hide");
    hide->onClick += [this] { OnHideBtn(); };
    // Subscribed before any Start: the loader raises a cached document in its own Start.
    events_.Add(*NetworkManager::ConfigsLoaded, [this](const AppsData& data) { OnConfig(data); });
}

void NewGameBanner::Start() {
    window->SetVisible(false);
    DataModel* dm = DataModel::instance.get();
    // Dropping the subscription switches the banner off for builds from other stores, and also
    // when there is no DataModel to tell the store.
    if (!dm || (dm->storeType != StoreType::GooglePlay && dm->storeType != StoreType::IOS_AppStore)) events_.Clear();
}

void NewGameBanner::OnDestroy() { events_.Clear(); }

void NewGameBanner::OnConfig(const AppsData& data) {
    if (app().scenes().activeScene() != "MainMenu") return;
    // Hides rather than just returning, because an earlier configuration may have opened the
    // window. The dereference below relies on this check having turned down a missing banner
    // entry.
    if (!MenuPromptRules::ShouldShowBanner(data.JsonNewGameBannerConfig, applicationId, &Tried)) return Hide();
    const JsonNewGameBannerConfig& banner = *data.JsonNewGameBannerConfig;
    gameId = banner.Id;
    gameTitle->text = banner.gameTitle;
    gameUrl = banner.AndroidUrl;
    if (gameUrl.empty()) return Hide();
    window->SetVisible(true);
    // The download is skipped only if the address is unchanged and the picture is still held; the
    // address alone would not prove that there is something to draw.
    if (*cachedPictureUrl == banner.Image && engine::UIRoot::Of(app()).pictures().Find(kPictureId)) {
        previewImage->picture = kPictureId;
        return;
    }
    engine::WebRequestOptions options;
    options.maxBytes = kMaxPictureBytes;
    options.timeoutSeconds = 8;
    // Copied because the handler runs after this call, when the configuration it came from may be
    // gone.
    const std::string url = banner.Image;
    requests_.Start(url, options, [this, url](const engine::WebResponse& r) {
        engine::RuntimePicture picture;
        std::string error = r.error;
        // Decoding runs only on a successful response. The error text starts as the request's own
        // and is handed to the decoder, so one log line serves both kinds of failure.
        if (r.ok && DecodePicture(r.body, picture, error)) {
            // The address is recorded only after the picture is stored, so a failed download is
            // tried again with the next configuration.
            engine::UIRoot::Of(app()).pictures().Set(kPictureId, std::move(picture));
            *cachedPictureUrl = url;
            previewImage->picture = kPictureId;
            return;
        }
        app().log().Error("error request [" + url + ", " + error + "]");
        Hide();
    });
}

void NewGameBanner::Hide() { window->SetVisible(false); }

void NewGameBanner::Remember() {
    const std::string key = MenuPromptRules::HasTriedKey(gameId);
    // Without a key there is nothing to store the answer under.
    if (key.empty()) return;
    app().store().SetInt(key, 1);
    // Saved at once, so the answer does not depend on a later save.
    app().store().Save();
}

void NewGameBanner::OnTryBtn() {
    // The answer is stored before the link opens, as that may take the player out of the game.
    Remember();
    Hide();
    LinkOpener::Open(gameUrl);
}

// Hiding counts as an answer just like trying: both store the same flag for this game.
void NewGameBanner::OnHideBtn() {
    Remember();
    Hide();
}

}  // namespace game
