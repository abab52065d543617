#pragma once
#include "game/cameras/CameraModes.h"

namespace game {

// One framing of the third-person camera.
struct TPSCamSettings {
    float normalDistanceFromPivotToCamera = 1;  // m behind the pivot when nothing is in the way
    float maxTopAng = 75;                       // degrees; pitch limit toward the ground
    float maxBottomAng = -85;                  // degrees; pitch limit toward the sky
    float pivotShoulderLength = 0.9f;           // m to the character's right
    float pivotHeight = 1.58f;                  // m above the character's origin
    float pivotXAngle = 3.28f;                  // degrees of extra downward tilt
    float camDistanceSpeed = 3;                 // s, smoothing of the collision distance
    // m: a camera pulled in nearer than this to the shoulder pivot or to our upright body (a
    // wall behind, the ground while looking steeply up) would look out from inside our own
    // shoulder and arms, so our body is then drawn as its shadow only.
    float bodyFadeDistance = 1.0f;
    CamMode mode = CamMode::TPSnormal;
};

}  // namespace game
