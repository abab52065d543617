// The report's view of how each character looks: "anim" (each animator layer and its
// active state) and "clothing" (worn set, team texture, whole body or arms only).
#include <nlohmann/json.hpp>

#include "game/character/CharacterAnimation.h"
#include "game/character/Characters.h"
#include "game/character/CharacterMotor.h"
#include "game/character/PlayerClothingManager.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"

namespace game {

namespace {

using nlohmann::ordered_json;

void AddLook(const CharacterMotor& c, ordered_json& j) {
    if (const auto* a = c.GetComponent<CharacterAnimation>()) {
        ordered_json anim = ordered_json::object();
        for (const auto& [layer, state] : a->LayerStates()) anim[layer] = state;
        j["anim"] = anim;
    }
    if (auto* clothing = c.GetComponent<PlayerClothingManager>()) {
        ordered_json look;
        look["set"] = clothing->set;
        if (const PlayerSet* s = clothing->worn()) {
            look["texture"] = s->FullBody.mainTexture;
            look["arms"] = s->LeftArm.activeSelf();
            look["bodyLayer"] = s->FullBody.layer();
        }
        j["clothing"] = look;
    }
}

}  // namespace

void InstallAnimPart(GameClient& client) {
    client.AddReportSection([](ordered_json& r) {
        GameController* gc = GameController::instance.get();
        if (!gc) return;
        if (r.contains("self"))
            if (const CharacterMotor* self = OurCharacter(gc)) AddLook(*self, r["self"]);
        if (!r.contains("characters")) return;
        for (ordered_json& entry : r["characters"]) {
            if (!entry.contains("viewId")) continue;
            const int32_t id = entry["viewId"].get<int32_t>();
            for (const CharacterMotor* c : RoomCharacters(gc))
                if (c->viewId() == id) AddLook(*c, entry);
        }
    });
}

}  // namespace game
