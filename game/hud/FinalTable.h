#pragma once
#include <string>

#include <glm/glm.hpp>

#include "game/hud/ResultsTable.h"

namespace game {

// The free-for-all results: every player by kills, most first, with the place, the kills
// and the reward (kills + 1); the local player's row is highlighted, and first place
// counts a win in the profile. Made afresh each time it shows.
class FinalTable : public ResultsTable {
public:
    struct PlayerStruct {
        std::string name;
        int frags = 0;
        bool IsMine = false;
    };

    void ShowTable() override { MakeTable(); }
    void MakeTable();
    int place = 0;  // the local player's place in the last table (1 = won), 0 without one

protected:
    const char* windowId() const override { return "final_table"; }
    glm::vec2 windowSize() const override { return {760, 640}; }
    void Build(engine::Panel& window) override;

private:
    engine::Ref<engine::ScrollList> scrollContent_;
    engine::Ref<engine::Label> won_;
};

}  // namespace game
