#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/services/AppsData.h"

namespace engine {
class WebRequest;
}

namespace game {

// Fetches the remote configuration document once per run and hands it to the menu widgets
// (other games, the new-game banner). The document is kept for the run: later starts of the
// menu raise ConfigsLoaded from it at once, without a request. A failed fetch is logged and
// tried again at the next start of the menu.
class NetworkManager : public engine::Component {
public:
    static constexpr size_t kMaxDocumentBytes = 64 * 1024;
    static constexpr double kTimeoutSeconds = 5;
    double timeoutSeconds = kTimeoutSeconds;

    std::string configsUrl;  // set by the menu builder from ServicesAddress; empty: nothing to fetch
    double startDelaySeconds = 0.5;

    static inline engine::AppLocal<engine::Event<const AppsData&>> ConfigsLoaded;
    static inline engine::AppLocal<std::optional<AppsData>> CashedAppsData;
    // The last fetch's failure, for the report; empty once a document has loaded.
    static inline engine::AppLocal<std::string> lastError;

    NetworkManager();
    ~NetworkManager() override;
    void Start() override;
    void OnDestroy() override;
    engine::Routine LoadJsonData(std::string url);

private:
    std::unique_ptr<engine::WebRequest> request_;
};

}  // namespace game
