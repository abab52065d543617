#include "game/character/CharacterTuning.h"

#include <nlohmann/json.hpp>

#include "engine/core/DebugLog.h"
#include "engine/util/ContentPath.h"

namespace game {

namespace {

template <class T>
bool Read(const nlohmann::json& doc, const char* key, T& out, std::string& error) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;  // the default stands
    if (!it->is_number()) {
        error = std::string("\"") + key + "\" must be a number";
        return false;
    }
    double v = it->get<double>();
    if (!(v >= 0) || v > 1e6) {
        error = std::string("\"") + key + "\" must be a number from 0 to 1000000";
        return false;
    }
    out = T(v);
    return true;
}

}  // namespace

bool CharacterTuning::Parse(const std::string& text, CharacterTuning& out, std::string& error) {
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    bool ok = Read(doc, "gravity", out.gravity, error) && Read(doc, "speed", out.speed, error) &&
              Read(doc, "jumpSpeed", out.jumpSpeed, error) && Read(doc, "maxFallSpeed", out.maxFallSpeed, error) &&
              Read(doc, "capsuleHeight", out.capsuleHeight, error) &&
              Read(doc, "capsuleRadius", out.capsuleRadius, error) &&
              Read(doc, "headDamageMultiplier", out.headDamageMultiplier, error);
    if (!ok) return false;
    if (out.capsuleHeight < 2 * out.capsuleRadius) {
        error = "\"capsuleHeight\" must be at least twice \"capsuleRadius\"";
        return false;
    }
    if (auto start = doc.find("start"); start != doc.end()) {
        if (!start->is_object()) {
            error = "\"start\" must be an object";
            return false;
        }
        ok = Read(*start, "medicine", out.start.medicine, error) && Read(*start, "bullets", out.start.bullets, error) &&
             Read(*start, "missiles", out.start.missiles, error) && Read(*start, "grenades", out.start.grenades, error);
    }
    return ok;
}

const CharacterTuning& CharacterTuning::Get() {
    static const CharacterTuning tuning = [] {
        CharacterTuning t;
        const std::string path = engine::ContentPath("tuning/character.json");
        std::string text, error;
        if (!engine::ReadTextFile(path, text, error) || !Parse(text, t, error)) {
            engine::LogError("Character tuning " + path + ": " + error + "; using the built-in values");
            t = CharacterTuning{};
        }
        return t;
    }();
    return tuning;
}

}  // namespace game
