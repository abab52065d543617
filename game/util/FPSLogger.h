#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"
#include "game/util/FrameRateMeter.h"

namespace game {

// The development frame-rate display: "F: <frame rate>" and "P: <round trip in ms>" in a
// 230-pixel column from 52.5 % of the screen height down. Only development builds show it;
// elsewhere it switches itself off when it wakes.
class FPSLogger : public engine::Component {
public:
#ifdef ARENA_DEV_BUILD
    static constexpr bool kDevelopmentBuild = true;
#else
    static constexpr bool kDevelopmentBuild = false;
#endif
    explicit FPSLogger(bool developmentBuild = kDevelopmentBuild) : developmentBuild_(developmentBuild) {}

    FrameRateMeter meter;
    std::function<int()> roundTripMs;  // the session's, once there is one; 0 without

    void Awake() override;
    void OnEnable() override { Show(true); }
    void OnDisable() override { Show(false); }
    void Update() override;
    void OnDestroy() override;

    engine::Button* fpsLabel() const { return fps_.get(); }
    engine::Button* pingLabel() const { return ping_.get(); }

private:
    void Show(bool shown);
    bool developmentBuild_;
    engine::Ref<engine::Panel> column_;
    engine::Ref<engine::Button> fps_;
    engine::Ref<engine::Button> ping_;
};

}  // namespace game
