#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace game {

// Adjusters of single joints, run after each frame's animation (LateUpdate): the animator
// has written this frame's pose, so each adjustment starts from the clip and never piles up.

// Twists the spine by the aim angle of a copy (`yAng`, from its stream): a rotation about
// the parent joint's sideways axis in world space, so the upper body bends to where the
// owner aims. The owner's own character has it off.
class SpineRotation : public engine::Component {
public:
    float yAng = 0;            // degrees; positive bends forward (aims down)
    glm::vec3 e{0};            // the joint's Euler angles when it started
    glm::vec3 axis{1, 0, 0};   // in the parent's space: its right

    void Start() override { e = transform().localEulerAngles(); }
    void LateUpdate() override {
        engine::Transform& t = transform();
        const engine::Transform* parent = t.parent();
        const glm::vec3 worldAxis = parent ? parent->TransformDirection(axis) : axis;
        t.SetRotation(glm::angleAxis(glm::radians(yAng), glm::normalize(worldAxis)) * t.rotation());
    }
};

// Sets a joint's Euler angles, local or world, to a wanted value.
class BoneRotation : public engine::Component {
public:
    engine::Ref<engine::GameObject> bone;  // this object when empty
    bool isLocal = true;
    glm::vec3 wantedRotation{0};

    void LateUpdate() override {
        engine::GameObject* target = bone ? bone.get() : &gameObject();
        if (isLocal) target->transform().SetLocalEulerAngles(wantedRotation);
        else target->transform().SetEulerAngles(wantedRotation);
    }
};

// Keeps the roll (local Euler z) of its object fixed: a held gun stays level whatever the
// hand does.
class SaveFixedRotation : public engine::Component {
public:
    float fixedRotationZ = 0;

    void LateUpdate() override {
        glm::vec3 e = transform().localEulerAngles();
        e.z = fixedRotationZ;
        transform().SetLocalEulerAngles(e);
    }
};

}  // namespace game
