/*
 * Builds the game around one engine app and drives it frame by frame. The constructor makes the
 * app, the network session and the physics, registers scenes and script commands, and loads the
 * menu before it registers templates and installs the parts, because the catalogue of characters
 * comes with the menu. The hooks set here link subsystems through small functions that look up
 * their target at the time of the call, since scene objects come and go. Frame then runs the frame
 * hooks, the script and the app, and writes the timed report.
 */
#include "game/client/GameClient.h"
#include "game/enemies/ZombieTemplates.h"

#include <algorithm>

#include "game/client/ClientParts.h"

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/StaticGeometryBuilder.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIView.h"
#include "engine/util/WallClock.h"
#include "game/cameras/SpawnCameraSwitch.h"
#include "game/cameras/TPSCamera.h"
#include "game/character/CharacterMotor.h"
#include "game/character/CharacterTemplates.h"
#include "game/vehicles/CharacterSeat.h"
#include "game/vehicles/VehicleCatalogue.h"
#include "game/vehicles/VehicleTemplates.h"
#include "game/economy/DataModel.h"
#include "game/combat/HazardTemplates.h"
#include "game/sandbox/SandboxTemplates.h"
#include "game/economy/EconomyManagers.h"
#include "game/economy/StorageController.h"
#include "game/input/GameInputController.h"
#include "game/match/ArenaScript.h"
#include "game/match/GameController.h"
#include "game/match/MapScenes.h"
#include "game/match/MatchHooks.h"
#include "game/match/MultiplayerController.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/MenuScene.h"
#include "game/ui/TeamSelectionPanel.h"
#include "game/character/Characters.h"
#include "game/util/FPSLogger.h"
#include "game/util/GameSettings.h"
#include "game/util/PlayerOptions.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"
#include "net/transport/EnetClientTransport.h"

namespace game {

namespace {

GameClient::TransportFactory UdpTo(const std::string& server) {
    net::EnetClientConfig config;
    auto colon = server.rfind(':');
    config.host = colon == std::string::npos ? server : server.substr(0, colon);
    if (colon != std::string::npos) config.port = uint16_t(std::stoi(server.substr(colon + 1)));
    return [config] { return std::make_unique<net::EnetClientTransport>(config); };
}

}  // namespace

GameClient::GameClient(ClientOptions options, TransportFactory transport, std::function<double()> sessionClock)
    : options_(std::move(options)) {
    engine::App::Config config;
    config.name = "client";
    // A given seed is used as it is, which lets a run be repeated. Seed 0 means none was given,
    // and the clock in microseconds takes its place.
    config.seed = options_.seed ? options_.seed : uint64_t(engine::WallSeconds() * 1e6);
    config.dataDir = options_.dataDir;
    app_ = std::make_unique<engine::App>(config);
    // Opened as soon as the app exists, because the static calls below, such as those of
    // StorageController, are not told which app they work for.
    engine::App::Scope scope(*app_);
    if (options_.realtime) app_->SetRealClock(&engine::WallSeconds);

    // Must come before the session config is filled, which reads the stored name back as the
    // nickname.
    if (!options_.name.empty()) StorageController::SetPlayerName(options_.name);

    net::NetSessionConfig netConfig;
    netConfig.session.gameVersion = "1";
    netConfig.session.nickName = StorageController::PlayerName();
    // A transport passed in by the caller wins, and the server option is then not even parsed.
    // options_ has to be used here, because the parameter was moved from in the initializer list.
    netConfig.session.transportFactory = transport ? std::move(transport) : UdpTo(options_.server);
    netConfig.session.clock = std::move(sessionClock);
    // The app owns the session; session_ is a plain pointer that is valid as long as app_ is.
    session_ = &app_->AddSystem<net::NetSession>(*app_, netConfig);
    app_->AddSystem<engine::PhysicsWorld>(*app_);

    RegisterScenes();
    RegisterScriptCommands();
    app_->scenes().LoadScene("MainMenu");  // the catalogue comes into being here
    if (!options_.lang.empty()) LocalizationManager::SetLanguageOverride(options_.lang);
    if (!options_.headless) PlayerOptions::ApplyDisplay();  // the window the player chose
    RegisterTemplates();
    InstallClientParts(*this);
    // Read once every part has registered its commands.
    if (!options_.script.empty() && !script_.LoadFile(options_.script, errors_))
        for (auto& e : errors_) app_->log().Error(e);
}

// The app is destroyed here by hand, not with the other members, so that its systems and objects
// are torn down while the scope is open and the client's other members still exist.
GameClient::~GameClient() {
    engine::App::Scope scope(*app_);
    app_.reset();
}

void GameClient::RegisterTemplates() {
    // Every character of the catalogue is a template; only those may come from the network.
    RegisterCharacterTemplates(*app_);
    // The vehicles and the seat of every character; placed sandbox objects too (the
    // vehicles among them), and the placing side of every character.
    RegisterVehicleTemplates(*app_);
    // Needs the character templates to be registered already, since it adds to them.
    ExtendCharactersWithSeats(*app_);
    std::vector<std::string> placeable = RegisterSandboxTemplates(*app_);
    for (const std::string& name : RegisterHazardTemplates(*app_)) placeable.push_back(name);
    // Decides which object names the network may spawn. The list of placeable objects is fixed now
    // and copied into the function, while the vehicles and the characters are looked up at each
    // call.
    session_->SetSpawnFilter([this, placeable](const std::string& name) {
        if (std::find(placeable.begin(), placeable.end(), name) != placeable.end()) return true;
        if (VehicleCatalogue::Get().Find(name)) return true;
        DataModel* dm = DataModel::instance.in(*app_);
        // With no catalogue the answer is no, and that includes the zombie templates, which are
        // tested last.
        if (!dm) return false;
        for (const auto& id : dm->CharacterTemplateNames())
            if (id == name) return true;
        return IsZombieTemplate(name);
    });
}

void GameClient::RegisterScenes() {
    app_->scenes().Register("MainMenu", [](engine::App& app) {
        AddEconomyManagers(app.world());
        // Each manager on a root of its own: a copy made by a later menu load destroys
        // its own object only.
        app.world().Create("LocalizatioManager")->AddComponent<LocalizationManager>();
        app.world().Create("MultiplayerController")->AddComponent<MultiplayerController>();
        // The quality level and shadows of the scene, from the device and the player's choice.
        app.world().Create("GameSettings")->AddComponent<GameSettings>();
        BuildMenuScene(app);
    });
    RegisterMapScenes(*app_);
    // Runs for each map scene and adds the objects that do not depend on the map itself. The map
    // id is not used.
    SetMapSceneHook([](engine::App& app, MapID) {
        app.world().Create("GameSettings")->AddComponent<GameSettings>();
        // The frame-rate display of development builds (it switches itself off elsewhere).
        app.world().Create("FPSLogger")->AddComponent<FPSLogger>()->roundTripMs = [] {
            net::NetSession* s = net::NetSession::Get();
            // The session counts in seconds and the display in whole milliseconds: 0.0457 becomes
            // 45. Without a session it is 0.
            return s ? int(s->client().roundTripSeconds() * 1000) : 0;
        };
        engine::GameObject* controller = app.world().Create("GameController");
        // A constant view id, as for the zombie manager: each client builds this object itself,
        // and messages for it must find it under the same number.
        controller->AddComponent<net::NetworkView>(GameController::kSceneViewId);
        controller->AddComponent<GameController>();
        engine::GameObject* panel = app.world().Create("TeamSelectionPanel");
        panel->AddComponent<engine::UIView>("TeamSelectionPanel");
        panel->AddComponent<TeamSelectionPanel>();
        // The third-person camera is the one in use until the first-person camera comes
        // with the weapons; before a character exists it keeps a view over the map.
        engine::GameObject* eye = app.world().Create("Main Camera");
        // 30 up and 40 back from the centre, so the view starts 50 units from the point it looks
        // at.
        eye->transform().SetPosition({0, 30, -40});
        eye->transform().LookAt({0, 0, 0});
        auto* lens = eye->AddComponent<engine::Camera>();
        // The arena wakes when the scene is complete; its settings are there already.
        if (auto* arena = app.world().FindObjectOfType<ArenaScript>()) lens->backgroundColor = glm::vec4(arena->environment.skyColor, 1);
        // Added switched off; switched on from the start it would not leave the view over the map
        // in place.
        eye->AddComponent<TPSCamera>()->SetEnabled(false);
        eye->AddComponent<SpawnCameraSwitch>();
        engine::StaticGeometryBuilder::BuildStaticColliders(app.world());
    });
    // The camera turns with the game input's look drag and tells the character where it looks.
    *TPSCamera::lookDelta = [] {
        GameInputController* input = GameInputController::instance.get();
        // With no input controller in the scene there is no drag, and the camera stays where it
        // points.
        return input ? input->mouseDelta : glm::vec2(0);
    };
    *TPSCamera::lookPointSink = [](glm::vec3 point, CamMode mode) {
        // The point is dropped when there is no match or our character does not exist yet; the
        // camera may already be running then.
        if (GameController* gc = GameController::instance.get(); gc && OurCharacter(gc))
            OurCharacter(gc)->SetTargetAndLookPoint(point, int(mode));
    };

    // These functions let match code reach the interface, the store and the catalogue without
    // including them. Panel and catalogue are fetched at each call and not captured, because a
    // scene load can replace them.
    MatchHooks& hooks = MatchHooks::Get();
    hooks.showTeamJoiningPanel = [] {
        if (TeamSelectionPanel* panel = TeamSelectionPanel::instance.get()) panel->Show();
    };
    hooks.selectedCharacter = [] { return StorageController::SelectedPlayer(); };
    hooks.playerName = [] { return StorageController::PlayerName(); };
    hooks.randomSkinIndex = [](const std::string& id) {
        DataModel* dm = DataModel::instance.get();
        // Without a catalogue the first index is the answer; the colour and map hooks below
        // likewise fall back to white and to a fixed map.
        return dm ? dm->GetRandomSkinIndex(id) : uint8_t(0);
    };
    hooks.teamColor = [](TeamID team) {
        DataModel* dm = DataModel::instance.get();
        if (!dm) return glm::vec4(1);
        // Any team other than TeamA gets the colour of TeamB, so callers should ask only for real
        // teams.
        return team == TeamID::TeamA ? dm->teamA_Color : dm->teamB_Color;
    };
    *MultiplayerController::mapForMode = [](GameMode mode) {
        DataModel* dm = DataModel::instance.get();
        return dm ? dm->GetMapForMode(mode) : MapID::Proto01;
    };
}

// A handler returns true when its command is finished, with the error set if it was refused, and
// false when it should be tried again later. Waiting for a window to open therefore needs no delay
// in the script.
void GameClient::RegisterScriptCommands() {
    using Command = HeadlessScript::Command;
    script_.Register("quit", [this](const Command&, std::string&) {
        app_->Quit();
        return true;
    });
    // Buttons and fields by id. One that is not there or not shown yet (a window still
    // opening) is waited for; one that is shown but cannot be used is an error.
    auto control = [this](const Command& c, std::string& error) -> engine::Selectable* {
        // There are three kinds of result. Null with an error is a malformed command, null without
        // one means keep waiting, and a control with an error is shown but cannot be used. The
        // commands below tell them apart by looking at both the pointer and the error.
        if (c.args.size() != 1) {
            error = c.name + " needs one button id";
            return nullptr;
        }
        engine::Selectable* s = engine::UIRoot::Of(*app_).Find<engine::Selectable>(c.args[0]);
        if (!s || !s->IsVisibleInHierarchy()) return nullptr;
        if (!s->interactable) error = "button " + c.args[0] + " cannot be used now";
        return s;
    };
    script_.Register("press", [control](const Command& c, std::string& error) {
        engine::Selectable* s = control(c, error);
        if (s && error.empty()) s->Press();
        // False only when there is neither a control nor an error, which is the waiting case. A
        // disabled button returns true with its error, and the script does not wait for it to be
        // enabled.
        return s != nullptr || !error.empty();
    }, "press BUTTON");
    script_.Register("release", [control](const Command& c, std::string& error) {
        engine::Selectable* s = control(c, error);
        if (s) {
            // Only the error of a disabled control is dropped, since it comes with a control; a
            // wrong number of arguments gives no control and keeps its error.
            error.clear();  // a held button is always released
            s->Release();
        }
        return s != nullptr || !error.empty();
    }, "release BUTTON");
    script_.Register("tap", [control](const Command& c, std::string& error) {
        engine::Selectable* s = control(c, error);
        if (s && error.empty()) s->Click();
        return s != nullptr || !error.empty();
    }, "tap BUTTON");
    script_.Register("text", [this](const Command& c, std::string& error) {
        if (c.args.empty()) {
            error = "text needs a field id";
            return true;
        }
        auto* field = engine::UIRoot::Of(*app_).Find<engine::InputField>(c.args[0]);
        if (!field || !field->IsVisibleInHierarchy()) return false;
        std::string typed;
        // Puts the words after the field id back together with single spaces: the arguments
        // "nick", "John" and "Smith" enter "John Smith" into nick. With the id alone, an empty
        // text is entered.
        for (size_t i = 1; i < c.args.size(); ++i) typed += (i > 1 ? " " : "") + c.args[i];
        field->Enter(typed);
        return true;
    }, "text FIELD TEXT...");
    script_.Register("team", [this](const Command& c, std::string& error) {
        if (c.args.size() != 1 || (c.args[0] != "A" && c.args[0] != "B" && c.args[0] != "auto")) {
            error = "team takes A, B or auto";
            return true;
        }
        // The panel is found through its instance, which names no app, unlike the UIRoot lookups
        // above that are given one.
        engine::App::Scope scope(*app_);
        TeamSelectionPanel* panel = TeamSelectionPanel::instance.get();
        if (!panel) return false;  // no map loaded yet
        // Tested before visibility: once the team is chosen the panel may be hidden, and the
        // command would otherwise wait for it without end.
        if (panel->joined()) {
            error = "the team is already chosen";
            return true;
        }
        if (!panel->gameObject().activeInHierarchy() || !panel->window->IsVisibleInHierarchy()) return false;
        if (c.args[0] == "auto") {
            // Joins directly with the panel's own choice, so the test for a disabled button below
            // does not apply to it.
            panel->JoinToTeam(panel->CountdownChoice());
            return true;
        }
        engine::Button* button = c.args[0] == "A" ? panel->SelectTeamA_Btn : panel->SelectTeamB_Btn;
        if (!button->IsInteractable()) {
            error = "team " + c.args[0] + " is full";
            return true;
        }
        button->Click();
        return true;
    }, "team A|B|auto");
}

bool GameClient::quitRequested() const { return app_->quitRequested(); }

// Hooks and script run before the app's frame, so what a script presses or types is already in
// place when the game advances. Both times come from the caller: the delta moves the game, the
// clock times the script and the report.
void GameClient::Frame(double deltaSeconds, double clockSeconds) {
    engine::App::Scope scope(*app_);
    for (auto& hook : frameHooks_) hook();
    script_.Run(clockSeconds, errors_);
    app_->Frame(deltaSeconds);
    // A negative time switches the timed report off, and 0 writes it after the first frame. With
    // reportAt 5 and frames at 4.99 and 5.01, it is written at 5.01 and includes that frame's
    // changes.
    if (options_.reportAt >= 0 && !reportWritten_ && clockSeconds >= options_.reportAt) {
        std::string error;
        if (!WriteReport(error)) errors_.push_back(error);
        // Set after a failure too, so an unwritable file gives one error and not one in each
        // frame.
        reportWritten_ = true;
    }
}

}  // namespace game
