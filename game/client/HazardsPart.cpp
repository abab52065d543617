// The map's hazards and gifts in every map scene: its burning pools (the barrels and mines
// are room objects the map spawners bring) and the pickup generator; the script's `moveto`;
// the report's "pickups" and "self.supplies".
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/character/CharacterHealth.h"
#include "game/character/Characters.h"
#include "game/combat/HazardTemplates.h"
#include "game/combat/Pickups.h"
#include "game/combat/PlayerWeaponManager.h"
#include "game/input/GameInputController.h"
#include "game/input/JoystickController.h"
#include "net/client/NetworkView.h"

namespace game {

// Everything is installed once: a scene handler builds the hazards anew for each map, while the
// script command, the frame hook and the report section stay for the client's life. The command
// and the hook share `target`, held by shared pointer so that it outlives this call: the command
// sets the point, and the hook steers towards it and clears it on arrival.
void InstallHazardsPart(GameClient& client) {
    engine::App* app = &client.app();
    app->scenes().SceneLoaded.Subscribe([app](const std::string& scene) {
        if (scene == "MainMenu") return;
        AddMapDamageZones(*app);
        engine::GameObject* generator = app->world().Create("AmmoGenerator");
        generator->AddComponent<net::NetworkView>(AmmoGenerator::kSceneViewId);
        generator->AddComponent<AmmoGenerator>();
    });
    // Walks straight at a point until within half a metre (onto pickups, and later flags).
    auto target = std::make_shared<std::optional<glm::vec3>>();
    // Done as soon as the point is stored, not on arrival, so the script's next commands run while
    // the character walks. A second moveto replaces the point.
    client.script().Register("moveto", [target](const HeadlessScript::Command& c, std::string& error) {
        float v[3];
        bool ok = c.args.size() == 3;
        // Each word must be consumed whole: "3.5m" stops at the m and fails. "inf" and "nan" do
        // parse, so isfinite turns them away.
        for (size_t i = 0; ok && i < 3; ++i) {
            auto [ptr, ec] = std::from_chars(c.args[i].data(), c.args[i].data() + c.args[i].size(), v[i]);
            ok = ec == std::errc() && ptr == c.args[i].data() + c.args[i].size() && std::isfinite(v[i]);
        }
        if (!ok) {
            error = "moveto takes X Y Z";
            return true;
        }
        // No character yet: false makes the script try again next frame. Bad arguments were
        // checked first, so they are reported without waiting for a character.
        if (!OurCharacter()) return false;
        *target = glm::vec3(v[0], v[1], v[2]);
        return true;
    }, "moveto X Y Z");
    client.AddFrameHook([app, target] {
        if (!*target) return;
        engine::App::Scope scope(*app);
        CharacterMotor* me = OurCharacter();
        GameInputController* input = GameInputController::instance.get();
        // The point is kept, so the walk goes on once there is a character and a joystick again.
        if (!me || !input || !input->myJoystick) return;
        glm::vec3 to = **target - me->transform().position();
        // Height is ignored: an offset of (0.3, 4, 0.3) has a flat length of about 0.42 and counts
        // as arrived.
        to.y = 0;
        // The axes keep their last value, so they must be zeroed here or the character would walk
        // on. This exit also keeps a zero vector away from normalize below.
        if (glm::length(to) < 0.5f) {
            input->myJoystick->scriptAxes = {0, 0};
            target->reset();
            return;
        }
        // The stick is in the body's frame: right and forward.
        const glm::vec3 f = me->transform().forward(), r = glm::cross(glm::vec3(0, 1, 0), f);
        const glm::vec3 d = glm::normalize(to);
        // With f = (0, 0, 1), r is (1, 0, 0); a target towards +x then gives {-1, 0}, hence the
        // minus sign. The axes are worked out again each frame, so a turning body is followed.
        input->myJoystick->scriptAxes = {-glm::dot(d, r), glm::dot(d, f)};
    });
    client.AddReportSection([](nlohmann::ordered_json& r) {
        // Without a "self" object written by an earlier section, "pickups" is left out as well.
        if (!r.contains("self")) return;
        if (CharacterMotor* me = OurCharacter()) {
            nlohmann::ordered_json supplies = {{"armor", me->health().playerInfo.armor}, {"medicine", me->supplies.medicine},
                                               {"grenades", me->supplies.grenades}};
            // The weapon manager's counts, when there is one, replace those of the character.
            if (auto* weapons = me->gameObject().GetComponent<PlayerWeaponManager>()) {
                supplies["medicine"] = weapons->medsCount;
                supplies["grenades"] = weapons->grenadesCount;
            }
            r["self"]["supplies"] = supplies;
        }
        nlohmann::ordered_json pickups = nlohmann::ordered_json::array();
        if (AmmoGenerator* g = AmmoGenerator::instance.get())
            for (const auto& [code, bonus] : g->active())
                if (BaseBonus* b = bonus.get(); b && !b->taken) {
                    const glm::vec3 p = b->transform().position();
                    pickups.push_back({{"type", BonusTag(b->type)}, {"pos", {p.x, p.y, p.z}}});
                }
        r["pickups"] = pickups;
    });
}

}  // namespace game
