#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/EventSubscriptions.h"
#include "game/match/TeamID.h"

namespace net {
class NetworkView;
}

namespace game {

class CharacterMotor;
class MatchContext;

// The chat of a character, on its object and network view: a player's message travels as
// "AddMessageR" on the sender's character; every client also writes a line when a
// character joins, leaves or is killed. Names are written in their team colour and bold;
// what players typed is escaped, so nobody can put marks into anyone's chat box.
class ChatController : public engine::Component {
public:
    // A chat line is at most this many characters, the sender's name included.
    static constexpr size_t kMaxLineChars = 44;
    static constexpr size_t kMaxNameChars = 24;

    std::string playerName;  // the owner's nick name, kept for the line when it leaves

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // How many characters our player may type: 44 less the name's length.
    size_t MaxTypedChars() const;
    // Our player's message to everyone; cut to MaxTypedChars. Empty sends nothing visible.
    void Send(std::string_view text);
    void AddMessageR(const std::string& message);
    void OnGuestEntered(const CharacterMotor& guest);
    void WriteFragMsg(const CharacterMotor& killer);

    // "<b><color=#RRGGBB>name</color></b>" in the team's colour (red for no team).
    static std::string NameMarkup(const MatchContext& match, std::string_view name, TeamID team);

private:
    bool isLocal() const;
    CharacterMotor* motor_ = nullptr;
    net::NetworkView* view_ = nullptr;
    engine::EventSubscriptions subscriptions_;
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
