#pragma once
#include <string>

namespace game {

// What the game needs of a video advertising network: initialise, load a unit, show a unit,
// and the callbacks of each step. A real network is plugged in by implementing this; the
// rules around it (when to show, what a completed video pays) never change.
class IVideoAdListener {
public:
    virtual ~IVideoAdListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(const std::string& error) = 0;
    virtual void OnAdLoaded(const std::string& unitId) = 0;
    virtual void OnAdFailedToLoad(const std::string& unitId, const std::string& error) = 0;
    virtual void OnShowFailure(const std::string& unitId, const std::string& error) = 0;
    virtual void OnShowStart(const std::string& unitId) = 0;
    virtual void OnShowClick(const std::string& unitId) = 0;
    // `completed`: the video was watched to its end (false when the player closed it early).
    virtual void OnShowComplete(const std::string& unitId, bool completed) = 0;
};

class IVideoAdNetwork {
public:
    virtual ~IVideoAdNetwork() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode, IVideoAdListener& listener) = 0;
    virtual void Load(const std::string& unitId, IVideoAdListener& listener) = 0;
    // `personalised`: the player agreed to personalised ads; otherwise the network must not
    // use what it knows of the player.
    virtual void Show(const std::string& unitId, bool personalised, IVideoAdListener& listener) = 0;
    // Each frame, for networks that run on the game's clock.
    virtual void Tick(double /*deltaSeconds*/) {}
};

}  // namespace game
