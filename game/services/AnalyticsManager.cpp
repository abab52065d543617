/*
 * Turns an event into a one-pair JSON object, writes it to the debug log and the recent list, then
 * posts it if an address is set. Answers wait in the shared request list until the next Send or
 * Poll runs their handlers.
 */
#include "game/services/AnalyticsManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/DebugLog.h"
#include "game/services/ServicesAddress.h"

namespace game {

namespace {
constexpr size_t kKeptEvents = 32;
}

template <class V>
void AnalyticsManager::Send(const char* name, const char* key, const V& value) {
    State& s = *state_;
    s.requests.Poll();
    const nlohmann::json params = {{key, value}};
    // Invalid UTF-8 is replaced here, where the default would throw. LogCurrencyCount(250) gives
    // {"Currency":250}.
    const std::string paramsJson = params.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    engine::LogDebug(std::string("Analytics ") + name + " " + paramsJson);
    s.recent.push_back({name, paramsJson});
    while (s.recent.size() > kKeptEvents) s.recent.pop_front();

    const std::string url = ServicesAddress::Get().AnalyticsUrl();
    // The event is already logged and kept by now, so recent() shows it even with no address.
    if (url.empty()) return;
    engine::WebRequestOptions options;
    options.method = "POST";
    options.body = nlohmann::json{{"event", name}, {"params", params}}.dump(-1, ' ', false,
                                                                            nlohmann::json::error_handler_t::replace);
    options.timeoutSeconds = 5;
    options.maxBytes = 4096;
    // The name is copied into the handler, which runs in a later poll. A failed send is logged and
    // not repeated.
    s.requests.Start(url, std::move(options), [event = std::string(name)](const engine::WebResponse& r) {
        if (!r.ok) engine::LogWarning("Analytics " + event + " not sent: " + r.error);
    });
}

void AnalyticsManager::LogBuyGood(const std::string& goodId) { Send("BuyGood", "goodId", goodId); }

void AnalyticsManager::LogCurrencyCount(int balance) { Send("Currency", "Currency", balance); }

void AnalyticsManager::LogCurrentGameMode(const std::string& gameModeName) { Send("GameMode", "Currency", gameModeName); }

size_t AnalyticsManager::Poll() {
    state_->requests.Poll();
    return state_->requests.size();
}

}  // namespace game
