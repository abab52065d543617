#pragma once
#include <map>
#include <string>

#include "engine/core/Ref.h"
#include "game/match/GameMode.h"
#include "game/ui/BaseScreen.h"
#include "engine/core/EventSubscriptions.h"
#include "game/economy/PlayerLevelWidget.h"

namespace engine {
class Image;
class Button;
class GameObject;
class InputField;
class Label;
class Panel;
class UIElement;
}  // namespace engine

namespace game {

class MatchContext;

// The first screen of the menu: the nick name, the version, the five quick-match buttons,
// the servers button that leads to the room list, the store and web links, and the window
// that asks before the game closes (the back key on this screen).
class MainMenuScreen : public BaseScreen {
public:
    // Quick match: the game type's button, id "quick_<GameMode>".
    static constexpr GameMode kQuickMatchModes[] = {GameMode::TeamFight, GameMode::BattleRoyalePvP,
                                                    GameMode::BattleRoyaleTeams, GameMode::CaptureFlag,
                                                    GameMode::PlantBomb};
    static std::string QuickMatchButtonId(GameMode mode) { return "quick_" + ToString(mode); }

    engine::Transform* CameraPosForThisScreen = nullptr;
    engine::Label* playerNamePlaceHolder = nullptr;
    engine::InputField* playerNameInput = nullptr;
    engine::Label* gameVersionLabel = nullptr;
    engine::UIElement* whiteBorder = nullptr;
    engine::Panel* CloseGameWindow = nullptr;
    bool autoJoinGameAfterConnection = false;
    std::string facebookUrl = "https://arena.example.org/community";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnShow() override;
    void OnHide() override;
    void OnBackButtonClick() override;
    const char* screenName() const override { return "MainMenu"; }

    void OnShopBtnClick();
    void OnServersBtnClick();
    void OnTeamFightBtnClick() { QuickMatch(GameMode::TeamFight); }
    void OnBattleRoyalePvPBtnClick() { QuickMatch(GameMode::BattleRoyalePvP); }
    void OnBattleRoyaleTeamsBtnClick() { QuickMatch(GameMode::BattleRoyaleTeams); }
    void OnCaptureFlagBtnClick() { QuickMatch(GameMode::CaptureFlag); }
    void OnPlantBombBtnClick() { QuickMatch(GameMode::PlantBomb); }
    void OnEndNameInputEdit();
    void OnCloseGameBtn();
    void OnCancelClosingGameBtn();
    void OnRateAppBtn();
    void OnPrivacyPolicyBtn();
    void OnFacebookBtn();

private:
    void Build();
    void SetUpPlayerName();
    void StorePlayerName(const std::string& name);
    void QuickMatch(GameMode mode);
    void OnJoinedToNetworkLobby();
    void CreateMenuPlayer();
    void ShowInterstitial();

    void ShowProfile();  // level, experience and coins

    engine::Button* shopButton_ = nullptr;
    engine::Button* settingsButton_ = nullptr;
    engine::Label* levelLabel_ = nullptr;
    engine::Label* expLabel_ = nullptr;
    engine::Image* expBar_ = nullptr;
    engine::Label* coinsLabel_ = nullptr;
    PlayerLevelWidget levelWidget_;
    engine::Ref<engine::GameObject> menuPlayer_;
    engine::EventSubscriptions events_;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
