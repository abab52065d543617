#pragma once
#include <deque>
#include <string>

#include "engine/core/AppLocal.h"
#include "game/services/PendingRequests.h"

namespace game {

// The game's three analytics events. Each is sent to the collector of the services address
// (POST /analytics) when one is configured, and always written to the debug log; the last
// few are kept for the report and tests.
class AnalyticsManager {
public:
    struct SentEvent {
        std::string name;
        std::string paramsJson;
    };

    static void LogBuyGood(const std::string& goodId);                // "BuyGood", "goodId"
    static void LogCurrencyCount(int balance);                        // "Currency", "Currency"
    static void LogCurrentGameMode(const std::string& gameModeName);  // "GameMode", "Currency"

    static const std::deque<SentEvent>& recent() { return state_->recent; }
    // Runs the answers that have arrived; returns how many are still on their way.
    static size_t Poll();

private:
    struct State {
        std::deque<SentEvent> recent;
        PendingRequests requests;
    };
    template <class V>
    static void Send(const char* name, const char* key, const V& value);
    static inline engine::AppLocal<State> state_;
};

}  // namespace game
