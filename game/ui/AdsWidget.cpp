/*
 * Builds a small window of links to other games and fills it when the remote configuration
 * arrives. Awake creates the window and subscribes, Start hides it and drops the subscription
 * where the list must not appear, and OnConfig rebuilds the rows for each document received. Icons
 * come later through requests_, which Update polls, and are kept in the UI root's pictures under
 * the id from IconPictureId, so later rebuilds can reuse them.
 */
#include "game/ui/AdsWidget.h"

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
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

std::string AdsWidget::IconPictureId(const std::string& appId) {
    // The same cleaning as the banner's key: the id comes from the remote document.
    const std::string key = MenuPromptRules::HasTriedKey(appId);
    // The first eight characters of the key are cut off, so a key that is not empty must have at
    // least eight or substr throws. An empty result tells OnConfig that there is no picture to
    // fetch.
    return key.empty() ? std::string() : "web:app_icon_" + key.substr(8);
}

void AdsWidget::Awake() {
    engine::Panel& root = gameObject().AddComponent<engine::UIView>("AdsWidget")->panel();
    window = MenuWidgets::AddWindow(root, "other_games", {{0, 1}, {0, 1}, {0, 1}, {420, -90}, {300, 300}});
    MenuWidgets::Localize(gameObject(), *MenuWidgets::AddLabel(*window, "other_games_title", "Our games",
                                                               UILayout::At({0.5f, 0}, {0, 24}, {260, 36}), 24),
                          "our_games");
    container = window->Add<engine::Panel>("other_games_list");
    container->layout = UILayout::Fill(10, 50, 10, 10);
    auto* close = MenuWidgets::AddButton(*window, "other_games_close", "X", UILayout::At({1, 0}, {-24, 24}, {36, 36}));
    close->label().verbatim = true;
    close->onClick += [this] { Close(); };
    events_.Add(*NetworkManager::ConfigsLoaded, [this](const AppsData& data) { OnConfig(data); });
}

void AdsWidget::Start() {
    window->SetVisible(false);
    DataModel* dm = DataModel::instance.get();
    const bool bigStore = dm && (dm->storeType == StoreType::GooglePlay || dm->storeType == StoreType::IOS_AppStore);
    // The flag is static and outlives this component, so a list closed earlier in the run stays
    // closed when the menu is built again. Without a DataModel the store counts as unsupported.
    if (!bigStore || *dontShowOnThisSession) events_.Clear();
}

void AdsWidget::OnDestroy() { events_.Clear(); }

void AdsWidget::Close() {
    *dontShowOnThisSession = true;
    window->SetVisible(false);
    // Dropping the subscription keeps a later document from making the window visible again.
    events_.Clear();
}

void AdsWidget::OnConfig(const AppsData& data) {
    container->RemoveAllChildren();
    window->SetVisible(data.isAdsActive);
    if (!data.isAdsActive) return;
    size_t row = 0;
    for (const JsonAppConfig& app : data.Apps) {
        const std::string url = *DataModel::isIOS ? app.UrlIOS : app.UrlAndroid;
        // `row` counts listed games only, so skipped entries leave no gap and do not use up the
        // limit of 8.
        if (app.Id == applicationId || url.empty() || row == kMaxApps) continue;
        auto* button = container->Add<engine::Button>("other_game_" + std::to_string(row), app.Name);
        // Rows are 60 apart and 54 high, which leaves a gap of 6: row 2 starts at 120 and ends at
        // 174.
        button->layout = UILayout::At({0, 0}, {0, float(row) * 60}, {280, 54});
        button->label().verbatim = true;
        button->label().layout = UILayout::Fill(60, 0, 4, 0);
        button->onClick += [url] { LinkOpener::Open(url); };
        auto* icon = button->Add<engine::Image>("icon");
        icon->layout = UILayout::At({0, 0.5f}, {6, 0}, {44, 44});
        icon->layout.pivot = {0, 0.5f};
        const std::string picture = IconPictureId(app.Id);
        // Advanced before the icon checks, since each `continue` below must still leave this
        // button its own row.
        ++row;
        if (picture.empty() || app.Icon.empty()) continue;  // the template's plain icon stays
        engine::RuntimePictures& pictures = engine::UIRoot::Of(this->app()).pictures();
        if (pictures.Find(picture)) {
            icon->picture = picture;
            continue;
        }
        engine::WebRequestOptions options;
        options.maxBytes = kMaxIconBytes;
        options.timeoutSeconds = 8;
        // The list may be rebuilt before the reply comes, so the image is reached through a Ref
        // and tested again in the callback, not held as a plain pointer.
        engine::Ref<engine::Image> target(icon);
        requests_.Start(app.Icon, options, [this, target, picture, address = app.Icon](const engine::WebResponse& r) {
            engine::RuntimePicture decoded;
            std::string error = r.error;
            if (r.ok && DecodePicture(r.body, decoded, error)) {
                // Stored even when the image is gone, so that the next rebuild finds the picture
                // and sends no request.
                engine::UIRoot::Of(this->app()).pictures().Set(picture, std::move(decoded));
                if (engine::Image* image = target.get()) image->picture = picture;
                return;
            }
            this->app().log().Warning("error request [" + address + ", " + error + "]");
        });
    }
}

}  // namespace game
