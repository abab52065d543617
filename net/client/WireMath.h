#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "net/protocol/Value.h"

namespace net {

// The protocol's vector and quaternion next to glm's (note glm::quat's w-first constructor).
inline Vec3 ToWire(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline Quat ToWire(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::vec3 FromWire(const Vec3& v) { return {v.x, v.y, v.z}; }
inline glm::quat FromWire(const Quat& q) { return glm::quat(q.w, q.x, q.y, q.z); }

}  // namespace net
