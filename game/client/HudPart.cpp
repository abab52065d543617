// The in-game window in every map scene: the HUD, the killer window, the pause window, the
// player list and the results tables; its keys (Tab for the list) and the report's "hud"
// and "results".
#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/UIView.h"
#include "engine/scene/Camera.h"
#include "game/cameras/KillerCamera.h"
#include "game/cameras/MiniMapCamera.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/combat/BaseWeaponScript.h"
#include "game/combat/PlayerWeaponManager.h"
#include "game/hud/BattleRoyaleLobbyPanel.h"
#include "game/hud/CaptureFlagWidget.h"
#include "game/hud/FinalTable.h"
#include "game/hud/FragsWidget.h"
#include "game/hud/GameWindow.h"
#include "game/hud/HUDManager.h"
#include "game/hud/ModeMarkers.h"
#include "game/hud/MyKillerWindow.h"
#include "game/hud/PlantBombWidget.h"
#include "game/hud/PlayersListWidget.h"
#include "game/hud/ResultsTable.h"
#include "game/hud/TeamPlayerRowFinal.h"
#include "game/match/GameConfigData.h"
#include "game/match/GameController.h"
#include "game/util/GameMessageLogger.h"

namespace game {

namespace {

using nlohmann::ordered_json;

// The HUDs made by the other parts of the client join the window's main HUD: the on-foot
// controls, the weapons' counters and crosshair, the car's controls, the sandbox's and the
// zombie waves' panels.
void AdoptHuds(engine::App& app, GameWindow& window, std::vector<std::string>& adopted) {
    for (const char* name : {"GameInput", "WeaponHud", "CarInput", "SandboxUI", "InventoryControls", "ZombieHud"}) {
        // A view is adopted once per scene; later passes skip its name.
        if (std::find(adopted.begin(), adopted.end(), name) != adopted.end()) continue;
        engine::GameObject* o = app.world().Find(name);
        engine::UIView* view = o ? o->GetComponent<engine::UIView>() : nullptr;
        // The name is not noted yet, so an object that is missing or still has no view is looked
        // for again on the next pass.
        if (!view) continue;
        window.AdoptMainUIView(*view);
        adopted.push_back(name);
    }
}

// Adds one section that reads the live window and match whenever a report is made. Many keys
// appear only while their part exists or is shown, so a reader must take a missing key as "not on
// screen" rather than as an error.
void AddHudReport(GameClient& client) {
    client.AddReportSection([](ordered_json& r) {
        GameWindow* gw = GameWindow::instance.get();
        GameController* gc = GameController::instance.get();
        // Outside a match neither "hud" nor "results" is written.
        if (!gw || !gc) return;
        ordered_json h;
        CharacterMotor* self = OurCharacter(gc);
        // Without a character of our own the health, armour and weapon keys are left out, while
        // the window's keys below are still written.
        if (self) {
            h["hp"] = self->health().playerInfo.hp;
            h["armor"] = self->health().playerInfo.armor;
            if (auto* w = self->GetComponent<PlayerWeaponManager>()) {
                // "ammo" needs a weapon in hand; the grenade and medicine counts do not. The
                // grenade array is read by position: ordinary, smoke, molotov.
                if (BaseWeaponScript* gun = w->currentWeapon()) h["ammo"] = gun->ammo;
                h["grenades"] = ordered_json::array({w->grenadesCount, w->smokeGrenadesCount, w->molotovGrenadesCount});
                h["meds"] = w->medsCount;
            }
        }
        h["mainUI"] = gw->mainUIShown();
        h["crosshair"] = gw->crosshairShown();
        if (FragsWidget* f = gw->frags()) {
            h["clock"] = f->clockText();
            h["count"] = f->countText();
        }
        // Written even when empty, unlike "markers" below, which is left out when there are none.
        ordered_json plates = ordered_json::array();
        if (HUDManager* m = gw->hudManager())
            for (const std::string& name : m->shownNames()) plates.push_back(name);
        h["plates"] = plates;
        h["message"] = GameMessageLogger::CurrentLine();
        // An empty name means the camera is on but has no target; no key at all means it is off.
        if (KillerCamera* cam = KillerCamera::instance.get(); cam && cam->on())
            h["killerCamera"] = cam->target() ? PlainName(cam->target()->playerName()) : "";
        if (MyKillerWindow* k = gw->killerWindow(); k && k->shown())
            h["killerWindow"] = {{"killer", k->killerName()}, {"countdown", k->countdown()}, {"canContinue", k->canContinue()}};
        if (PlayersListWidget* p = gw->playersList(); p && p->shown()) {
            ordered_json list = ordered_json::array();
            for (const auto& row : p->rows()) list.push_back({{"name", row.name}, {"score", row.score}, {"mine", row.mine}});
            h["playersList"] = list;
        }
        // The mode is checked as well as the widget, so the panel is reported in this mode only.
        if (CaptureFlagWidget* cf = gw->captureFlagWidget(); cf && gc && *CurrentGameMode == GameMode::CaptureFlag)
            h["flagPanel"] = {{"waiting", cf->waitingShown()}, {"message", cf->messageShown()},
                              {"cases", {cf->caseState(0), cf->caseState(1)}}};
        if (PlantBombWidget* pb = gw->plantBombWidget(); pb && *CurrentGameMode == GameMode::PlantBomb)
            h["bombPanel"] = {{"waiting", pb->waitingShown()}, {"instructions", pb->instructionsShown()}, {"roundWin", pb->roundWinShown()},
                              {"deliver", pb->deliverShown()}, {"blast", pb->blastText()}, {"defuse", pb->defuseText()}};
        if (ModeMarkers* m = gw->modeMarkers(); m && !m->shown().empty()) h["markers"] = m->shown();
        if (BattleRoyaleLobbyPanel* lobby = gw->battleRoyaleLobby(); lobby && lobby->shown())
            h["lobby"] = {{"countdown", lobby->countdownText()}, {"players", lobby->names()},
                          {"notEnoughPlayers", lobby->notEnoughShown()}};
        // Stored before the results are looked at, because the return below leaves early when no
        // table is shown.
        r["hud"] = h;

        const ResultsTable* table = gw->shownTable();
        if (!table) return;
        const ShownResults& s = table->results();
        ordered_json res;
        res["type"] = ToString(s.type);
        // The winner depends on the type: in PvP it is the name in the first row, so this relies
        // on the order of the rows, and it is empty without rows. BattleRoyalePvP carries its own
        // winner's name, and the other types give the winning side.
        if (s.type == GameMode::PvP) res["winner"] = s.rows.empty() ? "" : s.rows.front().name;
        else if (s.type == GameMode::BattleRoyalePvP) res["winner"] = s.winnerName;
        else res["winner"] = ToString(s.winner);
        const bool battleRoyale = IsBattleRoyale(s.type);
        res["teamScores"] = ordered_json::array({s.teamScores.TeamAScore, s.teamScores.TeamBScore});
        ordered_json rows = ordered_json::array();
        for (const ResultRow& row : s.rows) {
            rows.push_back({{"name", row.name}, {"team", ToString(row.team)}, {"frags", row.frags}, {"assists", row.assists},
                            {"deaths", row.deaths}, {"score", row.score}, {"mine", row.mine}});
            // Only battle royale rows get "alive"; back() is the row just pushed.
            if (battleRoyale) rows.back()["alive"] = row.alive;
        }
        res["rows"] = rows;
        res["reward"] = {{"coins", s.reward.coins}, {"exp", s.reward.exp}};
        r["results"] = res;
    });
}

}  // namespace

// The scene handler builds the window and its cameras for each map, and the frame hook then
// connects what appears later: HUDs made by other parts, and our character as the minimap's
// target. Both share `adopted` and `nextLook` through shared pointers, since they run long after
// this call has returned.
void InstallHudPart(GameClient& client) {
    engine::App* app = &client.app();
    const bool window = !client.options().headless;
    auto adopted = std::make_shared<std::vector<std::string>>();
    auto nextLook = std::make_shared<double>(0);
    client.app().scenes().SceneLoaded.Subscribe([app, adopted, window, nextLook](const std::string& scene) {
        // A new scene makes new HUD objects under the same names; with the old list they would be
        // passed over as already adopted. This comes before the menu check so that the menu resets
        // it too.
        adopted->clear();
        *nextLook = 0;
        if (scene == "MainMenu") return;
        engine::GameObject* o = app->world().Create("GameWindow");
        o->AddComponent<engine::UIView>("GameWindow");
        // The headless client still gets the whole window, for the report to read, but no minimap.
        o->AddComponent<GameWindow>()->showMinimap = window;
        // The minimap's camera, drawing into the "minimap" picture of the HUD.
        engine::GameObject* mini = app->world().Create("MiniMapCamera");
        auto* lens = mini->AddComponent<engine::Camera>();
        lens->targetTexture = "minimap";
        lens->targetSize = {256, 256};
        lens->fieldOfView = 70;
        // Off until the frame hook finds a character to follow; in the headless client it stays
        // off.
        lens->isActive = false;
        mini->AddComponent<MiniMapCamera>()->height = 30;
        // The killer camera beside the character's cameras on the main camera object.
        if (engine::GameObject* eye = app->world().Find("Main Camera"))
            if (!eye->GetComponent<KillerCamera>()) eye->AddComponent<KillerCamera>();
    });
    // The searches by name walk every object: the HUDs are looked for a few times a second
    // (a mode's panel may come later), the minimap's camera once.
    auto minimap = std::make_shared<engine::Ref<engine::GameObject>>();
    client.AddFrameHook([app, adopted, window, minimap, nextLook] {
        // Several clients can run in one process, so this client's app is entered before the
        // instance lookups.
        engine::App::Scope scope(*app);
        const double now = app->time().time;
        // After a pass at 10.0 seconds the next one comes at 10.25 or later. While there is no
        // window the time is not moved on, so the first frame with a window searches at once.
        if (GameWindow* gw = GameWindow::instance.get(); gw && now >= *nextLook) {
            *nextLook = now + 0.25;
            AdoptHuds(*app, *gw, *adopted);
        }
        // The minimap follows our character while there is one (and a window to draw it).
        if (!*minimap && GameWindow::instance.get())
            *minimap = engine::Ref<engine::GameObject>(app->world().Find("MiniMapCamera"));
        if (engine::GameObject* mini = minimap->get()) {
            CharacterMotor* self = OurCharacter();
            // Set afresh each frame, so a new character is picked up, and a null target goes
            // together with a camera that is switched off.
            mini->GetComponent<MiniMapCamera>()->target = self ? &self->gameObject() : nullptr;
            mini->GetComponent<engine::Camera>()->isActive = window && self != nullptr;
        }
    });
    // Outside the scene handler, so the section is added once and not again for each map.
    AddHudReport(client);
}

}  // namespace game
