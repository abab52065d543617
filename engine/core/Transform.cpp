/*
 * Stores each transform's pose relative to its parent and derives world values on demand by
 * recursing up the parent chain. Nothing is cached, so a change to a parent shows in its
 * descendants at the next read, and deep chains cost more per call. World setters convert the
 * given value into the parent's space and store only the local result.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Maps an angle into [0, 360): -90 stays -90 after fmod, then becomes 270.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d = 0;  // fmod of a tiny negative can round up to 360
    return d;
}
}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Refuse a cycle: a transform cannot go under itself or its own descendant.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;
    // Read the world pose before relinking, because these getters go through parent_.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    if (parent_) parent_->DetachChild(this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1);
        // A world scale of 2 under a parent scale of 4 gives a local 0.5. A zero parent axis
        // cannot be divided out, so the world value is stored as it is.
        for (int i = 0; i < 3; ++i) localScale_[i] = ps[i] != 0 ? worldScale[i] / ps[i] : worldScale[i];
    }
    gameObject_.RefreshHierarchyActive();
}

// Removes only the parent's link and keeps the sibling order; the child's own parent_ is left for
// the caller to deal with.
void Transform::DetachChild(Transform* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : children_)
        if (c->gameObject().name() == childName) return c;
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

glm::mat4 Transform::localToWorldMatrix() const {
    // Applied right to left: scale, rotate, translate. With scale 2, yaw 90 and position (5, 0,
    // 0), the point (1, 0, 0) becomes (2, 0, 0), then (0, 0, -2), then (5, 0, -2).
    glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->TransformPoint(localPosition_);
}

glm::quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

// Under a parent this inverts the parent's full matrix, so no ancestor may have a zero scale axis.
void Transform::SetPosition(glm::vec3 worldPosition) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
}

void Transform::SetRotation(glm::quat worldRotation) {
    worldRotation = glm::normalize(worldRotation);
    localRotation_ =
        parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * worldRotation) : worldRotation;
}

glm::vec3 Transform::TransformPoint(glm::vec3 p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
    glm::vec3 dir = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::Translate(glm::vec3 delta, bool inWorldSpace) {
    // A local delta is turned but not scaled: at yaw 90, (0, 0, 1) moves one world unit along +X.
    SetPosition(position() + (inWorldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(glm::vec3 eulerDegrees, bool inWorldSpace) {
    glm::quat q = QuatFromEuler(eulerDegrees);
    if (inWorldSpace)
        SetRotation(q * rotation());
    else
        localRotation_ = glm::normalize(localRotation_ * q);
}

glm::quat Transform::QuatFromEuler(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

// Pitch comes from asin and so lies within 90 degrees of level. A pitch of 120 therefore reads
// back as 60, with yaw and roll each turned by 180: other angles, same rotation.
glm::vec3 Transform::EulerFromQuat(glm::quat q) {
    // R = Ry * Rx * Rz; row 1 column 2 of R is -sin(x). glm matrices are column-major.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int row, int col) { return m[col][row]; };
    // Rounding can push the element slightly past 1, where asin would return NaN.
    float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Both arguments of each atan2 carry the factor cos(x), which cancels while it is not near
    // zero. The other branch takes over within about 0.26 degrees of vertical.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; keep roll 0.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

// Forward must not have zero length, since it is normalized unchecked.
glm::quat Transform::LookRotation(glm::vec3 forward, glm::vec3 up) {
    glm::vec3 f = glm::normalize(forward);
    glm::vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Forward is parallel to up: any right vector perpendicular to forward will do.
        r = glm::cross(glm::vec3(0, 0, 1), f);
        if (glm::dot(r, r) < 1e-12f) r = glm::cross(glm::vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    // Up is rebuilt from the other two axes, so a tilted up argument still gives perpendicular
    // columns, as quat_cast needs.
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: where X, Y and Z go
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
