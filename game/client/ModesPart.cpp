// The objective game types in every map scene that hosts them (capture the flag, plant the
// bomb, battle royale), the script's `moveto`, `plant` and `defuse`, the "mode" report and
// the reward of each finished match.
#include <cmath>
#include <memory>
#include <utility>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/economy/LocalStore.h"
#include "game/economy/StatisticsManager.h"
#include "game/hud/CaptureFlagFinalTable.h"
#include "game/hud/GameWindow.h"
#include "game/input/KeyBindings.h"
#include "game/match/GameConfigData.h"
#include "game/match/GameController.h"
#include "game/modes/BattleRoyale.h"
#include "game/modes/CaptureFlag.h"
#include "game/modes/ModeOutcome.h"
#include "game/modes/PlantBomb.h"

namespace game {

namespace {

using nlohmann::ordered_json;
using Command = HeadlessScript::Command;

// Rounds each coordinate to hundredths: 1.236 becomes 123.6, then 124, then about 1.24. The
// rounded value is still a float that JSON widens to double, so the printed text can carry extra
// digits and is best compared with a tolerance.
ordered_json Vec(glm::vec3 v) {
    auto r = [](float f) { return std::round(f * 100) / 100; };
    return ordered_json::array({r(v.x), r(v.y), r(v.z)});
}

// Whether the key or the script held the button last frame (so its release is ours to make).
bool& heldBefore(engine::App& app) {
    static engine::AppLocal<bool> held;
    return held.in(app);
}

// Operator[] inserts a null when "mode" is missing, and the test turns that into an object while
// keeping one already there. The reference points into r, and ordered_json stores its members in a
// vector, so adding another key to r while holding it can leave it dangling.
ordered_json& ModeSection(ordered_json& r) {
    ordered_json& mode = r["mode"];
    if (!mode.is_object()) mode = ordered_json::object();
    return mode;
}

void ReportOutcome(ordered_json& mode) {
    const ModeOutcome& o = *ModeOutcomes::last;
    // With serial 0 there is no outcome to tell, so "result" is left out rather than filled with
    // default values.
    if (o.serial == 0) return;
    ordered_json j;
    j["type"] = ToString(o.mode);
    j["winner"] = ToString(o.winner);
    j["teamA"] = o.teamA;
    j["teamB"] = o.teamB;
    // Only an outcome that names a single winner carries these two keys; readers must treat them
    // as optional.
    if (o.winnerViewId >= 0 || !o.winnerName.empty()) {
        j["winnerViewId"] = o.winnerViewId;
        j["winnerName"] = o.winnerName;
    }
    j["localWon"] = o.localWon;
    j["coins"] = o.coins;
    j["exp"] = o.exp;
    j["count"] = o.serial;
    mode["result"] = j;
}

// Writes nothing without its manager. The report section relies on this: it calls the reporters of
// all three kinds of mode in a row, whichever mode is being played.
void ReportCaptureFlag(ordered_json& mode) {
    CaptureFlagManager* m = CaptureFlagManager::instance.get();
    if (!m) return;
    mode["started"] = m->isInitialized();
    mode["teamA"] = m->teamAscore;
    mode["teamB"] = m->teamBscore;
    ordered_json cases = ordered_json::array();
    for (int i = 0; i < 2; ++i) {
        SecretCase* c = m->GetSecretCase(SecretCaseID(i));
        // A missing case is skipped, so the array can hold fewer than two entries. Tell the cases
        // apart by "id", not by position.
        if (!c) continue;
        ordered_json j;
        j["id"] = i == 0 ? "CaseA" : "CaseB";
        j["state"] = ToString(c->caseState);
        MatchPlayer* carrier = c->currentOwner.get();
        j["carrier"] = carrier ? carrier->viewId() : 0;
        j["pos"] = Vec(c->transform().position());
        j["base"] = Vec(c->startPos);
        // The key exists only while the case lies dropped; in other states its absence is the
        // answer, not a zero.
        if (c->caseState == CaseState::Dropped) j["returnFill"] = std::round(c->dropFill() * 100) / 100;
        cases.push_back(j);
    }
    mode["cases"] = cases;
}

void ReportBattleRoyale(ordered_json& mode) {
    BattleRoyaleLobby* lobby = BattleRoyaleLobby::instance.get();
    GameController* gc = GameController::instance.get();
    // Both objects are needed: the lobby for the countdown and border, the controller for the
    // count of the living.
    if (!lobby || !gc) return;
    mode["waiting"] = BattleRoyaleLobby::isWaiting();
    // Kept to tenths of a second: 12.34 becomes 123.4, then 123, then 12.3.
    mode["countdown"] = std::round(lobby->countdown * 10) / 10;
    const GameController::AliveCounts alive = gc->CountAlive();
    mode["alive"] = alive.total;
    // Two plain numbers in braces make a JSON array, team A first. The reward below is made of
    // pairs that start with a string, so it becomes an object instead.
    if (*CurrentGameMode == GameMode::BattleRoyaleTeams) mode["aliveTeams"] = {alive.teamA, alive.teamB};
    mode["border"] = lobby->borderShown();
    if (BattleRoyaleResults* r = BattleRoyaleResults::instance.get()) {
        mode["tableShown"] = r->isActivated;
        if (*CurrentGameMode == GameMode::BattleRoyaleTeams) mode["reward"] = {{"coins", r->coins}, {"exp", r->xp}};
    }
}

void ReportPlantBomb(ordered_json& mode) {
    PlantBombManager* m = PlantBombManager::instance.get();
    if (!m) return;
    mode["status"] = ToString(m->status());
    mode["round"] = m->round();
    mode["roundTimeLeft"] = std::round(m->TimeLeft() * 10) / 10;
    mode["wins"] = {{"teamA", m->teamAscore}, {"teamB", m->teamBscore}};
    PlantingBomb* bomb = PlantingBomb::instance.get();
    // The round, its time and the wins are already written by now, so a report without "bomb"
    // still shows the state of the match.
    if (!bomb) return;
    ordered_json j;
    j["status"] = ToString(bomb->status);
    MatchPlayer* carrier = bomb->currentOwner.get();
    j["carrier"] = carrier ? carrier->viewId() : 0;
    j["pos"] = Vec(bomb->transform().position());
    // A negative time means not planted and is reported as null. Both branches are wrapped in
    // ordered_json because the conditional needs one common type.
    j["plantedAt"] = bomb->plantTime < 0 ? ordered_json(nullptr) : ordered_json(bomb->plantTime);
    const double in = bomb->ExplosionIn();
    // Null stands for a negative value only; exactly 0 is still reported as a number. 7.26 seconds
    // left is shown as 7.3.
    j["explodesIn"] = in < 0 ? ordered_json(nullptr) : ordered_json(std::round(in * 10) / 10);
    j["defuser"] = bomb->defuserViewId;
    j["defuse"] = std::round(bomb->defusePercent);
    j["plant"] = std::round(bomb->plantPercent);
    ordered_json zones = ordered_json::array();
    for (const BombPlantZone& z : bomb->BombPlantZones) zones.push_back(Vec(z.BombPlantPoint));
    j["zones"] = zones;
    mode["bomb"] = j;
}

// The interact key (E unless rebound) held, or the script's `plant` / `defuse`, which hold
// it as long as planting (or defusing) takes.
void RegisterHold(GameClient& client) {
    engine::App* app = &client.app();
    // Shared by both commands and the frame hook, which all outlive this function. It holds the
    // time at which the script's hold ends, or -1 for none; a later `plant` or `defuse` replaces
    // the end set by an earlier one.
    auto until = std::make_shared<double>(-1);
    // The extra 0.5 and 0.8 seconds keep the button down a little past the time the action takes,
    // so that the hold does not end just short of it.
    for (auto [name, seconds] : {std::pair{"plant", PlantingBomb::kPlantSeconds + 0.5},
                                 std::pair{"defuse", PlantingBomb::kDefuseSeconds + 0.8}})
        client.script().Register(name, [app, until, seconds](const Command&, std::string&) {
            *until = app->time().time + seconds;
            // The command is done at once; the hold itself goes on over the following frames in
            // the hook below.
            return true;
        }, name);
    client.AddFrameHook([app, until] {
        // The end is checked before the flag is written, so the first frame at or past it already
        // counts as released. A hold begun at 10 that lasts 3.5 seconds ends on the first frame
        // with time 13.5 or more.
        if (*until >= 0 && app->time().time >= *until) *until = -1;
        engine::App::Scope scope(*app);
        const bool key = engine::Input::Of(*app).GetKey(KeyBindings::Key(KeyBindings::Action::Interact));
        // Tests may set the flag themselves: the hook releases only what it held.
        if (*until >= 0 || key) BombInteractHeld.in(*app) = true;
        else if (std::exchange(heldBefore(*app), false)) BombInteractHeld.in(*app) = false;
        // Remembered for the next frame: when neither key nor script holds any longer, the
        // exchange above sees true once, clears the flag, and leaves it alone in later frames.
        if (*until >= 0 || key) heldBefore(*app) = true;
    });
}

// `moveto X Y Z`: our character is put at the point (a flag, a plant zone, a loot box).
void RegisterMoveTo(GameClient& client) {
    // Another part may have registered the command already; that registration is then kept.
    if (client.script().Knows("moveto")) return;
    client.script().Register("moveto", [](const Command& c, std::string& error) {
        glm::vec3 p{0};
        // A wrong number of arguments is thrown into the same handler as the errors of stof (not a
        // number, or out of range), so all of them give one message.
        try {
            if (c.args.size() != 3) throw std::invalid_argument("args");
            p = {std::stof(c.args[0]), std::stof(c.args[1]), std::stof(c.args[2])};
        } catch (const std::exception&) {
            error = "moveto takes three numbers: X Y Z";
            return true;
        }
        // stof accepts "nan" and "inf" without throwing, so they have to be stopped here before
        // they reach the character's position.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            error = "moveto takes three finite numbers";
            return true;
        }
        CharacterMotor* self = OurCharacter();
        if (!self) return false;  // not spawned yet
        self->MoveTo(p);
        return true;
    }, "moveto X Y Z");
}

}  // namespace

void InstallModesPart(GameClient& client) {
    engine::App* app = &client.app();
    app->scenes().SceneLoaded.Subscribe([app](const std::string& scene) {
        if (scene == "MainMenu") return;
        // Cleared with each map, so a button held at the end of one match does not start planting
        // in the next.
        BombInteractHeld.in(*app) = false;
        if (CurrentGameMode.in(*app) == GameMode::CaptureFlag) AddCaptureFlag(*app);
        if (CurrentGameMode.in(*app) == GameMode::PlantBomb) AddPlantBomb(*app);
        if (IsBattleRoyale(CurrentGameMode.in(*app))) AddBattleRoyale(*app);
    });
    // Capture the flag and plant the bomb end in the pooled team table, which shows the
    // outcome and pays its reward once; without the in-game window the reward is paid here.
    client.AddFrameHook([app] {
        engine::App::Scope scope(*app);
        GameWindow* gw = GameWindow::instance.get();
        CaptureFlagFinalTable* table = gw ? gw->captureFlagTable() : nullptr;
        // The table comes with the in-game window, which may not exist yet, so the hook looks
        // every frame. Once the logic is set, this test makes later frames do nothing.
        if (!table || table->viewLogic) return;
        table->viewLogic = [](CaptureFlagFinalTable& t) {
            // The outcome is read when the table is shown, not when this function is installed, so
            // one function serves every match.
            const ModeOutcome& o = *ModeOutcomes::last;
            t.AnimateShow();
            t.ShowWinner(o.winner);
            t.SetTeamPoints(o.teamA, o.teamB);
            t.SetReward({o.coins, o.exp});
            t.FillTables();
        };
    });
    ModeOutcomes::Finished.in(*app).Subscribe([app](const ModeOutcome& o) {
        engine::App::Scope scope(*app);
        GameWindow* gw = GameWindow::instance.get();
        CaptureFlagFinalTable* table = gw ? gw->captureFlagTable() : nullptr;
        const bool teamTable = o.mode == GameMode::CaptureFlag || o.mode == GameMode::PlantBomb;
        if (table && teamTable) {
            // Capture the flag's table opens at the match's end; plant the bomb's here.
            if (o.mode == GameMode::PlantBomb) {
                gw->OnPlantBombGameFinished();
                table->periodEnd = -o.serial;  // apart from the window's count of period ends
                table->ShowTable();
            }
            // The table pays this reward; going on to the lines below would pay it a second time.
            return;
        }
        // Reached by the other modes, and by the team modes when there is no table. Zero or
        // negative amounts are not passed on.
        if (o.expToPay() > 0) StatisticsManager::AddExp(o.expToPay());
        if (o.coinsToPay() > 0) LocalStore::GiveMoney(o.coinsToPay());
    });
    RegisterMoveTo(client);
    RegisterHold(client);
    client.AddReportSection([](ordered_json& r) {
        // Without a match controller the report has no "mode" section at all.
        if (!GameController::instance.get()) return;
        const GameMode m = *CurrentGameMode;
        if (m != GameMode::CaptureFlag && m != GameMode::PlantBomb && !IsBattleRoyale(m)) return;
        ordered_json& mode = ModeSection(r);
        mode["type"] = ToString(m);
        ReportCaptureFlag(mode);
        ReportPlantBomb(mode);
        ReportBattleRoyale(mode);
        ReportOutcome(mode);
    });
}

}  // namespace game
