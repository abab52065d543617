#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine {
class Image;
class Label;
class Panel;
class UIElement;
}  // namespace engine

namespace game {

class CharacterMotor;

// One player's row in the results tables of the team game types: name, kills, kill
// assists, deaths and points. A row made without the deaths or score column keeps
// working; its setters for them do nothing. Names come from the network and are shown as
// plain text, cut to kMaxNameLength.
class TeamPlayerRowFinal {
public:
    static constexpr size_t kMaxNameLength = 20;
    struct Columns {
        bool deaths = true;
        bool score = true;
    };

    // Builds the row's widgets in `row` (a row of a list).
    TeamPlayerRowFinal(engine::Panel& row, Columns columns);
    virtual ~TeamPlayerRowFinal() = default;

    virtual void SetPlayer(CharacterMotor& player);  // all but the icon
    void SetName(const std::string& name);
    void SetKills(int n);
    void SetKillAssists(int n);
    void SetDeaths(int n);
    void SetScore(int n);
    void SetIcon(const std::string& picture);
    void HighlightAsSelf();
    void ResetLook();  // back to an ordinary row (a pooled row taken again)

    engine::Panel* panel() const;
    engine::Ref<CharacterMotor> player;
    glm::vec4 highlightColor{0.85f, 0.62f, 0.12f, 1};

private:
    engine::Ref<engine::Panel> background_;
    engine::Ref<engine::Image> playerIcon_;
    engine::Ref<engine::Label> playerName_, kills_, killAssists_, deaths_, score_;
};

// A network name as shown on screen: control characters dropped, cut to `max` characters.
std::string PlainName(const std::string& name, size_t max = TeamPlayerRowFinal::kMaxNameLength);

}  // namespace game
