/*
 * Supplies the list of zombie templates that the rest of the game looks up by name or by position.
 * Get fills the list once, starting from Defaults and letting Parse replace it with the content
 * file's kinds; Find searches that same list. The file replaces the built-in list as a whole and
 * is not merged with it.
 */
#include "game/enemies/ZombieKinds.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/util/ContentPath.h"
#include "engine/util/JsonFields.h"

namespace game {

namespace ZombieKinds {

namespace {

// Leaves attackSeconds at the struct's default of 1.2, and gives each built-in kind the same three
// sounds.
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
    // With exceptions turned off, malformed text yields a discarded value, which the next check
    // turns into an ordinary error.
    const engine::Json doc = engine::Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("kinds") || !doc["kinds"].is_array() ||
        doc["kinds"].empty()) {
        error = "expected an object with a non-empty \"kinds\" list";
        return false;
    }
    // Kinds collect in a local list that is moved to the caller's only after the last entry
    // passes, so a bad entry late in the file leaves the caller's list whole.
    std::vector<ZombieKind> kinds;
    std::set<std::string> names;
    engine::JsonProblems problems;
    for (const auto& entry : doc["kinds"]) {
        ZombieKind k;
        engine::JsonFields f(entry, "kind " + std::to_string(kinds.size()), problems);
        if (!f.ok()) return problems.Report(error);
        k.name = f.RequiredString("name");
        if (!f.ok()) return problems.Report(error);
        if (!names.insert(k.name).second) {
            f.Fail("name", "\"" + k.name + "\" is named twice");
            return problems.Report(error);
        }
        // The fallback passed for each field is the struct's own default, not that of the built-in
        // kind with the same name: for hp it is 100, even in an entry called ZombieBrute, whose
        // built-in value is 450.
        k.hp = f.Float("hp", k.hp, 1, 100000);
        k.damagePerAttack = f.Float("damagePerAttack", k.damagePerAttack, 0, 10000);
        k.attackDist = f.Float("attackDist", k.attackDist, 0.1f, 50);
        k.speed = f.Float("speed", k.speed, 0, 50);
        // Read as a float and cut to a whole number, so 2.7 counts as 2.
        k.attackTypesCount = int(f.Float("attackTypesCount", float(k.attackTypesCount), 1, 8));
        k.attackSeconds = f.Float("attackSeconds", k.attackSeconds, 0.1f, 10);
        k.radius = f.Float("radius", k.radius, 0.1f, 1.5f);
        k.height = f.Float("height", k.height, 0.3f, 6);
        k.color = f.HexColor("color", k.color);
        k.voiceSound = f.String("voiceSound", k.voiceSound);
        k.hitSound = f.String("hitSound", k.hitSound);
        k.dieSound = f.String("dieSound", k.dieSound);
        if (!f.ok()) return problems.Report(error);
        kinds.push_back(std::move(k));
    }
    out = std::move(kinds);
    return true;
}

const std::vector<ZombieKind>& Get() {
    static const std::vector<ZombieKind> kinds = [] {
        // The list holds the built-in kinds before Parse runs; since a failed Parse does not touch
        // it, no separate fallback step is needed.
        std::vector<ZombieKind> k = Defaults();
        const std::string path = engine::ContentPath("tuning/zombies.json");
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        // A file that did not open leaves the stream failed and is never parsed. An empty one
        // opens well and fails in Parse instead, so the two get different messages.
        if (!in || !Parse(text.str(), k, error)) {
            if (engine::App* app = engine::App::Current())
                app->log().Error(path + ": " + (in ? error : "not readable") + "; the built-in zombies are used");
        }
        return k;
    }();
    return kinds;
}

// The pointer leads into the list kept by Get, which does not change after its first use, so
// callers may hold on to it. An unknown name gives null.
const ZombieKind* Find(const std::string& name) {
    for (const ZombieKind& k : Get())
        if (k.name == name) return &k;
    return nullptr;
}

}  // namespace ZombieKinds

}  // namespace game
