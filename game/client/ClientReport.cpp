// The headless report: one JSON object; keys of subsystems that do not exist yet are left out.
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/SceneManager.h"
#include "game/character/CharacterMotor.h"
#include "game/character/ComputerPlayer.h"
#include "game/client/GameClient.h"
#include "game/economy/DataModel.h"
#include "game/economy/LocalStore.h"
#include "game/economy/StatisticsManager.h"
#include "game/economy/StorageController.h"
#include "game/match/GameController.h"
#include "game/match/MapID.h"
#include "game/match/RoomProps.h"
#include "game/util/GameMessageLogger.h"
#include "game/character/Characters.h"
#include "net/client/NetSession.h"

namespace game {

using nlohmann::ordered_json;

namespace {

ordered_json Vec(glm::vec3 v) { return ordered_json::array({v.x, v.y, v.z}); }

// Turns a network value into JSON of the same shape, calling itself for the elements of arrays and
// tables, so nesting is kept. Each As call is dereferenced only under the case of its own type. A
// type without a case falls through to the null at the end, so a new value type needs a case here
// to show up in the report.
ordered_json ToJson(const net::Value& v) {
    switch (v.type()) {
        case net::ValueType::Null: return nullptr;
        case net::ValueType::U8: return *v.AsU8();
        case net::ValueType::I16: return *v.AsI16();
        case net::ValueType::I32: return *v.AsI32();
        case net::ValueType::F32: return *v.AsF32();
        case net::ValueType::F64: return *v.AsF64();
        case net::ValueType::Bool: return *v.AsBool();
        case net::ValueType::String: return *v.AsString();
        case net::ValueType::Vec3: return ordered_json::array({v.AsVec3()->x, v.AsVec3()->y, v.AsVec3()->z});
        case net::ValueType::Quat:
            return ordered_json::array({v.AsQuat()->x, v.AsQuat()->y, v.AsQuat()->z, v.AsQuat()->w});
        // Only the length is written, not the content: a block of 16 bytes appears as the number
        // 16.
        case net::ValueType::Bytes: return v.AsBytes()->size();
        case net::ValueType::Array: {
            ordered_json a = ordered_json::array();
            for (const auto& e : *v.AsArray()) a.push_back(ToJson(e));
            return a;
        }
        case net::ValueType::Table: {
            ordered_json t = ordered_json::object();
            for (const auto& [k, e] : *v.AsTable()) t[k] = ToJson(e);
            return t;
        }
    }
    return nullptr;
}

// Builds one entry of "characters". The "bot" key is written only for a computer player, so a
// reader has to test whether the key is there and not expect false for people.
ordered_json Character(const CharacterMotor& c) {
    ordered_json j;
    j["viewId"] = c.viewId();
    j["name"] = c.playerName();
    j["team"] = ToString(c.team);
    j["pos"] = Vec(c.transform().position());
    j["hp"] = c.health().playerInfo.hp;
    j["armor"] = c.health().playerInfo.armor;
    j["alive"] = c.health().playerInfo.IsAlive();
    j["frags"] = c.scoring().fragsCount;
    j["assists"] = c.scoring().killAssistsCount;
    j["deaths"] = c.scoring().deathCount;
    j["score"] = c.scoring().score;
    if (c.GetComponent<ComputerPlayer>()) j["bot"] = true;
    return j;
}

}  // namespace

// Collects the state at the moment of the call and changes nothing in the client. The scope comes
// first because the singletons below are looked up without naming an app.
std::string GameClient::Report() const {
    engine::App::Scope scope(*app_);
    ordered_json r;
    r["version"] = 1;
    GameController* gc = GameController::instance.get();
    // The screen is judged by whether a GameController exists, not by the name of the loaded
    // scene.
    r["screen"] = gc ? "InGame" : "MainMenu";
    r["connected"] = session_->client().connected();

    // Outside a room the "room" key is missing altogether, rather than present and empty.
    if (session_->inRoom()) {
        const net::RoomState& room = session_->room();
        ordered_json j;
        j["name"] = room.name;
        auto md = room.props.find(RoomProps::kGameMode);
        // The property must be present and hold a U8 before it is cast to the enum; otherwise
        // "gameType" is left out. The raw value still appears under "props". "map" below follows
        // the same rule.
        if (md != room.props.end() && md->second.AsU8()) j["gameType"] = ToString(GameMode(*md->second.AsU8()));
        auto mp = room.props.find(RoomProps::kMap);
        if (mp != room.props.end() && mp->second.AsU8()) j["map"] = SceneName(MapID(*mp->second.AsU8()));
        j["maxPlayers"] = room.maxPlayers;
        j["open"] = room.open;
        j["visible"] = room.visible;
        j["master"] = room.masterActor;
        j["players"] = room.playerCount();
        ordered_json props = ordered_json::object();
        for (const auto& [k, v] : room.props) props[k] = ToJson(v);
        j["props"] = props;
        r["room"] = j;
    }

    if (gc) {
        // In a match our character may not exist yet, for instance before a team is chosen. Then
        // there is no "self" key, and report sections such as the chat's use that to stay silent.
        if (CharacterMotor* self = OurCharacter(gc)) {
            ordered_json j;
            j["actor"] = session_->selfActor();
            j["viewId"] = self->viewId();
            j["name"] = self->playerName();
            j["team"] = ToString(self->team);
            j["pos"] = Vec(self->transform().position());
            j["spawn"] = Vec(self->spawnPosition);
            j["yaw"] = self->transform().eulerAngles().y;
            j["hp"] = self->health().playerInfo.hp;
            j["armor"] = self->health().playerInfo.armor;
            j["frags"] = self->scoring().fragsCount;
            j["assists"] = self->scoring().killAssistsCount;
            j["deaths"] = self->scoring().deathCount;
            j["score"] = self->scoring().score;
            j["alive"] = self->health().playerInfo.IsAlive();
            r["self"] = j;
        }
        ordered_json list = ordered_json::array();
        for (CharacterMotor* c : RoomCharacters(gc)) list.push_back(Character(*c));
        r["characters"] = list;
        r["teamScores"] = ordered_json::array({gc->teamScores.TeamAScore, gc->teamScores.TeamBScore});
        r["timeLeft"] = gc->TimeUntilTheEndOfLevel;
    }

    ordered_json profile;
    profile["name"] = StorageController::PlayerName();
    profile["coins"] = LocalStore::currencyBalance();
    profile["exp"] = StatisticsManager::PlayerExp();
    // Levels count from zero inside the game and from one in the report: PlayerLevel() 0 is
    // written as 1.
    profile["level"] = StatisticsManager::PlayerLevel() + 1;
    profile["selected"] = StorageController::SelectedPlayer();
    ordered_json bought = ordered_json::array();
    // Without a catalogue the loops are skipped and "bought" stays an empty array, so the key is
    // there either way. Characters and guns share the one list of ids.
    if (DataModel* dm = DataModel::instance.get()) {
        for (const CharacterData& c : dm->Players)
            if (c.shopItem.IsBought()) bought.push_back(c.shopItem.id);
        for (const auto& gun : dm->PreviewGuns)
            if (gun.IsBought()) bought.push_back(gun.id);
    }
    profile["bought"] = bought;
    r["profile"] = profile;

    // The parts' sections run in the order they were added and get the whole object. They come
    // after the keys above, so that they can test for "self" or add to what is there; "log",
    // "messages" and "errors" are set afterwards and would replace a section's key of the same
    // name.
    for (const auto& section : reportSections_) section(r);

    r["log"] = ordered_json(std::vector<std::string>(app_->log().lines().begin(), app_->log().lines().end()));
    r["messages"] = GameMessageLogger::History();
    // The app's logged errors come first, then those the client gathered itself, such as script
    // errors and a failed report.
    std::vector<std::string> errors = app_->log().errors();
    errors.insert(errors.end(), errors_.begin(), errors_.end());
    r["errors"] = errors;
    return r.dump(2);
}

// Returns true when no report was asked for, so callers need not check the option first. The error
// text is set only when false is returned.
bool GameClient::WriteReport(std::string& error) const {
    if (options_.report.empty()) return true;
    std::string text = Report() + "\n";
    if (options_.report == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        // Flushed at once, so a program reading the pipe gets the whole report while the client is
        // still running.
        std::fflush(stdout);
        return true;
    }
    // Binary mode keeps the line ends as they are on every platform, and truncation makes a later
    // report replace an earlier one instead of following it.
    std::ofstream out(options_.report, std::ios::binary | std::ios::trunc);
    out << text;
    // A file that could not be opened leaves the stream in a failed state, which the write does
    // not clear, so this one test after the write covers it.
    if (!out) {
        error = "could not write the report to " + options_.report;
        return false;
    }
    return true;
}

}  // namespace game
