/*
 * Lays the tuning JSON over the built-in normal and near framings. Parse fills a copy and gathers
 * problems as it goes, so a text is taken whole or not at all. Get runs it once, on first use, and
 * hands the same result to later callers.
 */
#include "game/cameras/TPSCameraTuning.h"

#include "engine/core/DebugLog.h"
#include "engine/util/ContentPath.h"
#include "engine/util/JsonFields.h"

namespace game {

TPSCameraTuning TPSCameraTuning::Defaults() {
    // Near differs from normal only in its mode, distance and shoulder length; the rest are the
    // struct's defaults.
    TPSCamSettings near;
    near.mode = CamMode::TPSnear;
    near.normalDistanceFromPivotToCamera = 0.6f;
    near.pivotShoulderLength = 0.55f;
    return {{TPSCamSettings{}, near}};
}

bool TPSCameraTuning::Parse(const std::string& text, TPSCameraTuning& out, std::string& error) {
    // The false turns parse exceptions off: malformed text comes back as a discarded value, tested
    // next.
    const engine::Json doc = engine::Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    engine::JsonProblems problems;
    engine::JsonFields f(doc, "", problems);
    // Fields absent from the text keep these values; the size check makes both indexes below
    // valid.
    TPSCameraTuning t = out.settings.size() == 2 ? out : Defaults();
    const char* names[] = {"normal", "near"};
    for (size_t i = 0; i < 2; ++i) {
        const engine::Json* framing = f.OptionalObject(names[i]);
        if (!framing) continue;
        engine::JsonFields s(*framing, names[i], problems);
        TPSCamSettings& c = t.settings[i];
        // The lower bound stays above zero because TPSCamera divides by this distance and its
        // SwitchMode refuses to work from a zero one.
        c.normalDistanceFromPivotToCamera = s.Float("normalDistanceFromPivotToCamera", c.normalDistanceFromPivotToCamera, 0.1f, 50);
        c.pivotShoulderLength = s.Float("pivotShoulderLength", c.pivotShoulderLength, 0, 5);
        c.pivotHeight = s.Float("pivotHeight", c.pivotHeight, 0, 5);
        c.pivotXAngle = s.Float("pivotXAngle", c.pivotXAngle, -45, 45);
        c.maxTopAng = s.Float("maxTopAng", c.maxTopAng, 0, 89);
        c.maxBottomAng = s.Float("maxBottomAng", c.maxBottomAng, -89, 0);
        c.camDistanceSpeed = s.Float("camDistanceSpeed", c.camDistanceSpeed, 0, 10);
        c.bodyFadeDistance = s.Float("bodyFadeDistance", c.bodyFadeDistance, 0, 10);
    }
    if (!problems.Report(error)) return false;
    out = t;
    return true;
}

const TPSCameraTuning& TPSCameraTuning::Get() {
    // The language runs a local static's initialiser once, even when several threads call
    // together.
    static const TPSCameraTuning tuning = [] {
        TPSCameraTuning t = Defaults();
        const std::string path = engine::ContentPath("tuning/camera.json");
        std::string text, error;
        if (!engine::ReadTextFile(path, text, error) || !Parse(text, t, error)) {
            engine::LogError("Camera tuning " + path + ": " + error + "; using the built-in framings");
            t = Defaults();
        }
        return t;
    }();
    return tuning;
}

}  // namespace game
