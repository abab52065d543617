#pragma once
#include <string>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Panel;
}

namespace game {

// The advertising consent window and the stored answer ("AdMobGDPRConsent": 0 not asked,
// 1 given, -1 refused). The window shows at start while the player has not answered; only
// the player's own answer is ever stored, and until there is one the ads are not
// personalised.
class AdMobGDPRWindow : public engine::Component {
public:
    static constexpr const char* kConsentKey = "AdMobGDPRConsent";

    std::string GooglePrivacyUrl;  // the ad network's privacy page (content/services/ads.json)
    std::string myGamePrivacyUrl;  // the game's privacy page (the catalogue's)
    engine::Panel* window = nullptr;

    static inline engine::AppLocal<engine::Event<int>> AdMobConsentChanged;
    static int StoredConsent();

    void Awake() override;
    void Start() override;

    void ShowWindow();
    void OnYesBtn();
    void OnNoBtn();
    void OpenGooglePrivacy();
    void OpenMyGamePrivacy();

private:
    void Answer(int consent);
    void Build();
};

}  // namespace game
