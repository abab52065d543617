/*
 * Builds the main menu in code and runs it: the name field, the profile box, the mode buttons, the
 * links and the window that asks before quitting. Awake creates the widgets under a hidden root;
 * Start then sets up the name, runs OnShow, reveals the root and subscribes to the lobby, economy
 * and language events. A quick match comes in two halves: QuickMatch records the mode in
 * CurrentGameMode, raises autoJoinGameAfterConnection and starts connecting, and
 * OnJoinedToNetworkLobby later reads both to pick the room call. The screen manager, the session
 * and the ads controller may be absent, so their pointers are tested before use.
 */
#include "game/ui/MainMenuScreen.h"

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/Random.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/economy/DataModel.h"
#include "game/economy/LocalStore.h"
#include "game/economy/ProfileKeys.h"
#include "game/economy/StatisticsManager.h"
#include "game/economy/StorageController.h"
#include "game/match/MatchContext.h"
#include "game/match/MultiplayerController.h"
#include "game/services/AdsController.h"
#include "game/services/AnalyticsManager.h"
#include "game/ui/ApplicationVersion.h"
#include "game/ui/GameConnectionScreen.h"
#include "game/ui/MenuCharacter.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/MenuWidgets.h"
#include "game/ui/PlayerNameRules.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ShopController.h"
#include "game/ui/SystemBrowser.h"
#include "net/client/NetSession.h"

namespace game {

using MenuWidgets::AddButton;
using MenuWidgets::AddLabel;
using MenuWidgets::Localize;
using engine::UILayout;

void MainMenuScreen::Awake() {
    // Set before anything else, since Start and the quick-match handlers reach the session through
    // it.
    match_ = &MatchContext::Of(app());
    Build();
}

// Offsets count from the anchored corner or edge with y growing downwards, which is why widgets
// hung from the bottom have negative ones. Fixed captions go through Localize; the profile labels
// start empty and get their text from ShowProfile.
void MainMenuScreen::Build() {
    engine::Panel& root = panel();
    MenuWidgets::PaintScreen(root);
    // Shown once the menu has started: a tap before that would find the name not set up.
    root.SetVisible(false);
    engine::GameObject& owner = gameObject();

    whiteBorder = root.Add<engine::Panel>("white_border");
    whiteBorder->layout = UILayout::Fill(6, 6, 6, 6);

    Localize(owner, *AddLabel(root, "menu_title", "ARENA", UILayout::At({0.5f, 0}, {0, 40}, {400, 70}), 56), "menu_title");

    playerNameInput = MenuWidgets::AddField(root, "player_name", "Touch to enter name",
                                            UILayout::At({0, 0}, {30, 30}, {380, 56}));
    playerNamePlaceHolder = &playerNameInput->placeholder();
    Localize(owner, *playerNamePlaceHolder, "toch_to_enter_name");
    playerNameInput->SetCharacterLimit(PlayerNameRules::kMaxCodePoints);
    // Filters single characters while the player types. The text as a whole is cleaned again in
    // OnEndNameInputEdit.
    playerNameInput->onValidateInput = [](const std::string&, size_t, char32_t c) {
        return PlayerNameRules::FilterTyped(c);
    };
    playerNameInput->onEndEdit += [this](const std::string&) { OnEndNameInputEdit(); };

    shopButton_ = AddButton(root, "shop", "Shop", UILayout::At({0, 0}, {30, 106}, {200, 56}));
    Localize(owner, shopButton_->label(), "shop");
    shopButton_->onClick += [this] { OnShopBtnClick(); };

    // Shop and settings together match the width of the name field: shop spans x 30 to 230,
    // settings 240 to 410, and the field above also ends at 30 + 380 = 410.
    settingsButton_ = AddButton(root, "settings", "Settings", UILayout::At({0, 0}, {240, 106}, {170, 56}));
    Localize(owner, settingsButton_->label(), "settings");
    settingsButton_->onClick += [this] {
        // Without a manager or a settings screen the tap does nothing, so ShowScreen is not handed
        // a null screen from here.
        if (ScreenManager* m = manager(); m && m->settingsScreen) m->ShowScreen(m->settingsScreen);
    };

    // The profile: level with its experience bar, and the coins.
    auto* profile = root.Add<engine::Panel>("profile");
    profile->layout = UILayout::At({0, 0}, {30, 258}, {380, 104});
    profile->color = {0.08f, 0.09f, 0.12f, 0.85f};
    levelLabel_ = AddLabel(*profile, "player_level", "", UILayout::At({0, 0}, {14, 8}, {200, 36}), 26);
    levelLabel_->alignment = engine::TextAlignment::MiddleLeft;
    expLabel_ = AddLabel(*profile, "player_exp", "", UILayout::At({0, 0}, {220, 8}, {146, 36}), 20);
    expLabel_->alignment = engine::TextAlignment::MiddleRight;
    expLabel_->verbatim = true;  // "(35/41)"
    auto* barBack = profile->Add<engine::Image>("player_exp_track");
    barBack->layout = UILayout::At({0, 0}, {14, 48}, {352, 10});
    barBack->color = {0.2f, 0.2f, 0.24f, 1};
    expBar_ = barBack->Add<engine::Image>("player_exp_bar");
    // The bar covers its whole track; ShowProfile shortens it through the fill amount and leaves
    // the layout alone.
    expBar_->layout = UILayout::Fill();
    expBar_->color = {0.95f, 0.65f, 0.15f, 1};
    coinsLabel_ = AddLabel(*profile, "player_coins", "", UILayout::At({0, 0}, {14, 64}, {352, 34}), 22);
    coinsLabel_->alignment = engine::TextAlignment::MiddleLeft;

    gameVersionLabel = AddLabel(root, "game_version", "", {{0, 1}, {0, 1}, {0, 1}, {20, -16}, {240, 30}}, 18);
    gameVersionLabel->alignment = engine::TextAlignment::LowerLeft;
    gameVersionLabel->verbatim = true;

    Localize(owner, *AddLabel(root, "play_title", "Play", {{1, 0}, {1, 0}, {1, 0}, {-40, 66}, {320, 40}}, 30), "play");
    for (size_t i = 0; i < std::size(kQuickMatchModes); ++i) {
        const GameMode mode = kQuickMatchModes[i];
        // Rows are 76 apart and 64 high, which leaves 12 between them: the tops are 110, 186, 262,
        // 338 and 414. The last row ends at 478, above the Custom button at 500; a sixth mode
        // would start at 490 and run into it. The lambda copies the mode, so each button keeps its
        // own.
        MenuWidgets::AddModeButton(owner, root, QuickMatchButtonId(mode), mode,
                                   {{1, 0}, {1, 0}, {1, 0}, {-40, 110 + 76 * float(i)}, {320, 64}})
            ->onClick += [this, mode] { QuickMatch(mode); };
    }
    auto* servers = AddButton(root, "servers", "Custom", {{1, 0}, {1, 0}, {1, 0}, {-40, 500}, {320, 64}});
    Localize(owner, servers->label(), "custom_games");
    servers->onClick += [this] { OnServersBtnClick(); };

    struct Link {
        const char* id;
        const char* caption;
        const char* key;
        void (MainMenuScreen::*handler)();
    };
    const Link links[] = {{"rate_app", "Rate", "rate_app", &MainMenuScreen::OnRateAppBtn},
                          {"privacy_policy", "Privacy", "privacy_policy", &MainMenuScreen::OnPrivacyPolicyBtn},
                          {"facebook", "Community", "community", &MainMenuScreen::OnFacebookBtn}};
    for (size_t i = 0; i < std::size(links); ++i) {
        // Placed from the right edge inwards at -40, -210 and -380. With a width of 160 that
        // leaves 10 between neighbours, and the first entry of the table ends up rightmost.
        auto* button = AddButton(root, links[i].id, links[i].caption,
                                 {{1, 1}, {1, 1}, {1, 1}, {-40 - 170 * float(i), -20}, {160, 44}});
        Localize(owner, button->label(), links[i].key);
        // The table is local to Build, so the member pointer is copied into the lambda; a
        // reference to the entry would dangle by the time of a click.
        button->onClick += [this, handler = links[i].handler] { (this->*handler)(); };
    }

    CloseGameWindow = MenuWidgets::AddWindow(root, "close_game_window", UILayout::At({0.5f, 0.5f}, {0, 0}, {520, 240}));
    Localize(owner,
             *AddLabel(*CloseGameWindow, "close_game_title", "Close the game?", UILayout::At({0.5f, 0}, {0, 40}, {460, 50}), 30),
             "close_game_title");
    // Side by side, each centred on its half of the window.
    auto* yes = AddButton(*CloseGameWindow, "close_game_yes", "Yes", {{0.27f, 1}, {0.27f, 1}, {0.5f, 1}, {0, -30}, {200, 60}});
    Localize(owner, yes->label(), "yes");
    yes->onClick += [this] { OnCloseGameBtn(); };
    auto* no = AddButton(*CloseGameWindow, "close_game_no", "No", {{0.73f, 1}, {0.73f, 1}, {0.5f, 1}, {0, -30}, {200, 60}});
    Localize(owner, no->label(), "no");
    no->onClick += [this] { OnCancelClosingGameBtn(); };
}

// BuildMenuScene makes this the current screen by plain assignment, so Start calls OnShow itself.
// The root becomes visible only once the name, the profile and the character have been set up.
void MainMenuScreen::Start() {
    gameVersionLabel->text = kApplicationVersion;
    MoveMenuCamera(CameraPosForThisScreen);
    SetUpPlayerName();
    OnShow();
    panel().SetVisible(true);
    // Subscribed after the widgets are filled. The level and balance texts are put together in
    // ShowProfile rather than by Localize, which is why a language change has to call it as well.
    events_.Add(*MultiplayerController::JoinedToLobby, [this] { OnJoinedToNetworkLobby(); });
    events_.Add(*StatisticsManager::ExpChanged, [this](int) { ShowProfile(); });
    events_.Add(*LocalStore::CurrencyBalanceChanged, [this](int) { ShowProfile(); });
    events_.Add(*LocalizationManager::LanguageChanged, [this] { ShowProfile(); });
    // This event is reached through the session object, so that object's life token goes along
    // with the subscription. A failed connection has to take the loading overlay down, or
    // QuickMatch would go on refusing taps.
    if (MultiplayerController* mc = match_->session())
        events_.Add(mc->ConnectionFailed, [] {
            if (ScreenManager* m = manager()) m->ShowLoading(false);
        }, &mc->lifeToken());
}

// Several handlers capture this, so they must not outlive the screen.
void MainMenuScreen::OnDestroy() { events_.Clear(); }

// A stored name is kept when it differs from the default and something is left of it after
// cleaning; it is written back only if cleaning changed it. Otherwise a random number is appended
// to the default name, so a draw of 4821 gives the default followed by 4821.
void MainMenuScreen::SetUpPlayerName() {
    const std::string stored = StorageController::PlayerName();
    const std::string clean = PlayerNameRules::Clean(stored);
    if (stored != ProfileKeys::DefaultPlayerName && !clean.empty()) {
        if (clean != stored) StorePlayerName(clean);
    } else {
        // Never "Player" alone: a fresh install gets a number everybody else can tell apart.
        StorePlayerName(ProfileKeys::DefaultPlayerName + std::to_string(app().random().Range(0, 999999)));
    }
    // Read back from storage, because either branch above may have replaced the name.
    playerNameInput->SetText(StorageController::PlayerName());
}

// Both name changes in this class, at start-up and after editing, go through here so that storage
// and the net client get the same name. Without a session only the stored name changes.
void MainMenuScreen::StorePlayerName(const std::string& name) {
    StorageController::SetPlayerName(name);
    // The session was made with the name stored at start-up; the next hello carries this one.
    if (net::NetSession* s = net::NetSession::Get()) s->client().SetNickName(name);
}

// Cleaning comes before the empty test, so input that cleans down to nothing counts as empty. The
// field is then given the cleaned form, so the player sees the name that was passed to storage.
void MainMenuScreen::OnEndNameInputEdit() {
    const std::string typed = PlayerNameRules::Clean(playerNameInput->text());
    if (typed.empty()) {
        // Leaving the field empty keeps the stored name; show it again.
        playerNameInput->SetText(StorageController::PlayerName());
        return;
    }
    StorePlayerName(typed);
    playerNameInput->SetText(typed);
}

void MainMenuScreen::OnShow() {
    BaseScreen::OnShow();
    CreateMenuPlayer();
    MoveMenuCamera(CameraPosForThisScreen);
    if (whiteBorder) whiteBorder->SetVisible(false);
    ShowProfile();
    AnalyticsManager::LogCurrencyCount(LocalStore::currencyBalance());
    // Screens that are not built yet have no button to lead to them.
    if (shopButton_) shopButton_->SetVisible(manager() && manager()->shopScreen);
}

// Reads the current values from the managers and ignores the events' arguments, so one method
// serves OnShow and the experience, coin and language events. levelWidget_ must be fed the
// experience first, because the level text, the count and the bar's ratio are then taken from it.
void MainMenuScreen::ShowProfile() {
    if (!levelLabel_) return;
    levelWidget_.OnExpChanged(StatisticsManager::PlayerExp());
    levelLabel_->text = LocalizationManager::Text("level") + " " + levelWidget_.playerLevelLabel();
    expLabel_->text = levelWidget_.CurExp();
    expBar_->SetFillAmount(levelWidget_.progressRatio());
    const int coins = LocalStore::currencyBalance();
    // A negative balance is shown as 0.
    coinsLabel_->text = LocalizationManager::GetStringByKey("balance") + ": " + std::to_string(std::max(coins, 0));
}

void MainMenuScreen::OnHide() {
    BaseScreen::OnHide();
    // The camera viewpoints are children of their screens, so the camera is detached here rather
    // than left tied to a screen that is being hidden.
    if (ScreenManager* m = manager(); m && m->cam) m->cam->transform().SetParent(nullptr);
}

// The shop stands the selected character here with its gun; without a shop a greybox
// stand-in does.
void MainMenuScreen::CreateMenuPlayer() {
    if (ShopController* shop = ShopController::instance.get()) return shop->CreateMenuPlayer();
    if (!menuPlayer_) menuPlayer_ = CreateGreyboxMenuCharacter(gameObject().world(), {0, 0, 0}, 180);
}

// A natural break the player asked for: the ad rules decide whether an interstitial shows.
void MainMenuScreen::ShowInterstitial() {
    if (AdsController* ads = AdsController::instance.get()) ads->ShowAdsOnMenuBtnsClick();
}

void MainMenuScreen::OnBackButtonClick() { CloseGameWindow->SetVisible(true); }

void MainMenuScreen::OnCloseGameBtn() { app().Quit(); }

void MainMenuScreen::OnCancelClosingGameBtn() { CloseGameWindow->SetVisible(false); }

void MainMenuScreen::OnShopBtnClick() {
    ShowInterstitial();
    if (ScreenManager* m = manager()) m->ShowScreen(m->shopScreen);
}

void MainMenuScreen::OnServersBtnClick() {
    // The mode is reset below before the connection screen opens, so one left by an earlier quick
    // match does not carry over to it.
    ShowInterstitial();
    *CurrentGameMode = GameMode::TeamFight;
    if (ScreenManager* m = manager()) m->ShowScreen(m->gameConnectionScreen);
}

// The flag, the overlay and the mode are all set before ConnectToNetwork, because the event
// handlers depend on them: the lobby handler reads the flag and the mode, and the failure handler
// takes the overlay down. Without a manager the match still starts, but with no overlay and no
// guard against a second tap.
void MainMenuScreen::QuickMatch(GameMode mode) {
    ScreenManager* m = manager();
    // A second tap while the first is still connecting would join a second room.
    if (m && m->loadingShown()) return;
    ShowInterstitial();
    autoJoinGameAfterConnection = true;
    if (m) m->ShowLoading(true);
    *CurrentGameMode = mode;
    MultiplayerController* mc = match_->session();
    if (!mc) {
        app().log().Warning("Quick match: there is no session object");
        // The overlay doubles as the guard at the top of this method; left up, it would block
        // later quick matches.
        if (m) m->ShowLoading(false);
        return;
    }
    mc->ConnectToNetwork();
}

void MainMenuScreen::OnJoinedToNetworkLobby() {
    // The lobby event alone is not enough: this screen must be the active one and a quick match
    // must have raised the flag. Otherwise a lobby joined from another screen would put the player
    // into a room from here.
    if (!isActive || !isActiveAndEnabled() || !autoJoinGameAfterConnection) return;
    MultiplayerController* mc = match_->session();
    if (!mc) return;
    // A mode added to kQuickMatchModes needs a case here too, or its button would connect and then
    // join nothing.
    switch (*CurrentGameMode) {
        case GameMode::TeamFight: mc->JoinRandomTeamFight(); break;
        case GameMode::CaptureFlag: mc->JoinCaptureFlag(); break;
        case GameMode::BattleRoyalePvP: mc->JoinRandomBattleRoyalePvP(); break;
        case GameMode::BattleRoyaleTeams: mc->JoinRandomBattleRoyaleTeams(); break;
        case GameMode::PlantBomb: mc->JoinPlantBomb(); break;
        default: break;
    }
}

void MainMenuScreen::OnRateAppBtn() {
    DataModel* dm = DataModel::instance.get();
    // The store addresses live in the DataModel, so without one the tap does nothing.
    if (!dm) return;
    SystemBrowser::OpenURL(*DataModel::isIOS ? dm->gameUrlIOS : dm->gameUrlAndroid);
}

void MainMenuScreen::OnPrivacyPolicyBtn() {
    if (DataModel* dm = DataModel::instance.get()) SystemBrowser::OpenURL(dm->privacyPolicyUrl);
}

void MainMenuScreen::OnFacebookBtn() { SystemBrowser::OpenURL(facebookUrl); }

}  // namespace game
