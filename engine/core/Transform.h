#pragma once
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

// Position, rotation and scale of a game object relative to its parent.
//
// Axes: Y is up, Z is forward, X is right. Euler angles are in degrees and are applied
// z first, then x, then y (roll, pitch, yaw): rotation = Ry * Rx * Rz. Positive yaw turns
// forward from +Z toward +X; positive pitch tips forward downward. Angles read back are
// each in [0, 360).
class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return gameObject_; }

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world pose; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t index) const { return children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    Transform* Find(std::string_view childName) const;  // direct children only
    bool IsChildOf(const Transform& other) const;        // true for itself too
    Transform& root();

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalPosition(glm::vec3 p) { localPosition_ = p; }
    void SetLocalRotation(glm::quat q) { localRotation_ = glm::normalize(q); }
    void SetLocalScale(glm::vec3 s) { localScale_ = s; }

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(glm::vec3 worldPosition);
    void SetRotation(glm::quat worldRotation);
    void SetPositionAndRotation(glm::vec3 p, glm::quat q) {
        SetPosition(p);
        SetRotation(q);
    }

    glm::vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    glm::vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetEulerAngles(glm::vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
    void SetLocalEulerAngles(glm::vec3 degrees) { localRotation_ = QuatFromEuler(degrees); }

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    // Turns so that forward points at the target; worldUp settles the roll.
    void LookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});
    void Translate(glm::vec3 delta, bool inWorldSpace = false);
    void Rotate(glm::vec3 eulerDegrees, bool inWorldSpace = false);

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 TransformPoint(glm::vec3 p) const;
    glm::vec3 InverseTransformPoint(glm::vec3 p) const;
    glm::vec3 TransformDirection(glm::vec3 d) const { return rotation() * d; }
    glm::vec3 InverseTransformDirection(glm::vec3 d) const { return glm::inverse(rotation()) * d; }

    static glm::quat QuatFromEuler(glm::vec3 degrees);
    static glm::vec3 EulerFromQuat(glm::quat q);  // each angle in [0, 360)
    static glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});

private:
    friend class GameObject;
    friend class World;
    void DetachChild(Transform* child);

    GameObject& gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
};

}  // namespace engine
