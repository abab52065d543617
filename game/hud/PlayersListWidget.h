#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Panel;
class ScrollList;
}  // namespace engine

namespace game {

class MatchContext;

// The player list (Tab on the desktop, `players_list` to open, `players_list_close` to
// close): every player with their points, most kills first; in team fight our team and the
// enemy's side by side. Our own row is highlighted. Opening it sorts the match registry.
class PlayersListWidget : public engine::Component {
public:
    struct Row {
        std::string name;
        int score = 0;
        bool mine = false;
        bool myTeam = true;
    };

    void Awake() override;
    void Build(engine::Panel& parent);
    void ShowPlayersList();
    void Close();
    void Toggle();
    bool shown() const;
    const std::vector<Row>& rows() const { return rows_; }

private:
    const MatchContext* match_ = nullptr;
    engine::Ref<engine::Panel> window_;
    engine::Ref<engine::ScrollList> total_, myTeam_, enemy_;
    std::vector<Row> rows_;
};

}  // namespace game
