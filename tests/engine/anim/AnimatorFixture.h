/*
 * Gives animation tests a ready figure and lets them write clips and controllers as JSON text in
 * place of files. A test fills clips, then calls Figure, which builds the joints, parses the
 * controller and attaches it; parse messages land in errors. After that the test drives the
 * animator and reads joint angles through ArmEuler and BodyEuler.
 */
#pragma once
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

// A figure of two joints ("Arm" under "Body") with an Animator on its root, and clips
// given as JSON text by name.
class AnimatorFixture : public ::testing::Test {
public:
    // Transforms report angles from 0 to 360; 340 becomes -20 here, while 180 stays as it is.
    static glm::vec3 Wrap(glm::vec3 e) {
        for (int i = 0; i < 3; ++i)
            if (e[i] > 180) e[i] -= 360;
        return e;
    }

protected:
    AnimatorFixture() : scope_(app) {}

    std::shared_ptr<const engine::AnimatorController> Controller(const std::string& json) {
        // Called for clip names in the controller. A name not in clips gets a still clip and no
        // error, which tests use on purpose.
        auto load = engine::ParseAnimatorController(json, "test", [this](const std::string& name) {
            auto it = clips.find(name);
            if (it == clips.end()) return std::shared_ptr<const engine::AnimationClip>(engine::MakeStillClip(name));
            auto clip = engine::ParseAnimationClip(it->second, name);
            // An ASSERT would not compile here, since it returns void from a lambda that returns a
            // clip.
            EXPECT_EQ(clip.error, "") << name;
            return std::shared_ptr<const engine::AnimationClip>(clip.clip);
        });
        // Replaced on each call, so it holds the messages of the latest controller only.
        errors = load.errors;
        return load.controller;
    }

    engine::Animator& Figure(const std::string& controllerJson) {
        root = app.world().Create("figure");
        body = app.world().Create("Body", root);
        arm = app.world().Create("Arm", body);
        animator = root->AddComponent<engine::Animator>();
        animator->SetController(Controller(controllerJson));
        return *animator;
    }

    // The arm's local rotation as Euler degrees, wrapped to (-180, 180].
    glm::vec3 ArmEuler() const { return Wrap(arm->transform().localEulerAngles()); }
    glm::vec3 BodyEuler() const { return Wrap(body->transform().localEulerAngles()); }
    // Must be declared before scope_, which is built from it and has to be destroyed first.
    engine::App app;
    engine::App::Scope scope_;
    std::map<std::string, std::string> clips;
    std::vector<std::string> errors;
    // Created through the app's world and null until Figure has run.
    engine::GameObject* root = nullptr;
    engine::GameObject* body = nullptr;
    engine::GameObject* arm = nullptr;
    engine::Animator* animator = nullptr;
};
