// The enemies' part of the client: the navigation system, the zombie templates, the zombie
// waves in every zombie-survival map scene, the computer players of every map scene
// (--bots), and the "zombies" and "mode" report keys.
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/nav/NavWorld.h"
#include "engine/ui/UIView.h"
#include "game/character/CharacterMotor.h"
#include "game/character/Characters.h"
#include "game/character/DamageReceiver.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/enemies/BotRoster.h"
#include "game/enemies/EnemyHooks.h"
#include "game/enemies/InvZombie.h"
#include "game/enemies/ZombieHud.h"
#include "game/enemies/ZombieManager.h"
#include "game/enemies/ZombieTemplates.h"
#include "game/match/GameConfigData.h"
#include "game/match/GameMode.h"
#include "game/ui/LocalizationManager.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

using nlohmann::ordered_json;

ordered_json Vec(glm::vec3 v) { return ordered_json::array({v.x, v.y, v.z}); }

// Adds the two objects of the mode: the manager of the waves and its display. The manager's
// network view takes a constant id, so the object gets the same id in each client that builds the
// scene.
void AddZombieSurvival(engine::App& app) {
    engine::GameObject* waves = app.world().Create("ZombieManager");
    waves->AddComponent<net::NetworkView>(ZombieManager::kSceneViewId);
    waves->AddComponent<ZombieManager>();
    engine::GameObject* hud = app.world().Create("ZombieHud");
    hud->AddComponent<engine::UIView>("ZombieHud");
    hud->AddComponent<ZombieHud>();
}

// A shot at a zombie before every weapon is there: our character hits the zombie's receiver
// (by view id, or the nearest one) as a bullet would.
void RegisterHitZombie(GameClient& client) {
    // The command exists only in the headless client; in a windowed one a script that uses it
    // finds nothing registered under this name.
    if (!client.options().headless) return;
    client.script().Register("hitzombie", [](const HeadlessScript::Command& c, std::string& error) {
        float damage = 0;
        int32_t id = 0;
        const bool nearest = c.args.size() == 2 && c.args[0] == "nearest";
        try {
            if (c.args.size() != 2) throw std::invalid_argument("args");
            // The id is parsed only when it is needed, as the word "nearest" would make std::stoi
            // throw.
            if (!nearest) id = std::stoi(c.args[0]);
            damage = std::stof(c.args[1]);
        } catch (const std::exception&) {
            // A wrong count or an unreadable number ends up as zero damage, so the check below
            // gives one and the same message for all bad input.
            damage = 0;
        }
        // Written as !(damage > 0) because std::stof accepts "nan", and NaN fails every
        // comparison: damage <= 0 would let it through. The second test stops "inf", which is
        // greater than 0.
        if (!(damage > 0) || !std::isfinite(damage)) {
            error = "hitzombie takes a zombie's view id (or nearest) and a positive damage";
            // True together with an error ends the command as failed, while the false returned
            // further down means that it should be tried again later.
            return true;
        }
        CharacterMotor* self = OurCharacter();
        if (!self) return false;
        InvZombie* target = nullptr;
        // One loop serves both forms. With "nearest" the target is replaced whenever a closer
        // zombie turns up: distances of 12, 5 and 9 leave the one at 5. With an id only the
        // matching zombie is taken. Dead ones are skipped in both forms, so the id of a dead
        // zombie counts as not there yet.
        for (InvZombie* z : *InvZombie::all) {
            if (z->IsDead()) continue;
            if (nearest ? (!target || glm::distance(z->transform().position(), self->transform().position()) <
                                          glm::distance(target->transform().position(), self->transform().position()))
                        : z->viewId() == id)
                target = z;
        }
        if (!target) return false;  // not there yet
        if (DamageReceiver* receiver = target->GetComponent<DamageReceiver>()) receiver->Damage(damage, self->viewId());
        return true;
    }, "hitzombie VIEWID|nearest DAMAGE");
}

void AddReport(GameClient& client) {
    client.AddReportSection([](ordered_json& r) {
        // Without a manager, as in the other modes, the section adds no keys at all.
        ZombieManager* manager = ZombieManager::instance.get();
        if (!manager) return;
        ordered_json list = ordered_json::array();
        for (InvZombie* z : *InvZombie::all) {
            ordered_json j;
            j["viewId"] = z->viewId();
            j["kind"] = z->kind();
            j["pos"] = Vec(z->transform().position());
            j["hp"] = z->hp;
            CharacterMotor* target = z->targetPlayer.get();
            // 0 stands for no target.
            j["target"] = target ? target->viewId() : 0;
            j["attacking"] = z->isAttacking;
            list.push_back(j);
        }
        r["zombies"] = list;
        // Other sections may write to "mode" as well, so an existing object is extended, not
        // replaced. The reference is taken after "zombies" has been added: ordered_json stores its
        // keys in a vector, and a new key in r could move the element it refers to.
        ordered_json& mode = r["mode"];
        if (!mode.is_object()) mode = ordered_json::object();
        mode["wave"] = manager->currentWave;
        const double in = manager->NextWaveIn();
        // A negative time means that no wave is due and becomes null: -1 gives null, 12.5 stays
        // 12.5.
        mode["nextWaveIn"] = in < 0 ? ordered_json(nullptr) : ordered_json(in);
    });
}

}  // namespace

void InstallEnemiesPart(GameClient& client) {
    engine::App& app = client.app();
    if (!app.GetSystem<engine::NavWorld>()) app.AddSystem<engine::NavWorld>(app);
    RegisterZombieTemplates(app);
    // The mode's own lines are not in the shared tables: Russian here, English built in.
    EnemyHooks::Get().text = [](const std::string& key) -> std::string {
        // An empty string means that there is no text here, both for other languages and for an
        // unknown key; the built-in English then applies.
        if (LocalizationManager::currentLangKey() != LanguageKey::Russian) return {};
        static const std::map<std::string, std::string> russian = {
            {"zombie_wave", "Волна {0} из {1}"},
            {"zombie_next_wave", "Следующая волна через {0} с"},
            {"zombie_last_wave", "Последняя волна"},
            {"zombie_count", "Зомби: {0}"},
        };
        auto it = russian.find(key);
        return it == russian.end() ? std::string() : it->second;
    };
    engine::App* a = &app;
    // 0 is a request as well, for no computer players. Only a negative number leaves the choice to
    // the room.
    if (client.options().bots >= 0) BotRoster::requested.in(app) = client.options().bots;
    app.scenes().SceneLoaded.Subscribe([a](const std::string& scene) {
        if (scene == "MainMenu") return;
        a->world().Create("BotRoster")->AddComponent<BotRoster>();
        // The mode is read at each scene load, so it must be set before the map is loaded.
        if (CurrentGameMode.in(*a) == GameMode::ZombieSurvival) AddZombieSurvival(*a);
    });
    RegisterHitZombie(client);
    AddReport(client);
}

}  // namespace game
