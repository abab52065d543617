#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/Ref.h"

namespace engine {
class Label;
class Panel;
}  // namespace engine

namespace game {

class CharacterMotor;

// The badges that pop up when the local player assists a kill or takes revenge on its
// last killer: each grows in, settles, stays a moment and fades, with its sound.
class KillEventsWidget : public engine::Component {
public:
    static constexpr double kGrow = 0.5, kSettle = 0.2, kStay = 1.1, kFade = 0.35;

    void Update() override;
    void Build(engine::Panel& parent);
    void ShowKillAssist() { Pop(killAssist_, killAssistAt_, "kill_assist"); }
    void ShowRevenge() { Pop(revenge_, revengeAt_, "revenge"); }
    bool killAssistShown() const;
    bool revengeShown() const;

private:
    void Pop(engine::Ref<engine::Panel>& badge, double& at, const char* sound);
    static void Animate(engine::Panel* badge, double age);
    engine::Ref<engine::Panel> killAssist_, revenge_;
    double killAssistAt_ = -1, revengeAt_ = -1;
    engine::Ref<CharacterMotor> subscribedTo_;
    engine::EventSubscriptions events_;
};

}  // namespace game
