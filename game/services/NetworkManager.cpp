/*
 * Start either raises the event from the cached document or runs a routine that waits, fetches,
 * parses, caches and raises it. Failures leave the cache empty, which is what lets a later Start
 * try again.
 */
#include "game/services/NetworkManager.h"

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/web/WebRequest.h"

namespace game {

NetworkManager::NetworkManager() = default;
NetworkManager::~NetworkManager() = default;

void NetworkManager::Start() {
    if (CashedAppsData->has_value()) {
        ConfigsLoaded->Invoke(**CashedAppsData);
        return;
    }
    if (configsUrl.empty()) return;
    StartRoutine(LoadJsonData(configsUrl));
}

void NetworkManager::OnDestroy() { request_.reset(); }

// The url is taken by value because the routine still reads it after it has been suspended.
engine::Routine NetworkManager::LoadJsonData(std::string url) {
    co_await engine::WaitSeconds(startDelaySeconds);
    engine::WebRequestOptions options;
    options.maxBytes = kMaxDocumentBytes;
    options.timeoutSeconds = timeoutSeconds;
    request_ = engine::WebRequest::Start(url, options);
    co_await engine::WaitUntil([this] { return request_->done(); });
    // Copied out before the reset destroys the request.
    const engine::WebResponse response = request_->response();
    request_.reset();
    auto fail = [&](const std::string& why) {
        *lastError = why;
        app().log().Error("error request [" + url + ", " + why + "]");
    };
    if (!response.ok) {
        fail(response.error);
        co_return;
    }
    // An empty answer raises nothing and caches nothing.
    if (response.body.empty()) co_return;
    AppsData data;
    std::string why;
    // Parsed into a local, so a bad document never reaches the cache.
    if (!ParseAppsData(response.body, data, why)) {
        fail("configuration " + why);
        co_return;
    }
    lastError->clear();
    *CashedAppsData = std::move(data);
    // The cache is filled first, so listeners that read CashedAppsData find the document there.
    ConfigsLoaded->Invoke(**CashedAppsData);
}

}  // namespace game
