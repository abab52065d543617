#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Bullet stays out of headers: these take and give its types by declaration only.
class btVector3;
class btQuaternion;
class btTransform;

namespace engine::bullet {

btVector3 ToBt(const glm::vec3& v);
btQuaternion ToBt(const glm::quat& q);
btTransform ToBt(const glm::vec3& position, const glm::quat& rotation);
glm::vec3 ToGlm(const btVector3& v);
glm::quat ToGlm(const btQuaternion& q);

}  // namespace engine::bullet
