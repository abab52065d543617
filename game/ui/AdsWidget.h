#pragma once
#include <string>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "game/services/PendingRequests.h"

namespace engine {
class Panel;
}

namespace game {

struct AppsData;

// The menu's list of our other games from the remote document: one button per game (its
// name, its icon downloaded once per run, a click opens its store page). Shown only when the
// document says so; its close button hides it for the rest of the run.
class AdsWidget : public engine::Component {
public:
    static constexpr size_t kMaxIconBytes = 256 * 1024;
    static constexpr size_t kMaxApps = 8;

    engine::Panel* window = nullptr;
    engine::Panel* container = nullptr;
    std::string applicationId;  // this game's own id: never listed
    static inline engine::AppLocal<bool> dontShowOnThisSession;

    void Awake() override;
    void Start() override;
    void Update() override { requests_.Poll(); }
    void OnDestroy() override;
    void Close();

    static std::string IconPictureId(const std::string& appId);

private:
    void OnConfig(const AppsData& data);
    engine::EventSubscriptions events_;
    PendingRequests requests_;
};

}  // namespace game
