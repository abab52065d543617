#pragma once
#include "engine/core/Transform.h"

namespace game {

// Setters that replace one component of a transform's world position, local position,
// world or local Euler angles, or local scale, keeping the other two.
class ExtensionsMethods {
public:
    static void SetPositionX(engine::Transform& t, float x);
    static void SetPositionY(engine::Transform& t, float y);
    static void SetPositionZ(engine::Transform& t, float z);
    static void SetLocalPositionX(engine::Transform& t, float x);
    static void SetLocalPositionY(engine::Transform& t, float y);
    static void SetLocalPositionZ(engine::Transform& t, float z);
    static void SetEulerX(engine::Transform& t, float degrees);
    static void SetEulerY(engine::Transform& t, float degrees);
    static void SetEulerZ(engine::Transform& t, float degrees);
    static void SetLocalEulerX(engine::Transform& t, float degrees);
    static void SetLocalEulerY(engine::Transform& t, float degrees);
    static void SetLocalEulerZ(engine::Transform& t, float degrees);
    static void SetLocalScaleX(engine::Transform& t, float x);
    static void SetLocalScaleY(engine::Transform& t, float y);
    static void SetLocalScaleZ(engine::Transform& t, float z);
};

}  // namespace game
