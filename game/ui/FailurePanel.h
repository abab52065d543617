#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Panel;
}

namespace game {

// A short notice in front of its screen ("Failed to join the room"), shown for a moment
// and then gone by itself. Its object carries a UIView under the screen's own.
class FailurePanel : public engine::Component {
public:
    static constexpr double kShowSeconds = 1.0;

    FailurePanel(std::string id, std::string text, std::string key = {})
        : id_(std::move(id)), text_(std::move(text)), key_(std::move(key)) {}

    void Awake() override;
    // Shows the notice for that long; showing it again restarts the wait.
    void ShowFor(double seconds = kShowSeconds);
    void Hide();
    bool shown() const;

private:
    std::string id_;
    std::string text_;
    std::string key_;  // its text in the localisation tables
    engine::Panel* window_ = nullptr;
    engine::InvokeId hideCall_ = 0;
};

}  // namespace game
