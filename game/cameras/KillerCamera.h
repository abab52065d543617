#pragma once
#include <vector>

#include "engine/core/AppLocal.h"
#include "engine/core/Event.h"
#include "engine/core/EventSubscriptions.h"
#include "engine/core/OneOfAKind.h"
#include "engine/core/Ref.h"
#include "game/cameras/BaseCamera.h"

namespace game {

class CharacterMotor;
class MatchContext;

// After our character dies, the view follows whoever killed it (and that one's killer if
// it dies too), from a fixed side-on angle over the shoulder. It takes the view from the
// other cameras on its object while it is on and gives it back when turned off: when the
// player continues, plays again or the period ends.
class KillerCamera : public BaseCamera {
public:
    static inline engine::OneOfAKind<KillerCamera> instance;
    // The character followed changed (the killer window shows its name); null: nobody.
    static inline engine::AppLocal<engine::Event<CharacterMotor*>> TargetChanged;
    static constexpr float kSide = 2.8f, kUp = 2.4f, kLookUp = 1.57f;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void Enable() override;
    void Disable() override;
    void SetRandomTarget();
    void OnPlayerKilled(CharacterMotor& character);
    void OnPlayerDisconnected(CharacterMotor& character);

    CharacterMotor* target() const { return target_.get(); }
    void SetTargetCharacter(CharacterMotor* c);
    bool on() const { return enabled(); }

private:
    engine::Ref<CharacterMotor> target_;
    std::vector<engine::Ref<BaseCamera>> tookOver_;  // the cameras it turned off
    engine::EventSubscriptions events_;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
