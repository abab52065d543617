#pragma once
#include <string>

namespace game {

// The menu's level display, without its drawing: the level label, the experience text and
// the fill of the progress bar. Feed it every StatisticsManager::ExpChanged.
class PlayerLevelWidget {
public:
    void OnExpChanged(int exp);

    const std::string& playerLevelLabel() const { return playerLevelLabel_; }  // "1".."500"
    const std::string& CurExp() const { return curExp_; }                      // "(35/41)"
    float progressRatio() const { return progressRatio_; }                     // 0..1
    // The progress line is as wide as its parent bar and slides in from the left: its
    // local x inside a parent of this width.
    float ProgressLineLocalX(float parentWidth) const { return parentWidth * progressRatio_ - parentWidth; }

private:
    std::string playerLevelLabel_ = "1";
    std::string curExp_;
    float progressRatio_ = 0.0f;
};

}  // namespace game
