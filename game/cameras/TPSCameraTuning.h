#pragma once
#include <string>
#include <vector>

#include "game/cameras/TPSCamSettings.h"

namespace game {

// The third-person camera's framings from content/tuning/camera.json: "normal" and "near",
// each with any of "normalDistanceFromPivotToCamera", "pivotShoulderLength", "pivotHeight",
// "pivotXAngle", "maxTopAng", "maxBottomAng", "camDistanceSpeed" (an absent value keeps the
// built-in one). Framed so that our own character stands left of the aim point, never on it.
struct TPSCameraTuning {
    std::vector<TPSCamSettings> settings;  // normal first, then near

    static TPSCameraTuning Defaults();
    // False with the reason (naming the field) when the text is malformed; `out` keeps its values then.
    static bool Parse(const std::string& text, TPSCameraTuning& out, std::string& error);
    static const TPSCameraTuning& Get();  // read once per process; a broken file is logged, defaults kept
};

}  // namespace game
