/*
 * Records the callbacks the engine makes on a component as entries such as "a.Awake", and lets a
 * test hang its own action on some of them.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

// A component that writes every callback it receives into a shared journal.
class Probe : public engine::Component {
public:
    Probe(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    // Noted before the hook runs, so whatever the hook sets off is journaled after its cause.
    void Awake() override { Note("Awake"); if (onAwake) onAwake(*this); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); if (onStart) onStart(*this); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); if (onUpdate) onUpdate(*this); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); if (onDestroy) onDestroy(*this); }

    std::function<void(Probe&)> onAwake, onStart, onUpdate, onDestroy;

private:
    void Note(const char* what) { journal_.push_back(name_ + "." + what); }
    // Not owned: the journal must outlive the Probe, whose last callbacks can come at App
    // shutdown.
    std::vector<std::string>& journal_;
    std::string name_;
};
