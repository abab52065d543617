#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"
#include "game/match/GameMode.h"

namespace engine {
class Label;
class Panel;
class UIElement;
class UIView;
}  // namespace engine

namespace game {

class BattleRoyaleLobbyPanel;
class BattleRoyalePvpFinaleTable;
class BattleRoyaleTeamsFinalTable;
class CaptureFlagFinalTable;
class CaptureFlagWidget;
class FinalTable;
class ModeMarkers;
class PlantBombWidget;
class FragsWidget;
class HipPointsWidget;
class KillEventsWidget;
class MatchContext;
class MyKillerWindow;
class PauseWindow;
class PlayersListWidget;
class ResultsTable;
class TeamFightFinalTable;
class HUDManager;
class DamageFXWidget;

// The in-game window: the one way into the match HUD. It holds the main HUD (the on-foot
// controls and the weapons' counters and crosshair, the health bars, the score panel with
// the clock, the kill badges, the message line, the name plates and damage arrows), the
// control panels of the vehicle types, the killer window, the pause window, the player
// list and the results tables, and switches between them: a period's end hides the HUD and
// shows the table of the game type, continuing brings the HUD back.
class GameWindow : public engine::Component {
public:
    static inline engine::OneOfAKind<GameWindow> instance;
    static const std::array<std::string, 61>& TimeStrings();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The controls of the way the player moves now.
    void OnEnterPlayerMode();
    void OnEnterVehicleMode(int vehicleType, bool asPassenger);
    void ShowGetInCarBtn(bool show);
    void ShowCrosshair(bool show);
    void HighlightAim();
    void DeHighlightAim();
    void OnEnterSniperMode(bool enter);
    void SetAmmo(int n);
    void SetGrenades(int frag, int smoke, int molotov);
    void SetMeds(int n);
    void OnPause();
    void OnPauseExit();
    void OnMenuButtonClick();
    void ShowMainUI(bool show);
    bool mainUIShown() const { return mainUIShown_; }
    void OnContinurGame();
    void OnPlantBombGameFinished();
    void HideConnectionPanel();
    void UpdateFragsCount();
    void SetAutoShootDelaySpriteK(float k);
    void ShowAutoShootDelaySprite(bool show);

    // The windowed client draws the minimap's picture; the headless one has none to show.
    bool showMinimap = false;

    // The on-foot HUD made elsewhere (the match input, the weapons' counters) joins the
    // main HUD: it shows and hides with it.
    void AdoptMainUIView(engine::UIView& view);

    // The table on show now, or nullptr.
    // The pooled team table, whose view logic capture the flag and plant the bomb supply.
    CaptureFlagFinalTable* captureFlagTable() const { return captureFlagTable_; }
    const ResultsTable* shownTable() const;
    int periodEnds() const { return periodEnds_; }
    int ammo() const { return ammo_; }
    std::array<int, 3> grenades() const { return grenades_; }
    int meds() const { return meds_; }
    bool crosshairShown() const;
    std::string vehiclePanel() const;  // id of the vehicle panel shown, "" on foot

    BattleRoyaleLobbyPanel* battleRoyaleLobby() const { return brLobby_; }
    CaptureFlagWidget* captureFlagWidget() const { return cfWidget_; }
    PlantBombWidget* plantBombWidget() const { return pbWidget_; }
    ModeMarkers* modeMarkers() const { return markers_; }
    BattleRoyalePvpFinaleTable* battleRoyalePvpFinaleTable() const { return brPvpTable_; }
    BattleRoyaleTeamsFinalTable* battleRoyaleTeamsFinalTable() const { return brTeamsTable_; }
    PauseWindow* pause() const { return pause_; }
    MyKillerWindow* killerWindow() const { return killer_; }
    PlayersListWidget* playersList() const { return players_; }
    FragsWidget* frags() const { return frags_; }
    HipPointsWidget* hipPoints() const { return hp_; }
    HUDManager* hudManager() const { return huds_; }
    DamageFXWidget* damageFX() const { return damageFX_; }
    ResultsTable* TableOf(GameMode mode) const;

private:
    void OnMatchFinished();
    const MatchContext* match_ = nullptr;
    engine::Ref<engine::Panel> root_, mainUI_, messageLine_;
    engine::Ref<engine::Label> messageText_, medsCount_;
    engine::Ref<engine::Panel> carPanel_, heliPanel_, planePanel_, horsePanel_, sniperAim_;
    engine::Ref<engine::UIElement> autoShootDelay_, minimap_;
    std::vector<engine::Ref<engine::UIView>> adopted_;
    engine::Ref<engine::UIView> ownView_;
    bool mainUIShown_ = true;
    bool crosshair_ = true;
    glm::vec4 aimColorHighlight{1, 0.3f, 0.25f, 1}, aimColorDeHighlight{1, 1, 1, 1};
    int ammo_ = 0, meds_ = -1;  // -1: not shown yet
    std::array<int, 3> grenades_{};
    int periodEnds_ = 0;
    PauseWindow* pause_ = nullptr;
    MyKillerWindow* killer_ = nullptr;
    PlayersListWidget* players_ = nullptr;
    FragsWidget* frags_ = nullptr;
    HipPointsWidget* hp_ = nullptr;
    KillEventsWidget* killEvents_ = nullptr;
    HUDManager* huds_ = nullptr;
    DamageFXWidget* damageFX_ = nullptr;
    FinalTable* finalTable_ = nullptr;
    TeamFightFinalTable* teamFightTable_ = nullptr;
    CaptureFlagFinalTable* captureFlagTable_ = nullptr;
    BattleRoyalePvpFinaleTable* brPvpTable_ = nullptr;
    BattleRoyaleTeamsFinalTable* brTeamsTable_ = nullptr;
    BattleRoyaleLobbyPanel* brLobby_ = nullptr;
    CaptureFlagWidget* cfWidget_ = nullptr;
    PlantBombWidget* pbWidget_ = nullptr;
    ModeMarkers* markers_ = nullptr;
    engine::EventSubscriptions events_;
};

}  // namespace game
