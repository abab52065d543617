#pragma once
#include <string>
#include <vector>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/OneOfAKind.h"
#include "game/services/PendingRequests.h"

namespace game {

enum class SaveProgressState { Writing = 0, Loading = 1 };

struct LeaderboardEntry {
    int rank = 0;
    std::string name;
    int score = 0;
};

// The game service: sign-in, the level leaderboard and the progress-load marker, against
// the leaderboard of the services address. Signing in registers the player there under a
// random id made on the first launch and stored ("LeaderboardPlayerId"); without a services
// address sign-in fails and the leaderboard stays idle. One per App, surviving scene loads.
class GPSController : public engine::Component {
public:
    static constexpr const char* kPlayerIdKey = "LeaderboardPlayerId";
    static constexpr int kTopRows = 10;

    static inline engine::OneOfAKind<GPSController> instance;
    static inline engine::AppLocal<engine::Event<bool>> Authenticated;
    // The top rows arrived (ShowLeaderboard); empty with an error text when they did not.
    static inline engine::AppLocal<engine::Event<const std::vector<LeaderboardEntry>&, const std::string&>>
        LeaderboardLoaded;

    SaveProgressState saveCallState = SaveProgressState::Writing;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Registers `playerName` with the current level (zero-based) as its score.
    static void CallAuthenticate(const std::string& playerName, int level);
    static bool IsAuthenticated();
    static void PostScoreToLeaderboard(int score);
    static void ShowLeaderboard();
    static void LoadGameProgress();

    // This install's id, made and stored on first use.
    std::string PlayerId();
    const std::vector<LeaderboardEntry>& shownRows() const { return rows_; }
    const std::string& lastStatus() const { return lastStatus_; }
    size_t pending() const { return requests_.size(); }

private:
    void Post(int score, bool signingIn);
    bool signedIn_ = false;
    std::string name_;
    std::vector<LeaderboardEntry> rows_;
    std::string lastStatus_;
    PendingRequests requests_;
};

}  // namespace game
