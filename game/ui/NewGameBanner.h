#pragma once
#include <string>

#include "engine/core/AppLocal.h"
#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "game/services/PendingRequests.h"

namespace engine {
class Image;
class Label;
class Panel;
}  // namespace engine

namespace game {

struct AppsData;

// The banner of a new game of ours named in the remote document: its title and picture, a
// button to try it (opens its store page) and one to hide it; either way it never shows
// again for that game ("HasTried" + id). The picture is downloaded once per run.
class NewGameBanner : public engine::Component {
public:
    static constexpr size_t kMaxPictureBytes = 512 * 1024;
    static constexpr const char* kPictureId = "web:new_game_banner";

    engine::Panel* window = nullptr;
    engine::Image* previewImage = nullptr;
    engine::Label* gameTitle = nullptr;
    std::string gameId;
    std::string gameUrl;
    std::string applicationId;  // this game's own id: its banner is never shown
    // The picture downloaded this run ("" before): its address, for the cache to match.
    static inline engine::AppLocal<std::string> cachedPictureUrl;

    void Awake() override;
    void Start() override;
    void Update() override { requests_.Poll(); }
    void OnDestroy() override;

    void OnTryBtn();
    void OnHideBtn();

private:
    void OnConfig(const AppsData& data);
    void Hide();
    void Remember();

    engine::EventSubscriptions events_;
    PendingRequests requests_;
};

}  // namespace game
