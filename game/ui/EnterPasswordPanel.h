#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "net/protocol/Messages.h"

namespace engine {
class Button;
class InputField;
class Panel;
class UIElement;
}  // namespace engine
namespace game {

class GameConnectionScreen;

// The small window that asks for a room's password. The typed text goes with the join
// request and the server decides: the client never learns a room's password, so there is
// nothing here to compare with. A refusal shows the "incorrect" mark and keeps the window.
class EnterPasswordPanel : public engine::Component {
public:
    engine::InputField* passInput = nullptr;
    std::optional<net::RoomInfo> room;  // the room being joined
    engine::UIElement* passwordIsIncorrect = nullptr;
    GameConnectionScreen* gameConnectionScreen = nullptr;

    void Awake() override;

    void Show(const net::RoomInfo& roomToJoin);
    void CloseWindow();
    void OnJoinBtnClick();
    // The server turned the typed password down.
    void OnPasswordRefused();
    // A join with a typed password is on its way.
    bool waitingForAnswer() const { return waiting_; }
    bool shown() const;

private:
    engine::Panel* window_ = nullptr;
    engine::Button* joinButton_ = nullptr;
    bool waiting_ = false;
};

}  // namespace game
