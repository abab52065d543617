#include "game/enemies/ZombieKinds.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/util/ContentPath.h"

namespace game {

namespace ZombieKinds {

namespace {

bool Number(const nlohmann::json& kind, const char* key, float min, float max, float& out, std::string& error) {
    auto it = kind.find(key);
    if (it == kind.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < min || it->get<double>() > max) {
        error = std::string("\"") + key + "\" must be a number from " + std::to_string(int(min)) + " to " +
                std::to_string(int(max));
        return false;
    }
    out = it->get<float>();
    return true;
}

bool Text(const nlohmann::json& kind, const char* key, std::string& out, std::string& error) {
    auto it = kind.find(key);
    if (it == kind.end()) return true;
    if (!it->is_string()) {
        error = std::string("\"") + key + "\" must be a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool Colour(const nlohmann::json& kind, glm::vec4& out, std::string& error) {
    auto it = kind.find("color");
    if (it == kind.end()) return true;
    unsigned rgb = 0;
    if (!it->is_string() || it->get<std::string>().size() != 7 || it->get<std::string>()[0] != '#' ||
        std::sscanf(it->get<std::string>().c_str() + 1, "%6x", &rgb) != 1) {
        error = "\"color\" must be \"#rrggbb\"";
        return false;
    }
    out = {float((rgb >> 16) & 255) / 255, float((rgb >> 8) & 255) / 255, float(rgb & 255) / 255, 1};
    return true;
}

ZombieKind Kind(const char* name, float hp, float damage, float reach, float speed, int attacks, float radius,
                float height, glm::vec4 color) {
    ZombieKind k;
    k.name = name;
    k.hp = hp;
    k.damagePerAttack = damage;
    k.attackDist = reach;
    k.speed = speed;
    k.attackTypesCount = attacks;
    k.radius = radius;
    k.height = height;
    k.color = color;
    k.voiceSound = "zombie_groan";
    k.hitSound = "zombie_hit";
    k.dieSound = "zombie_die";
    return k;
}

}  // namespace

std::vector<ZombieKind> Defaults() {
    return {
        Kind("ZombieWalker", 100, 10, 1.6f, 2.4f, 2, 0.35f, 1.8f, {0.42f, 0.56f, 0.32f, 1}),
        Kind("ZombieRunner", 60, 7, 1.5f, 4.6f, 2, 0.3f, 1.7f, {0.7f, 0.45f, 0.3f, 1}),
        Kind("ZombieCrawler", 80, 12, 1.4f, 3.2f, 1, 0.4f, 0.9f, {0.45f, 0.4f, 0.55f, 1}),
        Kind("ZombieBrute", 450, 30, 2.2f, 1.8f, 3, 0.6f, 2.5f, {0.55f, 0.2f, 0.2f, 1}),
    };
}

bool Parse(const std::string& text, std::vector<ZombieKind>& out, std::string& error) {
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("kinds") || !doc["kinds"].is_array() ||
        doc["kinds"].empty()) {
        error = "expected an object with a non-empty \"kinds\" list";
        return false;
    }
    std::vector<ZombieKind> kinds;
    std::set<std::string> names;
    for (const auto& entry : doc["kinds"]) {
        ZombieKind k;
        const std::string at = "kind " + std::to_string(kinds.size()) + ": ";
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            entry["name"].get<std::string>().empty()) {
            error = at + "needs a \"name\"";
            return false;
        }
        k.name = entry["name"].get<std::string>();
        if (!names.insert(k.name).second) {
            error = at + "\"" + k.name + "\" is named twice";
            return false;
        }
        float attacks = float(k.attackTypesCount);
        const bool ok = Number(entry, "hp", 1, 100000, k.hp, error) &&
                        Number(entry, "damagePerAttack", 0, 10000, k.damagePerAttack, error) &&
                        Number(entry, "attackDist", 0.1f, 50, k.attackDist, error) &&
                        Number(entry, "speed", 0, 50, k.speed, error) &&
                        Number(entry, "attackTypesCount", 1, 8, attacks, error) &&
                        Number(entry, "attackSeconds", 0.1f, 10, k.attackSeconds, error) &&
                        Number(entry, "radius", 0.1f, 1.5f, k.radius, error) &&
                        Number(entry, "height", 0.3f, 6, k.height, error) && Colour(entry, k.color, error) &&
                        Text(entry, "voiceSound", k.voiceSound, error) && Text(entry, "hitSound", k.hitSound, error) &&
                        Text(entry, "dieSound", k.dieSound, error);
        if (!ok) {
            error = at + error;
            return false;
        }
        k.attackTypesCount = int(attacks);
        kinds.push_back(std::move(k));
    }
    out = std::move(kinds);
    return true;
}

const std::vector<ZombieKind>& Get() {
    static const std::vector<ZombieKind> kinds = [] {
        std::vector<ZombieKind> k = Defaults();
        const std::string path = engine::ContentPath("tuning/zombies.json");
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!in || !Parse(text.str(), k, error)) {
            if (engine::App* app = engine::App::Current())
                app->log().Error(path + ": " + (in ? error : "not readable") + "; the built-in zombies are used");
        }
        return k;
    }();
    return kinds;
}

const ZombieKind* Find(const std::string& name) {
    for (const ZombieKind& k : Get())
        if (k.name == name) return &k;
    return nullptr;
}

}  // namespace ZombieKinds

}  // namespace game
