// The sandbox's part of the client: the inventory, carry controls, save window and saved-game
// restore in every map scene; the desktop keys; the script's inventory, place, select,
// carry, turn, throw, drop, delete, save and load commands; the "placed" and "savedGames"
// report sections.
#include <charconv>
#include <cmath>
#include <ctime>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/core/Templates.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UIView.h"
#include "game/cameras/BaseCamera.h"
#include "game/cameras/CarOrPlayerSwitcher.h"
#include "game/cameras/TrackingStationCamera.h"
#include "game/character/Characters.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/economy/InvItemsPrefabDatabase.h"
#include "game/sandbox/BaseEnterTrigger.h"
#include "game/sandbox/GameSavingManager.h"
#include "game/sandbox/InventoryObject.h"
#include "game/sandbox/PlayerInventoryManager.h"
#include "game/sandbox/SavedGameRestorer.h"
#include "game/sandbox/TrackingStation.h"
#include "game/ui/InventoryInputController.h"
#include "game/ui/InventoryWidget.h"
#include "game/ui/LoadSavedGameScreen.h"
#include "game/ui/SaveGamePanel.h"
#include "game/ui/ScreenManager.h"
#include "net/client/NetSession.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

using Command = HeadlessScript::Command;
using ordered_json = nlohmann::ordered_json;

// Runs for every scene but the main menu. The keys and commands below find the inventory, its
// controls and the save panel through their instances, so until this has run the keys do nothing
// and the commands that need them wait.
void AddSandboxObjects(engine::App& app) {
    engine::GameObject* ui = app.world().Create("SandboxUI");
    ui->AddComponent<engine::UIView>("Inventory");
    ui->AddComponent<InventoryWidget>();
    engine::GameObject* controls = app.world().Create("InventoryControls");
    controls->AddComponent<engine::UIView>("InventoryControls");
    controls->AddComponent<InventoryInputController>();
    engine::GameObject* save = app.world().Create("SaveGame");
    save->AddComponent<engine::UIView>("SaveGame");
    save->AddComponent<SaveGamePanel>();
    app.world().Create("SavedGameRestorer")->AddComponent<SavedGameRestorer>();
    AddBaseEnterTriggers(app);
}

// Null both before our character has spawned and when it has no inventory manager. The commands
// take either as "not yet" and return false; the keys just skip the frame.
PlayerInventoryManager* OurManager() {
    CharacterMotor* me = OurCharacter();
    return me ? me->gameObject().GetComponent<PlayerInventoryManager>() : nullptr;
}

// Keeps typing apart from the hotkeys: an "i" in a save's title must not open the inventory. Only
// the save panel's name field is looked at, so another text field used in a map has to be added
// here.
bool AnyFieldFocused(engine::App& app) {
    bool focused = false;
    if (SaveGamePanel* p = SaveGamePanel::instance.in(app)) focused = p->gameNameInput && p->gameNameInput->isFocused();
    return focused;
}

// Desktop: I the inventory, F pick up or put down, T throw (hold to throw harder),
// Backspace delete what is carried, Z and X turn it, N and M bring it nearer or further.
void SandboxKeys(engine::App& app) {
    engine::Input& in = engine::Input::Of(app);
    PlayerInventoryManager* m = OurManager();
    InventoryInputController* controls = InventoryInputController::instance.in(app);
    // The key handling below needs both the manager and the controls, so one missing object turns
    // off all the keys for this frame.
    if (!m || !controls || AnyFieldFocused(app)) return;
    // Comes before the selection test, so the inventory opens with empty hands too.
    if (in.GetKeyDown(engine::KeyCode::I))
        if (InventoryWidget* w = InventoryWidget::instance.in(app)) w->Show();
    // The cast to void gives both branches of the conditional the same type, as putting an item
    // down returns nothing while picking one up returns a result that is not used here.
    if (in.GetKeyDown(engine::KeyCode::F)) m->HasSelection() ? m->DeselectCurrentItem() : (void)m->SelectItemInFront();
    // Asked again after F: an item picked up in this frame can be turned at once, and one just put
    // down is no longer touched by the keys below.
    if (!m->HasSelection()) return;
    if (in.GetKeyDown(engine::KeyCode::T)) controls->ThrowBtnDown();
    if (in.GetKeyUp(engine::KeyCode::T)) controls->ThrowBtnUp();
    if (in.GetKeyDown(engine::KeyCode::Backspace)) m->RemoveSelectedItem();
    // X counts as +1 and Z as -1, so both together cancel out. In a frame of 0.02 seconds X asks
    // for 1 * 0.02 * 180 = 3.6 degrees, which the division below turns into pixels; its minus sign
    // makes X turn against a positive `turn` command, and Z along with it.
    const float turn = (in.GetKey(engine::KeyCode::X) ? 1.0f : 0.0f) - (in.GetKey(engine::KeyCode::Z) ? 1.0f : 0.0f);
    // 180 degrees a second, in the turning area's pixels.
    if (turn != 0) m->SetRotationDelta(turn * float(app.time().deltaTime) * 180.0f / -PlayerInventoryManager::kTurnDegreesPerPixel, 0);
    // Sent every frame while something is carried, so letting go of both keys sends 0 and ends the
    // movement. M wins when both are down.
    controls->SetDistanceHold(in.GetKey(engine::KeyCode::M) ? 1 : in.GetKey(engine::KeyCode::N) ? -1 : 0);
}

// The whole text must be a number: "-45" passes, while "12deg", "+5" and an empty text fail.
// from_chars also reads "inf" and "nan", which the last test turns away. A failed call may already
// have written out (12 for "12deg"), so use it only when the result is true.
bool ParseFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Undoes the script's splitting into words: "My" and "base" give "My base", and no words give an
// empty text. Runs of several spaces are not restored.
std::string Joined(const std::vector<std::string>& args) {
    std::string out;
    for (const std::string& a : args) out += (out.empty() ? "" : " ") + a;
    return out;
}

// Each command returns true when it is finished, with the error text set if it failed, and false
// when something it needs is not there yet and it should wait. Where arguments are checked, that
// mostly comes before the objects are looked up, so wrong usage is reported at once instead of
// waiting.
void RegisterCommands(GameClient& client) {
    engine::App* app = &client.app();
    HeadlessScript& script = client.script();
    script.Register("inventory", [app](const Command& c, std::string& error) {
        if (c.args.size() != 1 || (c.args[0] != "open" && c.args[0] != "close")) {
            error = "inventory takes open or close";
            return true;
        }
        InventoryWidget* w = InventoryWidget::instance.in(*app);
        if (!w || !OurManager()) return false;
        // Show both opens and closes, so it is called only when the wanted state differs from the
        // present one; `inventory open` on an open inventory changes nothing.
        if ((c.args[0] == "open") != w->isOpen()) w->Show();
        return true;
    }, "inventory open|close");
    script.Register("place", [app](const Command& c, std::string& error) {
        if (c.args.size() != 1) {
            error = "place takes an item id of the sandbox catalogue";
            return true;
        }
        InventoryWidget* w = InventoryWidget::instance.in(*app);
        InvItemsPrefabDatabase* db = InvItemsPrefabDatabase::instance.in(*app);
        if (!w || !db || !OurManager()) return false;
        // Searches category by category and takes the first item with this id.
        for (const InventoryCategoryData& cat : db->InventoryCategories)
            for (const InvItemPrefabData& item : cat.items)
                if (item.id == c.args[0]) {
                    // An error and not a wait: nothing here opens the window, so the script has to
                    // run `inventory open` first.
                    if (!w->isOpen()) {
                        error = "place: the inventory is not open";
                        return true;
                    }
                    w->OnItemClick(item);
                    return true;
                }
        // Reached only after every category was searched without a match.
        error = "place: no sandbox item " + c.args[0];
        return true;
    }, "place ITEM_ID");
    script.Register("select", [](const Command&, std::string&) {
        // Whether an item was in front is not reported: the command waits only for our manager to
        // exist, and a script has to look at "carriedBy" in the report to learn if the pick-up
        // worked.
        if (PlayerInventoryManager* m = OurManager()) m->SelectItemInFront();
        return OurManager() != nullptr;
    }, "select");
    script.Register("carry", [app](const Command& c, std::string& error) {
        if (c.args.size() != 1 || (c.args[0] != "near" && c.args[0] != "far" && c.args[0] != "stop")) {
            error = "carry takes near, far or stop";
            return true;
        }
        InventoryInputController* controls = InventoryInputController::instance.in(*app);
        // Waits for the controls alone; unlike its neighbours, this command does not ask for our
        // character.
        if (!controls) return false;
        controls->SetDistanceHold(c.args[0] == "far" ? 1 : c.args[0] == "near" ? -1 : 0);
        return true;
    }, "carry near|far|stop");
    script.Register("turn", [](const Command& c, std::string& error) {
        float degrees = 0;
        // The count is tested first, so args[0] is read only when it exists.
        if (c.args.size() != 1 || !ParseFloat(c.args[0], degrees)) {
            error = "turn takes degrees";
            return true;
        }
        PlayerInventoryManager* m = OurManager();
        if (!m) return false;
        // The manager takes its turn in pixels of the turning area, so degrees are divided by the
        // degrees per pixel. If a pixel were worth half a degree, `turn 90` would send 180.
        m->SetRotationDelta(degrees / PlayerInventoryManager::kTurnDegreesPerPixel, 0);
        return true;
    }, "turn DEG");
    script.Register("throw", [](const Command& c, std::string& error) {
        // Stays 0 when no strength is given; ParseFloat runs only if there is exactly one
        // argument.
        float strength = 0;
        if (c.args.size() > 1 || (c.args.size() == 1 && !ParseFloat(c.args[0], strength))) {
            error = "throw takes an optional strength 0..1";
            return true;
        }
        PlayerInventoryManager* m = OurManager();
        if (!m) return false;
        m->ThrowItem(strength);
        return true;
    }, "throw [STRENGTH]");
    script.Register("drop", [](const Command&, std::string&) {
        PlayerInventoryManager* m = OurManager();
        if (m) m->DeselectCurrentItem();
        // Finished as soon as the manager exists, whether or not anything was carried; `delete`
        // works the same way.
        return m != nullptr;
    }, "drop");
    script.Register("delete", [](const Command&, std::string&) {
        PlayerInventoryManager* m = OurManager();
        if (m) m->RemoveSelectedItem();
        return m != nullptr;
    }, "delete");
    script.Register("save", [app](const Command& c, std::string& error) {
        SaveGamePanel* p = SaveGamePanel::instance.in(*app);
        // Needs our manager as well as the panel, so a save asked for before the character has
        // spawned waits for it.
        if (!p || !OurManager()) return false;
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // Save returns an empty text when it fails. The local time is handed in, so the panel does
        // not have to read the clock for this call.
        if (p->Save(Joined(c.args), local).empty()) error = "save: the game could not be stored";
        return true;
    }, "save TITLE");
    script.Register("load", [app](const Command& c, std::string& error) {
        ScreenManager* m = ScreenManager::instance.in(*app);
        auto* screen = m ? dynamic_cast<LoadSavedGameScreen*>(m->loadSavedGameScreen) : nullptr;
        // The cast gives null for a missing manager, a missing screen or one of another type, and
        // each of these makes the command wait.
        if (!screen) return false;  // not in the menu yet
        const std::string wanted = Joined(c.args);
        // A title as listed, or the typed name it began with (the newest such save).
        std::string title;
        // rfind from position 0 is a test for a prefix. `load base` finds "base" itself and titles
        // that begin with "base game_", but not "base2 game_...". The loop does not stop at a
        // match, so the last one in the list is taken.
        for (const std::string& t : GameSavingManager::GetSavedGamesList(app->store()))
            if (t == wanted || t.rfind(wanted + " game_", 0) == 0) title = t;
        // The list of saves is read once: an unknown title is an error straight away, not a reason
        // to wait.
        if (title.empty()) {
            error = "load: no saved game " + wanted;
            return true;
        }
        m->ShowScreen(screen);  // as the player would open the list first
        if (!screen->LoadGame(title)) error = "load: " + title + " could not be opened";
        return true;
    }, "load TITLE");
}

void AddReport(GameClient& client) {
    engine::App* app = &client.app();
    client.AddReportSection([app](ordered_json& r) {
        r["savedGames"] = GameSavingManager::GetSavedGamesList(app->store());
        net::NetSession* s = net::NetSession::Get();
        // The saved games are reported everywhere, "placed" only inside a room; outside one the
        // key is missing rather than empty.
        if (!s || !s->inRoom()) return;
        // Who carries what: every character's manager knows.
        std::map<int32_t, std::string> carriers;
        // Collects view id to player name once, before the items are walked, so each item needs
        // just one lookup. Characters without an inventory manager or with empty hands add
        // nothing.
        for (CharacterMotor* c : RoomCharacters(GameController::instance.get()))
            if (auto* m = c->gameObject().GetComponent<PlayerInventoryManager>())
                if (InventoryObject* item = m->currentItemObject.get()) carriers[item->viewId()] = c->playerName();
        // Made an array from the start, so a room without items reports [] and not null.
        ordered_json placed = ordered_json::array();
        for (const auto& [id, view] : s->views()) {
            auto* item = view->gameObject().GetComponent<InventoryObject>();
            // The session's views cover more than sandbox items; those without an InventoryObject
            // are passed over.
            if (!item) continue;
            const glm::vec3 p = view->gameObject().transform().position();
            auto carried = carriers.find(id);
            // Pairs that begin with a string make an object, while the three bare numbers of "pos"
            // make an array. "carriedBy" is null for an item no one holds.
            ordered_json entry = {{"viewId", id},
                                  {"item", item->prefabName()},
                                  {"pos", {p.x, p.y, p.z}},
                                  {"hp", item->hp},
                                  {"carriedBy", carried == carriers.end() ? ordered_json(nullptr) : ordered_json(carried->second)}};
            // A tracking station: the picture its screen shows ("" as the template shows it).
            if (auto* station = dynamic_cast<TrackingStation*>(item)) entry["screen"] = station->shownPicture;
            placed.push_back(std::move(entry));
        }
        r["placed"] = placed;
    });
}

}  // namespace

// The tracking station's camera is drawn by the cameras: its drawing camera joins the placed
// camera part of the template, and the station and the camera learn of each other.
void JoinTrackingStationCamera(engine::GameObject& root) {
    TrackingStation* station = root.GetComponent<TrackingStation>();
    TrackingCameraObject* part = station ? root.GetComponentInChildren<TrackingCameraObject>() : nullptr;
    // A root without a station, or a station without the camera part, is left as it was.
    if (!part) return;
    auto* drawing = part->gameObject().AddComponent<TrackingStationCamera>();
    drawing->myCam = part->gameObject().GetComponentInChildren<engine::Camera>(true);
    drawing->renderer = &part->gameObject();
    // The station's renderer may be absent; trackingStation is then left unset here.
    if (station->renderer) drawing->trackingStation = &station->renderer->gameObject();
    // Looked up at each call, since the active camera can change between character and car. The
    // main camera stands in when there is no switcher, no active camera, or an active one without
    // a cam.
    drawing->viewer = [] {
        CarOrPlayerSwitcher* switcher = CarOrPlayerSwitcher::instance.get();
        BaseCamera* active = switcher ? switcher->activeCamera.get() : nullptr;
        return active && active->cam ? active->cam : engine::Camera::main();
    };
    // The two callbacks below sit on each other's objects, and either object may be destroyed
    // first. They therefore hold Refs and test them at each call, where a raw pointer could be
    // left dangling.
    engine::Ref<TrackingStation> stationRef(station);
    engine::Ref<TrackingStationCamera> drawingRef(drawing);
    // From camera to station: the station hears whether the camera is rendering and gets the
    // texture to use when that is not supported. The first flag is not used.
    drawing->onStateChanged = [stationRef, drawingRef](bool, bool rendering) {
        TrackingStation* s = stationRef.get();
        TrackingStationCamera* d = drawingRef.get();
        if (s && d) s->OnCameraState(rendering, d->notSupportedTexture);
    };
    // From station to camera: a picture the station names is passed on for the camera to set as
    // its render texture.
    station->onRenderTexture = [drawingRef](const std::string& picture) {
        if (TrackingStationCamera* d = drawingRef.get()) d->SetRenderTexture(picture);
    };
}

void InstallSandboxPart(GameClient& client) {
    engine::App* app = &client.app();
    // Extended only if the app has this template, so an app without tracking stations installs the
    // rest unchanged.
    if (app->templates().Has("TrackingStation")) app->templates().Extend("TrackingStation", JoinTrackingStationCamera);
    app->scenes().SceneLoaded.Subscribe([app](const std::string& scene) {
        if (scene != "MainMenu") AddSandboxObjects(*app);
    });
    // The hook also runs in the main menu, where SandboxKeys finds no character or controls and
    // returns early.
    client.AddFrameHook([app] { SandboxKeys(*app); });
    RegisterCommands(client);
    AddReport(client);
}

}  // namespace game
