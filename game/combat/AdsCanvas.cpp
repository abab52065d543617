/*
 * Builds a map's billboards from a JSON list and lets each open its page when shot.
 * PlaceAdsCanvases gives every matching entry a root object holding the AdsCanvas and its url,
 * with the panel and posts as children. The collider sits on the child panel, so a hit must look
 * up through the parents to reach Damage.
 */
#include "game/combat/AdsCanvas.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/DebugLog.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/util/ContentPath.h"
#include "game/services/LinkOpener.h"

namespace game {

// The amount is ignored, so even a zero hit counts. The flag is set before anything else, so
// several hits in one frame open the page once. A board without a url stays standing.
void AdsCanvas::Damage(float, int32_t) {
    if (hasOpened || url.empty()) return;
    hasOpened = true;
    gameObject().SetActive(false);
    LinkOpener::Open(url);
}

void PlaceAdsCanvases(engine::World& world, const std::string& mapName) {
    const std::string path = engine::ContentPath("services/billboards.json");
    std::ifstream in(path);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, malformed text yields a discarded value, which fails the is_object test
    // below like any wrong shape.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!doc.is_object() || !doc.contains("billboards") || !doc["billboards"].is_array()) {
        engine::LogError("billboards: " + path + " is not a billboards document");
        return;
    }
    auto vec3 = [](const nlohmann::json& v) {
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            return glm::vec3(0);
        return glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    };
    int index = 0;
    for (const nlohmann::json& entry : doc["billboards"]) {
        if (!entry.is_object() || entry.value("map", std::string()) != mapName) continue;
        if (!entry.contains("url") || !entry["url"].is_string()) continue;
        engine::GameObject* board = world.Create("AdsCanvas_" + std::to_string(index++));
        board->transform().SetPosition(vec3(entry.value("pos", nlohmann::json::array())));
        board->transform().SetEulerAngles({0, entry.contains("yaw") && entry["yaw"].is_number() ? entry["yaw"].get<float>() : 0.f, 0});
        auto* canvas = board->AddComponent<AdsCanvas>();
        canvas->url = entry["url"].get<std::string>();
        engine::GameObject* face = world.Create("Board", board);
        // For a unit box the panel spans heights 1.9 to 4.5 and the posts 0 to 2, so they overlap
        // by 0.1.
        face->transform().SetLocalPosition({0, 3.2f, 0});
        face->transform().SetLocalScale({5, 2.6f, 0.2f});
        auto* mesh = face->AddComponent<engine::MeshRenderer>();
        mesh->shape = engine::MeshShape::Box;
        mesh->color = {0.95f, 0.75f, 0.2f, 1};
        face->AddComponent<engine::BoxCollider>();
        for (float x : {-2.f, 2.f}) {
            engine::GameObject* post = world.Create("Post", board);
            post->transform().SetLocalPosition({x, 1, 0});
            post->transform().SetLocalScale({0.2f, 2, 0.2f});
            auto* p = post->AddComponent<engine::MeshRenderer>();
            p->shape = engine::MeshShape::Box;
            p->color = {0.3f, 0.3f, 0.32f, 1};
        }
    }
}

}  // namespace game
