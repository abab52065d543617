/*
 * Builds the set of numbers a character runs on from a JSON document. Get loads the content file
 * on the first call and returns that same constant object from then on, so a file changed later
 * has no effect in the running process. Parse works on a copy, gathers the problems of all fields
 * in one list and hands the copy over only if that list reports none.
 */
#include "game/character/CharacterTuning.h"

#include "engine/core/DebugLog.h"
#include "engine/util/ContentPath.h"
#include "engine/util/JsonFields.h"

namespace game {

bool CharacterTuning::Parse(const std::string& text, CharacterTuning& out, std::string& error) {
    // With exceptions turned off, broken syntax comes back as a discarded value instead of
    // throwing.
    const engine::Json doc = engine::Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Every value from 0 to a million; an absent one keeps its default.
    constexpr float kMax = 1e6f;
    engine::JsonProblems problems;
    engine::JsonFields f(doc, "", problems);
    // Starting from the caller's values makes them the defaults, and a failure below leaves them
    // untouched.
    CharacterTuning t = out;
    t.gravity = f.Float("gravity", t.gravity, 0, kMax);
    t.speed = f.Float("speed", t.speed, 0, kMax);
    t.jumpSpeed = f.Float("jumpSpeed", t.jumpSpeed, 0, kMax);
    t.maxFallSpeed = f.Float("maxFallSpeed", t.maxFallSpeed, 0, kMax);
    t.capsuleHeight = f.Float("capsuleHeight", t.capsuleHeight, 0, kMax);
    t.capsuleRadius = f.Float("capsuleRadius", t.capsuleRadius, 0, kMax);
    t.headDamageMultiplier = f.Float("headDamageMultiplier", t.headDamageMultiplier, 0, kMax);
    // Equality passes: a radius of 0.35 needs a height of at least 0.7.
    if (f.ok() && t.capsuleHeight < 2 * t.capsuleRadius)
        f.Fail("capsuleHeight", "must be at least twice \"capsuleRadius\"");
    if (const engine::Json* start = f.OptionalObject("start")) {
        engine::JsonFields s(*start, "start", problems);
        // Whole numbers up to a million are exact in a float and fit 32 bits; the cast drops a
        // fraction, so 2.9 gives 2.
        t.start.medicine = int32_t(s.Float("medicine", float(t.start.medicine), 0, kMax));
        t.start.bullets = int32_t(s.Float("bullets", float(t.start.bullets), 0, kMax));
        t.start.missiles = int32_t(s.Float("missiles", float(t.start.missiles), 0, kMax));
        t.start.grenades = int32_t(s.Float("grenades", float(t.start.grenades), 0, kMax));
    }
    if (!problems.Report(error)) return false;
    out = t;
    return true;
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
