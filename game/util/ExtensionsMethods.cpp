/*
 * Changes one axis of a transform's vectors while the other two stay as read. Each public setter
 * passes an axis index, 0 for x, 1 for y, 2 for z, to a helper, which reads the whole vector,
 * swaps that component and writes the whole vector back.
 */
#include "game/util/ExtensionsMethods.h"

namespace game {

namespace {

using engine::Transform;

// Works on its own copy of the vector, so the caller's value is untouched; axis must be 0, 1 or 2.
// With({1, 2, 3}, 1, 9) gives {1, 9, 3}.
glm::vec3 With(glm::vec3 v, int axis, float value) {
    v[axis] = value;
    return v;
}

void Position(Transform& t, int axis, float v) { t.SetPosition(With(t.position(), axis, v)); }
void LocalPosition(Transform& t, int axis, float v) { t.SetLocalPosition(With(t.localPosition(), axis, v)); }
// The angles are read back from the transform on each call, so the two kept angles are whatever
// eulerAngles() reports at that moment.
void Euler(Transform& t, int axis, float v) { t.SetEulerAngles(With(t.eulerAngles(), axis, v)); }
void LocalEuler(Transform& t, int axis, float v) { t.SetLocalEulerAngles(With(t.localEulerAngles(), axis, v)); }
void LocalScale(Transform& t, int axis, float v) { t.SetLocalScale(With(t.localScale(), axis, v)); }

}  // namespace

void ExtensionsMethods::SetPositionX(Transform& t, float x) { Position(t, 0, x); }
void ExtensionsMethods::SetPositionY(Transform& t, float y) { Position(t, 1, y); }
void ExtensionsMethods::SetPositionZ(Transform& t, float z) { Position(t, 2, z); }
void ExtensionsMethods::SetLocalPositionX(Transform& t, float x) { LocalPosition(t, 0, x); }
void ExtensionsMethods::SetLocalPositionY(Transform& t, float y) { LocalPosition(t, 1, y); }
void ExtensionsMethods::SetLocalPositionZ(Transform& t, float z) { LocalPosition(t, 2, z); }
void ExtensionsMethods::SetEulerX(Transform& t, float d) { Euler(t, 0, d); }
void ExtensionsMethods::SetEulerY(Transform& t, float d) { Euler(t, 1, d); }
void ExtensionsMethods::SetEulerZ(Transform& t, float d) { Euler(t, 2, d); }
void ExtensionsMethods::SetLocalEulerX(Transform& t, float d) { LocalEuler(t, 0, d); }
void ExtensionsMethods::SetLocalEulerY(Transform& t, float d) { LocalEuler(t, 1, d); }
void ExtensionsMethods::SetLocalEulerZ(Transform& t, float d) { LocalEuler(t, 2, d); }
void ExtensionsMethods::SetLocalScaleX(Transform& t, float x) { LocalScale(t, 0, x); }
void ExtensionsMethods::SetLocalScaleY(Transform& t, float y) { LocalScale(t, 1, y); }
void ExtensionsMethods::SetLocalScaleZ(Transform& t, float z) { LocalScale(t, 2, z); }

}  // namespace game
