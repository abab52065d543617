// The character's part of the client: the match input in every map scene, the script's
// stick, look, hit and key commands, and the character's report keys.
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIView.h"
#include "game/character/CharacterMotor.h"
#include "game/character/DamageReceiver.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/input/GameInputController.h"
#include "game/input/InputHudPanel.h"
#include "game/input/JoystickController.h"
#include "game/ui/MenuWidgets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/match/GameController.h"
#include "game/character/Characters.h"

namespace game {

namespace {

using Command = HeadlessScript::Command;

// Accepts the text only if all of it is one finite number. A failed parse may still have written
// to out ("1.5x" leaves 1.5 there), so callers must check the result first.
bool ParseFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // from_chars stops at the first character it can't use and also reads "inf" and "nan"; the
    // last two tests turn those away.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// The script's look finger: a drag of one frame, released at the start of the next unless
// another drag follows. It moves the mouse, the pointer the desktop's look reads.
struct ScriptLook {
    // A negative x means the pointer has no place yet; the first look command puts it at the
    // screen centre.
    glm::vec2 pointer{-1};
    bool dragging = false;
};

// Builds the input object of one map scene. The view comes first among the components because the
// captions below are looked up in its panel.
void AddMatchInput(engine::App& app) {
    engine::GameObject* input = app.world().Create("GameInput");
    input->AddComponent<engine::UIView>("InputHud");
    input->AddComponent<JoystickController>();
    input->AddComponent<GameInputController>();
    input->AddComponent<InputHudPanel>();
    // The HUD's captions in the language in use.
    engine::Panel& hud = input->GetComponent<engine::UIView>()->panel();
    // Each pair is a button's id in the HUD and the key of its text; the two happen to be equal
    // here.
    const std::pair<const char*, const char*> captions[] = {{"fire", "fire"},         {"jump", "jump"},
                                                            {"reload", "reload"},     {"medicine", "medicine"},
                                                            {"interact", "interact"}};
    // A widget the layout doesn't have is skipped, so a HUD without one of these buttons still
    // works.
    for (const auto& [id, key] : captions)
        if (auto* button = hud.Find<engine::Button>(id)) MenuWidgets::Localize(*input, button->label(), key);
    if (auto* caption = hud.Find<engine::Label>("autoshoot_caption")) MenuWidgets::Localize(*input, *caption, "autoshoot");
    if (auto* tip = hud.Find<engine::Label>("autoshoot_tip_text")) MenuWidgets::Localize(*input, *tip, "autoshoot_tip");
}

void RegisterStick(GameClient& client) {
    // The script commands here share one convention: true means the command is finished, with or
    // without an error, and false means it can't run yet and should be tried again. Bad arguments
    // therefore return true, as waiting would not mend them.
    client.script().Register("stick", [](const Command& c, std::string& error) {
        float x = 0, y = 0;
        // The count is tested first, so the arguments are not indexed when they are missing.
        if (c.args.size() != 2 || !ParseFloat(c.args[0], x) || !ParseFloat(c.args[1], y) || std::abs(x) > 1 ||
            std::abs(y) > 1) {
            error = "stick takes X and Y, each -1..1";
            return true;
        }
        GameInputController* input = GameInputController::instance.get();
        if (!input || !input->myJoystick) return false;  // no match yet
        // The axes are stored and the command has no release of its own, so a script sends "stick
        // 0 0" to centre the stick.
        input->myJoystick->scriptAxes = {x, y};
        return true;
    }, "stick X Y");
}

// The frame hook and the command share one ScriptLook through the shared pointer, which keeps it
// alive after this function returns. The command presses and drags; the hook lets go on a later
// frame.
void RegisterLook(GameClient& client, std::shared_ptr<ScriptLook> look) {
    engine::App* app = &client.app();
    client.AddFrameHook([look] {
        if (!look->dragging) return;
        // Cleared even when there is no input controller, so a drag left over from a finished
        // match does not release a finger in the next one.
        look->dragging = false;
        if (GameInputController* input = GameInputController::instance.get()) input->GeneralListenerAreaTouchUp();
    });
    client.script().Register("look", [app, look](const Command& c, std::string& error) {
        float dx = 0, dy = 0;
        if (c.args.size() != 2 || !ParseFloat(c.args[0], dx) || !ParseFloat(c.args[1], dy)) {
            error = "look takes DX and DY in pixels";
            return true;
        }
        GameInputController* input = GameInputController::instance.get();
        if (!input) return false;
        engine::Input& mouse = engine::Input::Of(*app);
        if (look->pointer.x < 0) look->pointer = engine::UIRoot::Of(*app).screenSize() * 0.5f;
        // The finger comes down where the pointer is; wait a frame for it to get there.
        if (mouse.mousePosition() != look->pointer) {
            mouse.SetMousePosition(look->pointer);
            return false;
        }
        // The press comes before the move, so the whole step counts as a drag: from a pointer at
        // 400, 300, "look 50 0" presses there and moves to 450, 300. A finger that is already down
        // is not pressed again.
        if (input->fingerId == -1) input->GeneralListenerAreaTouchDown();
        look->pointer += glm::vec2(dx, dy);
        mouse.SetMousePosition(look->pointer);
        look->dragging = true;
        return true;
    }, "look DX DY");
}

// A shot before the weapons exist: the local character hits the named player's root
// receiver, as a bullet would, through the usual gathering window and damage call.
void RegisterHit(GameClient& client) {
    // Without the headless option the command is not registered at all.
    if (!client.options().headless) return;
    client.script().Register("hit", [](const Command& c, std::string& error) {
        float damage = 0;
        if (c.args.size() != 2 || !ParseFloat(c.args[1], damage) || damage <= 0) {
            error = "hit takes a player name and a positive damage";
            return true;
        }
        GameController* gc = GameController::instance.get();
        // Our own character must exist as well, since its view id is passed as the source of the
        // damage.
        if (!gc || !OurCharacter(gc)) return false;
        for (CharacterMotor* target : RoomCharacters(gc)) {
            // Names must match exactly and the first match takes the hit. A name nobody in the
            // room has keeps the command waiting.
            if (target->playerName() != c.args[0]) continue;
            if (DamageReceiver* receiver = target->health().rootReceiver())
                receiver->Damage(damage, OurCharacter(gc)->viewId());
            else
                error = "player " + c.args[0] + " has nothing to hit";
            return true;
        }
        return false;  // not in the room yet
    }, "hit NAME DAMAGE");
}

void RegisterKey(GameClient& client) {
    // A "key" command registered earlier by someone else stays in place.
    if (client.script().Knows("key")) return;
    engine::App* app = &client.app();
    client.script().Register("key", [app](const Command& c, std::string& error) {
        // With a wrong argument count key is empty, and the test below then stops before it reads
        // c.args[1].
        auto key = c.args.size() == 2 ? engine::KeyCodeFromName(c.args[0]) : std::nullopt;
        if (!key || (c.args[1] != "down" && c.args[1] != "up")) {
            error = "key takes a key name and down or up";
            return true;
        }
        // This sets a lasting state: a script that sends "key NAME down" has to send the matching
        // "up" itself.
        engine::Input::Of(*app).SetKey(*key, c.args[1] == "down");
        return true;
    }, "key KEY down|up");
}

void AddReport(GameClient& client) {
    client.AddReportSection([](nlohmann::ordered_json& r) {
        // This section adds to "self" and does not create it, so the section that writes "self"
        // has to run earlier.
        if (!r.contains("self")) return;
        GameController* gc = GameController::instance.get();
        CharacterMotor* self = gc ? OurCharacter(gc) : nullptr;
        if (!self) return;
        r["self"]["medicine"] = self->supplies.medicine;
        // The look entry is left out while no input controller exists; medicine is reported
        // regardless.
        if (GameInputController* input = GameInputController::instance.get())
            r["self"]["look"] = nlohmann::ordered_json::array({input->moveOffset.x, input->moveOffset.y});
    });
}

}  // namespace

void InstallCharacterPart(GameClient& client) {
    engine::App* app = &client.app();
    // Subscribed once for the client; each later load of a scene other than the main menu builds
    // its own input object. A map loaded before this call would get none.
    client.app().scenes().SceneLoaded.Subscribe([app](const std::string& scene) {
        if (scene != "MainMenu") AddMatchInput(*app);
    });
    RegisterStick(client);
    RegisterLook(client, std::make_shared<ScriptLook>());
    RegisterHit(client);
    RegisterKey(client);
    AddReport(client);
}

}  // namespace game
