#pragma once
#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"

namespace engine {
class Panel;
}

namespace game {

// When the connection to the multiplayer service cannot be made or is lost (a time-out), the
// alert shows, the connection logs start afresh, the loading overlay goes and the main menu
// shows. Leaving on purpose, a refusal or a server stop are not this alert's business.
class NoInternetAlert : public engine::Component {
public:
    engine::Panel* window = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Ok();

private:
    engine::EventSubscriptions events_;
};

}  // namespace game
