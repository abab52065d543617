#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Label;
class Panel;
}  // namespace engine

namespace game {

class MatchContext;

// The window after our character dies: who killed it, and after a 3-second countdown the
// continue button (`respawn`) that brings the HUD back and respawns. In battle royale there
// is no continue; in battle royale teams a button goes back to the results. Hidden when the
// period ends.
class MyKillerWindow : public engine::Component {
public:
    static constexpr double kCountdownSeconds = 3;
    static inline engine::OneOfAKind<MyKillerWindow> instance;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override { instance.Release(this); }
    void Build(engine::Panel& parent);

    void SetKillerName(const std::string& name);
    void OnContinue();
    void Hide();
    void ShowAgain();  // back to watching after a look at the results (no countdown again)
    bool shown() const;
    std::string killerName() const;
    double countdown() const { return counter_; }  // seconds left; 0 once continue is usable
    bool canContinue() const;

private:
    void OnOurDeath();
    const MatchContext* match_ = nullptr;
    engine::Ref<engine::Panel> myWindow_;
    engine::Ref<engine::Label> killerName_, counterText_;
    engine::Ref<engine::Button> continueBtn_, backToTables_;
    double counter_ = 0;
    bool counting_ = false;
    engine::EventSubscriptions events_;
};

}  // namespace game
