/*
 * Builds the interface of a match and switches its parts on and off as the match goes. Awake makes
 * the views, widgets and windows and keeps pointers to them, Start subscribes to match and seat
 * events, and Update polls our character and the message log. The views of the HUD are gathered in
 * one list that ShowMainUI switches together: a match's end hides them and brings up the results
 * table of the mode, and continuing does the reverse.
 */
#include "game/hud/GameWindow.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIView.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/PlayerWeaponManager.h"
#include "game/hud/BattleRoyaleLobbyPanel.h"
#include "game/hud/BattleRoyalePvpFinaleTable.h"
#include "game/hud/BattleRoyaleTeamsFinalTable.h"
#include "game/hud/CaptureFlagFinalTable.h"
#include "game/hud/CaptureFlagWidget.h"
#include "game/hud/ModeMarkers.h"
#include "game/hud/PlantBombWidget.h"
#include "game/hud/DamageFXWidget.h"
#include "game/hud/HUDManager.h"
#include "game/hud/FinalTable.h"
#include "game/hud/FragsWidget.h"
#include "game/hud/HipPointsWidget.h"
#include "game/hud/KillEventsWidget.h"
#include "game/hud/MyKillerWindow.h"
#include "game/hud/PauseWindow.h"
#include "game/hud/PlayersListWidget.h"
#include "game/hud/TeamFightFinalTable.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "game/util/GameMessageLogger.h"
#include "game/vehicles/CharacterSeat.h"
#include "game/vehicles/Vehicle.h"

namespace game {

using engine::UILayout;

namespace {

engine::Panel* VehiclePanel(engine::Panel& parent, const char* id) {
    auto* p = parent.Add<engine::Panel>(id);
    p->layout = UILayout::Fill();
    p->SetVisible(false);
    return p;
}

// Makes a child object with a view of its own, then adds T to it, so the view is already there
// when T arrives. The view goes back through the reference, because callers build into its panel.
template <class T>
T* Part(engine::GameObject& owner, const char* name, engine::UIView*& view) {
    engine::GameObject* o = owner.world().Create(name, &owner);
    view = o->AddComponent<engine::UIView>(name);
    return o->AddComponent<T>();
}

// Moves `e` before its siblings (each of them moved after it, in its order): drawn under them.
void DrawUnderSiblings(engine::UIElement& e) {
    engine::UIElement* parent = e.parent();
    if (!parent) return;
    // Copied first, as SetAsLastSibling reorders the very list being walked. With A, B, e: moving
    // A gives B, e, A, then moving B gives e, A, B, so e is first and the others keep their order.
    std::vector<engine::UIElement*> others;
    for (const auto& c : parent->children())
        if (c.get() != &e) others.push_back(c.get());
    for (engine::UIElement* o : others) o->SetAsLastSibling();
}

}  // namespace

const std::array<std::string, 61>& GameWindow::TimeStrings() { return FragsWidget::TimeStrings; }

void GameWindow::Awake() {
    // Only the window that gets the single instance slot builds anything.
    if (!instance.Claim(this, false)) return;
    match_ = &MatchContext::Of(app());
    auto* view = GetComponent<engine::UIView>();
    if (!view) view = gameObject().AddComponent<engine::UIView>("GameWindow");
    ownView_ = view;
    root_ = &view->panel();

    // The main HUD: everything of play that a results table or the killer window hides.
    engine::UIView* mainView = nullptr;
    // The health widget's object carries the main view, and the other HUD widgets are added to
    // that same object, so they share one panel and one switch.
    hp_ = Part<HipPointsWidget>(gameObject(), "MainUI", mainView);
    engine::Panel& main = mainView->panel();
    mainUI_ = &main;
    // The first entry of the list ShowMainUI walks; a view left out of it would stay up beside the
    // results table.
    adopted_.emplace_back(mainView);
    hp_->Build(main);
    huds_ = mainView->gameObject().AddComponent<HUDManager>();
    huds_->Build(main);
    damageFX_ = mainView->gameObject().AddComponent<DamageFXWidget>();
    damageFX_->Build(main);
    frags_ = mainView->gameObject().AddComponent<FragsWidget>();
    frags_->Build(main);
    killEvents_ = mainView->gameObject().AddComponent<KillEventsWidget>();
    killEvents_->Build(main);
    // The objective types' own panels; each shows only in its game type.
    cfWidget_ = mainView->gameObject().AddComponent<CaptureFlagWidget>();
    cfWidget_->Build(main);
    pbWidget_ = mainView->gameObject().AddComponent<PlantBombWidget>();
    pbWidget_->Build(main);
    markers_ = mainView->gameObject().AddComponent<ModeMarkers>();
    // The markers are handed the HUDManager, so it has to exist by now.
    markers_->Build(main, *huds_);
    auto* line = main.Add<engine::Panel>("message_line");
    line->layout = UILayout::At({0.5f, 0}, {0, 256}, {520, 40});  // under the minimap, clear of the ammo
    line->color = {0.05f, 0.06f, 0.08f, 0.6f};
    line->SetVisible(false);
    messageLine_ = line;
    auto* text = line->Add<engine::Label>("message_text", "");
    text->layout = UILayout::Fill(10, 0, 10, 0);
    text->fontSize = 22;
    text->verbatim = true;  // the lines come translated
    messageText_ = text;
    auto* meds = main.Add<engine::Label>("meds_count", "");
    // The medicine kits beside the bars, in the medicine's green.
    meds->layout = UILayout::At({0.5f, 1}, {205, -20}, {70, 40});
    meds->fontSize = 26;
    meds->color = {0.45f, 0.9f, 0.45f, 1};
    meds->verbatim = true;
    meds->SetVisible(false);
    medsCount_ = meds;
    auto* delay = main.Add<engine::Image>("autoshoot_delay");
    delay->layout = UILayout::At({0.5f, 0.5f}, {0, 44}, {60, 8});
    delay->color = {1, 1, 1, 0.8f};
    delay->SetVisible(false);
    autoShootDelay_ = delay;
    // The minimap: the picture of the camera hovering over our character.
    auto* mini = main.Add<engine::Image>("minimap", "minimap");
    mini->layout = UILayout::At({1, 0}, {-240, 100}, {150, 150});
    mini->SetVisible(false);
    minimap_ = mini;
    carPanel_ = VehiclePanel(main, "car_controls");
    heliPanel_ = VehiclePanel(main, "heli_controls");
    planePanel_ = VehiclePanel(main, "plane_controls");
    horsePanel_ = VehiclePanel(main, "horse_controls");
    // Through the scope: the round of the lens between two dark sides, and its cross hairs.
    // A view of its own drawn before every other, so the controls a player needs while
    // scoped (fire, the scope button, the ammunition) stay over the dark sides.
    // A scene object as this window is: it goes with the map.
    engine::GameObject* scope = app().world().Create("SniperAim");
    auto* scopeView = scope->AddComponent<engine::UIView>("SniperAim");
    DrawUnderSiblings(scopeView->panel());
    scopeView->panel().mayOverlap = true;  // a backdrop under the HUD
    // Adopted, so the scope's overlay goes away with the HUD when a match ends while the player is
    // scoped.
    adopted_.emplace_back(scopeView);
    sniperAim_ = VehiclePanel(scopeView->panel(), "sniper_aim");
    const glm::vec4 dark{0.02f, 0.02f, 0.03f, 0.6f}, hair{0.05f, 0.05f, 0.05f, 0.9f};
    auto band = [&](const char* id, UILayout layout, glm::vec4 color) {
        auto* p = sniperAim_->Add<engine::Panel>(id);
        p->layout = layout;
        p->color = color;
    };
    // Each side covers half the width less 330 units, leaving a 660 unit opening: on a 1920 wide
    // panel the left runs from 0 to 630 and the right from 1290 to 1920. The hairs are 2 units
    // thick, set back by 1 to lie centred.
    band("sniper_aim_left", {{0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {-330, 0}}, dark);
    band("sniper_aim_right", {{0.5f, 0}, {1, 1}, {0, 0}, {330, 0}, {-330, 0}}, dark);
    band("sniper_aim_across", {{0, 0.5f}, {1, 0.5f}, {0, 0}, {0, -1}, {0, 2}}, hair);
    band("sniper_aim_down", {{0.5f, 0}, {0.5f, 1}, {0, 0}, {-1, 0}, {2, 0}}, hair);

    // Reused by the calls below: Part overwrites it, so a Build must use v before the next Part.
    engine::UIView* v = nullptr;
    killer_ = Part<MyKillerWindow>(gameObject(), "MyKillerWindow", v);
    killer_->Build(v->panel());
    players_ = Part<PlayersListWidget>(gameObject(), "PlayersList", v);
    players_->Build(v->panel());
    // The tables get no Build here; OnMatchFinished makes them appear through ShowTable.
    finalTable_ = Part<FinalTable>(gameObject(), "FinalTable", v);
    teamFightTable_ = Part<TeamFightFinalTable>(gameObject(), "TeamFightFinalTable", v);
    captureFlagTable_ = Part<CaptureFlagFinalTable>(gameObject(), "CaptureFlagFinalTable", v);
    brPvpTable_ = Part<BattleRoyalePvpFinaleTable>(gameObject(), "BattleRoyalePvpFinaleTable", v);
    brTeamsTable_ = Part<BattleRoyaleTeamsFinalTable>(gameObject(), "BattleRoyaleTeamsFinalTable", v);
    brLobby_ = Part<BattleRoyaleLobbyPanel>(gameObject(), "BattleRoyaleLobby", v);
    brLobby_->Build(v->panel());
    pause_ = Part<PauseWindow>(gameObject(), "PauseWindow", v);
    pause_->Build(v->panel());
}

void GameWindow::Start() {
    events_.Add(*GameController::MatchFinished, [this] { OnMatchFinished(); });
    events_.Add(*GameController::ContinueMatch, [this] { OnContinurGame(); });
    // The controls follow our seat: the vehicle type's panel in a vehicle, on foot the rest.
    events_.Add(*CharacterSeat::OwnSeated, [this](CharacterSeat*, Vehicle* car, bool passenger) {
        if (car) OnEnterVehicleMode(int(car->vehicleType), passenger);
    });
    events_.Add(*CharacterSeat::OwnOnFoot, [this](CharacterSeat*) { OnEnterPlayerMode(); });
}

void GameWindow::OnDestroy() {
    // The handlers capture this, so they must be gone before the window is, or a later event would
    // call into a dead object.
    events_.Clear();
    instance.Release(this);
}

void GameWindow::AdoptMainUIView(engine::UIView& view) {
    adopted_.emplace_back(&view);
    // A view that joins while a results table is up starts hidden, like the rest of the HUD.
    view.SetEnabled(mainUIShown_);
    // The windows stay over the HUD made after them.
    if (ownView_) ownView_->panel().SetAsLastSibling();
}

void GameWindow::Update() {
    if (auto* m = minimap_.get()) m->SetVisible(showMinimap && OurCharacter(match_->controller()) != nullptr);
    // The counters follow our character's weapons.
    if (CharacterMotor* self = OurCharacter(match_->controller()))
        if (auto* w = self->GetComponent<PlayerWeaponManager>()) {
            if (BaseWeaponScript* gun = w->currentWeapon()) SetAmmo(gun->ammo);
            SetGrenades(w->grenadesCount, w->smokeGrenadesCount, w->molotovGrenadesCount);
            // meds_ starts at -1, so the first count gets through even when it is 0; after that
            // this line acts only on a change.
            if (w->medsCount != meds_) SetMeds(w->medsCount);
        }
    const std::string line = GameMessageLogger::CurrentLine();
    if (auto* l = messageText_.get()) l->text = line;
    if (auto* p = messageLine_.get()) p->SetVisible(!line.empty());
}

void GameWindow::ShowMainUI(bool show) {
    // Remembered for views adopted later and for crosshairShown. Entries that give null are
    // skipped below.
    mainUIShown_ = show;
    for (auto& v : adopted_)
        if (engine::UIView* view = v.get()) view->SetEnabled(show);
}

void GameWindow::OnMatchFinished() {
    // Counted up first, so the first end is number 1. The pause window and the player list are
    // closed so that they do not lie over the table. TableOf has none for sandbox and plant the
    // bomb: there the HUD is hidden and no table follows.
    ++periodEnds_;
    ShowMainUI(false);
    if (pause_) pause_->OnResume();
    if (players_) players_->Close();
    if (ResultsTable* table = TableOf(match_->mode())) {
        // Set before ShowTable, so that the table has it while it is being made.
        table->periodEnd = periodEnds_;
        table->ShowTable();
    }
}

ResultsTable* GameWindow::TableOf(GameMode mode) const {
    switch (mode) {
        case GameMode::PvP: return finalTable_;
        case GameMode::TeamFight: return teamFightTable_;
        case GameMode::CaptureFlag: return captureFlagTable_;
        case GameMode::BattleRoyalePvP: return brPvpTable_;
        case GameMode::BattleRoyaleTeams: return brTeamsTable_;
        default: return nullptr;
    }
}

const ResultsTable* GameWindow::shownTable() const {
    // The casts give the list one element type; with five different pointer types it could not be
    // deduced.
    for (const ResultsTable* t : {static_cast<const ResultsTable*>(finalTable_), static_cast<const ResultsTable*>(teamFightTable_),
                                  static_cast<const ResultsTable*>(captureFlagTable_),
                                  static_cast<const ResultsTable*>(brPvpTable_),
                                  static_cast<const ResultsTable*>(brTeamsTable_)})
        if (t && t->shown()) return t;
    return nullptr;
}

void GameWindow::OnContinurGame() {
    ShowMainUI(true);
    if (ResultsTable* table = TableOf(match_->mode())) table->HideTable();
}

// Hides the HUD without showing a table or counting a period's end.
void GameWindow::OnPlantBombGameFinished() { ShowMainUI(false); }

void GameWindow::OnEnterPlayerMode() {
    for (auto* p : {carPanel_.get(), heliPanel_.get(), planePanel_.get(), horsePanel_.get()})
        if (p) p->SetVisible(false);
    ShowGetInCarBtn(false);
}

void GameWindow::OnEnterVehicleMode(int type, bool /*asPassenger*/) {
    // Clears first, so moving straight from one vehicle to another leaves one panel on show.
    OnEnterPlayerMode();
    engine::Panel* shown = nullptr;
    // 2, 3 and 4 have their own panels; other values below 4, such as 0 or 1, get the car's. From
    // 5 up none is shown.
    if (type == 2) shown = heliPanel_.get();
    else if (type == 3) shown = planePanel_.get();
    else if (type == 4) shown = horsePanel_.get();
    else if (type < 4) shown = carPanel_.get();
    if (shown) shown->SetVisible(true);
}

std::string GameWindow::vehiclePanel() const {
    // OnEnterVehicleMode shows at most one, so the first visible panel is the answer.
    for (auto* p : {carPanel_.get(), heliPanel_.get(), planePanel_.get(), horsePanel_.get()})
        if (p && p->visible()) return p->id();
    return "";
}

void GameWindow::ShowGetInCarBtn(bool show) {
    if (auto* b = engine::UIRoot::Get().Find("enter_vehicle")) b->SetVisible(show);
}

// The crosshair is the weapons' ("crosshair"): shown by the gun in hand, unless a vehicle
// or a scope asks for none.
void GameWindow::ShowCrosshair(bool show) { crosshair_ = show; }

bool GameWindow::crosshairShown() const {
    engine::UIElement* c = engine::UIRoot::Get().Find("crosshair");
    // Needs everything at once: the wish stored by ShowCrosshair, the HUD being on, and an element
    // that exists and is visible along with its parents.
    return crosshair_ && mainUIShown_ && c && c->IsVisibleInHierarchy();
}

void GameWindow::HighlightAim() {
    if (auto* c = engine::UIRoot::Get().Find<engine::Label>("crosshair")) c->color = aimColorHighlight;
}
void GameWindow::DeHighlightAim() {
    if (auto* c = engine::UIRoot::Get().Find<engine::Label>("crosshair")) c->color = aimColorDeHighlight;
}
void GameWindow::OnEnterSniperMode(bool enter) {
    if (auto* p = sniperAim_.get()) p->SetVisible(enter);
}
// Stored for the getter; no label is written here.
void GameWindow::SetAmmo(int n) { ammo_ = n; }
void GameWindow::SetGrenades(int frag, int smoke, int molotov) { grenades_ = {frag, smoke, molotov}; }
void GameWindow::SetMeds(int n) {
    meds_ = n;
    if (auto* l = medsCount_.get()) {
        // 3 reads "+3"; at 0 the label is hidden, so "+0" is not seen.
        l->text = "+" + std::to_string(n);
        l->SetVisible(n > 0);
    }
}
void GameWindow::OnPause() {
    if (pause_) pause_->Show();
}
void GameWindow::OnPauseExit() {
    if (pause_) pause_->OnResume();
}
void GameWindow::OnMenuButtonClick() {
    if (GameController* gc = match_->controller()) gc->GoToMainMenu();
}
void GameWindow::HideConnectionPanel() {}
void GameWindow::UpdateFragsCount() {
    if (frags_) frags_->UpdateFragsCount();
}
void GameWindow::SetAutoShootDelaySpriteK(float k) {
    // The ref is kept as a plain UIElement, so the cast is needed to reach the fill; k is passed
    // on as given.
    if (auto* i = dynamic_cast<engine::Image*>(autoShootDelay_.get())) i->SetFillAmount(k);
}
void GameWindow::ShowAutoShootDelaySprite(bool show) {
    // Separate from the fill: setting an amount does not bring the bar up.
    if (auto* i = autoShootDelay_.get()) i->SetVisible(show);
}

}  // namespace game
