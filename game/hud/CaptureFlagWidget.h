#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/Ref.h"
#include "engine/core/Tweens.h"

namespace engine {
class Label;
class Panel;
}  // namespace engine

namespace game {

class SecretCase;

// The capture-the-flag panel of the HUD: "waiting for players" until the match starts, the
// start's alert (or, for a player who comes later, what to do), where each team's case is
// (home, taken, dropped), and one message at a time about the cases: taken, secured,
// dropped, back home, worded for our side.
class CaptureFlagWidget : public engine::Component {
public:
    enum class Message { Captured, Secured, Dropped, Returned };
    static constexpr double kAlertSeconds = 2, kInstructionsSeconds = 3.5, kMessageSeconds = 3, kStep = 0.3;

    void Build(engine::Panel& parent);
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool waitingShown() const;
    std::string messageShown() const;  // the id of the message on show, "" for none
    std::string caseState(int team) const;  // 0: team A's case, 1: team B's: "home", "taken", "dropped"

private:
    void ShowMessage(Message kind, const SecretCase* c);
    void Flash(engine::Panel& panel, double seconds);

    engine::Ref<engine::Panel> box_, waiting_, started_, instructions_;
    std::array<engine::Ref<engine::Label>, 2> caseIcons_;
    std::array<std::string, 2> caseStates_;
    std::array<engine::Ref<engine::Panel>, 8> messages_;  // by Message: about theirs, then ours
    engine::TweenId messageAnim_ = 0;
    bool started_seen_ = false;
    engine::EventSubscriptions events_;
};

}  // namespace game
