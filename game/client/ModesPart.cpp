// The objective game types in every map scene that hosts them (capture the flag, plant the
// bomb, battle royale), the script's `moveto`, `plant` and `defuse`, the "mode" report and
// the reward of each finished match.
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/economy/LocalStore.h"
#include "game/economy/StatisticsManager.h"
#include "game/match/GameConfigData.h"
#include "game/match/GameController.h"
#include "game/modes/CaptureFlag.h"
#include "game/modes/ModeOutcome.h"
#include "game/modes/PlantBomb.h"

namespace game {

namespace {

using nlohmann::ordered_json;
using Command = HeadlessScript::Command;

ordered_json Vec(glm::vec3 v) {
    auto r = [](float f) { return std::round(f * 100) / 100; };
    return ordered_json::array({r(v.x), r(v.y), r(v.z)});
}

ordered_json& ModeSection(ordered_json& r) {
    ordered_json& mode = r["mode"];
    if (!mode.is_object()) mode = ordered_json::object();
    return mode;
}

void ReportOutcome(ordered_json& mode) {
    const ModeOutcome& o = *ModeOutcomes::last;
    if (o.serial == 0) return;
    ordered_json j;
    j["type"] = ToString(o.mode);
    j["winner"] = ToString(o.winner);
    j["teamA"] = o.teamA;
    j["teamB"] = o.teamB;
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

void ReportCaptureFlag(ordered_json& mode) {
    CaptureFlagManager* m = CaptureFlagManager::instance.get();
    if (!m) return;
    mode["started"] = m->isInitialized();
    mode["teamA"] = m->teamAscore;
    mode["teamB"] = m->teamBscore;
    ordered_json cases = ordered_json::array();
    for (int i = 0; i < 2; ++i) {
        SecretCase* c = m->GetSecretCase(SecretCaseID(i));
        if (!c) continue;
        ordered_json j;
        j["id"] = i == 0 ? "CaseA" : "CaseB";
        j["state"] = ToString(c->caseState);
        MatchPlayer* carrier = c->currentOwner.get();
        j["carrier"] = carrier ? carrier->viewId() : 0;
        j["pos"] = Vec(c->transform().position());
        j["base"] = Vec(c->startPos);
        if (c->caseState == CaseState::Dropped) j["returnFill"] = std::round(c->dropFill() * 100) / 100;
        cases.push_back(j);
    }
    mode["cases"] = cases;
}

void ReportPlantBomb(ordered_json& mode) {
    PlantBombManager* m = PlantBombManager::instance.get();
    if (!m) return;
    mode["status"] = ToString(m->status());
    mode["round"] = m->round();
    mode["roundTimeLeft"] = std::round(m->TimeLeft() * 10) / 10;
    mode["wins"] = {{"teamA", m->teamAscore}, {"teamB", m->teamBscore}};
    PlantingBomb* bomb = PlantingBomb::instance.get();
    if (!bomb) return;
    ordered_json j;
    j["status"] = ToString(bomb->status);
    MatchPlayer* carrier = bomb->currentOwner.get();
    j["carrier"] = carrier ? carrier->viewId() : 0;
    j["pos"] = Vec(bomb->transform().position());
    j["plantedAt"] = bomb->plantTime < 0 ? ordered_json(nullptr) : ordered_json(bomb->plantTime);
    const double in = bomb->ExplosionIn();
    j["explodesIn"] = in < 0 ? ordered_json(nullptr) : ordered_json(std::round(in * 10) / 10);
    j["defuser"] = bomb->defuserViewId;
    j["defuse"] = std::round(bomb->defusePercent);
    j["plant"] = std::round(bomb->plantPercent);
    ordered_json zones = ordered_json::array();
    for (const BombPlantZone& z : bomb->BombPlantZones) zones.push_back(Vec(z.BombPlantPoint));
    j["zones"] = zones;
    mode["bomb"] = j;
}

// `plant` / `defuse`: hold the interact button as long as planting (or defusing) takes.
void RegisterHold(GameClient& client, const std::string& name, double seconds) {
    engine::App* app = &client.app();
    auto until = std::make_shared<double>(-1);
    client.script().Register(name, [app, until, seconds](const Command&, std::string&) {
        *until = app->time().time + seconds;
        BombInteractHeld.in(*app) = true;
        return true;
    }, name);
    client.AddFrameHook([app, until] {
        if (*until >= 0 && app->time().time >= *until) {
            *until = -1;
            BombInteractHeld.in(*app) = false;
        }
    });
}

// `moveto X Y Z`: our character is put at the point (a flag, a plant zone, a loot box).
void RegisterMoveTo(GameClient& client) {
    if (client.script().Knows("moveto")) return;
    client.script().Register("moveto", [](const Command& c, std::string& error) {
        glm::vec3 p{0};
        try {
            if (c.args.size() != 3) throw std::invalid_argument("args");
            p = {std::stof(c.args[0]), std::stof(c.args[1]), std::stof(c.args[2])};
        } catch (const std::exception&) {
            error = "moveto takes three numbers: X Y Z";
            return true;
        }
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
        BombInteractHeld.in(*app) = false;
        if (CurrentGameMode.in(*app) == GameMode::CaptureFlag) AddCaptureFlag(*app);
        if (CurrentGameMode.in(*app) == GameMode::PlantBomb) AddPlantBomb(*app);
    });
    // Our reward for each finished match, once (the results table shows the same numbers).
    ModeOutcomes::Finished.in(*app).Subscribe([app](const ModeOutcome& o) {
        engine::App::Scope scope(*app);
        if (o.exp > 0) StatisticsManager::AddExp(o.exp);
        if (o.coins > 0) LocalStore::GiveMoney(o.coins);
    });
    RegisterMoveTo(client);
    RegisterHold(client, "plant", PlantingBomb::kPlantSeconds + 0.5);
    RegisterHold(client, "defuse", PlantingBomb::kDefuseSeconds + 0.8);
    client.AddReportSection([](ordered_json& r) {
        if (!GameController::instance.get()) return;
        const GameMode m = *CurrentGameMode;
        if (m != GameMode::CaptureFlag && m != GameMode::PlantBomb && !IsBattleRoyale(m)) return;
        ordered_json& mode = ModeSection(r);
        mode["type"] = ToString(m);
        ReportCaptureFlag(mode);
        ReportPlantBomb(mode);
        ReportOutcome(mode);
    });
}

}  // namespace game
