/*
 * Turns typed messages, arrivals, departures and deaths into lines of the client's chat log. A
 * message goes from Send through the network view to everyone, the sender included, and
 * AddMessageR then writes it under the name of the character it arrived on. The other lines come
 * from match events or from the object's destruction, so each client writes them for itself.
 * Without a match controller none of these lines is written.
 */
#include "game/character/ChatController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Utf8.h"
#include "game/character/ComputerPlayer.h"
#include "game/character/CharacterHealth.h"
#include "game/character/CharacterMotor.h"
#include "game/match/ChatLog.h"
#include "game/match/GameController.h"
#include "game/match/MatchContext.h"
#include "net/client/NetworkView.h"

namespace game {

namespace {

// What a player typed, as a chat line may carry it: no control characters, at most `limit`
// characters, marks escaped.
std::string Cleaned(std::string_view text, size_t limit) {
    // Works on bytes: those of a multi-byte UTF-8 character are all 0x80 or higher and pass. The
    // cast matters where char is signed, as they would compare as negative and be dropped.
    std::string plain;
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) plain += c;
    // Cut first, escape second: the limit then counts what was typed, and the cut can't fall
    // inside an escape.
    return engine::EscapeRichText(engine::utf8::Truncate(plain, limit));
}

}  // namespace

std::string ChatController::NameMarkup(const MatchContext& match, std::string_view name, TeamID team) {
    const GameController* gc = match.controller();
    const glm::vec4 c = gc ? gc->GetTeamColor(team) : glm::vec4(1, 0, 0, 1);
    // Clamping keeps each channel within two hex digits, so the six digits and the terminator fit
    // the buffer; 0.5 becomes 128, written as 80.
    auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return std::string("<b><color=#") + hex + ">" + Cleaned(name, kMaxNameChars) + "</color></b>";
}

void ChatController::Awake() {
    match_ = &MatchContext::Of(app());
    motor_ = gameObject().GetComponent<CharacterMotor>();
    view_ = gameObject().GetComponent<net::NetworkView>();
    if (view_) view_->OnRpc("AddMessageR", net::Sender::Owner, [this](std::string m) { AddMessageR(m); });
}

void ChatController::Start() {
    if (motor_) playerName = motor_->playerName();
    // Our character's death, once the match has credited it (the killer is known by then).
    if (auto* health = gameObject().GetComponent<CharacterHealth>())
        subscriptions_.Add(*GameController::PlayerKilled, [this, health](const PlayerRef& victim) {
            // The event can name any victim and every character's controller listens, so this test
            // leaves one line per death. Without a known killer there is none.
            if (victim.get() != motor_) return;
            if (CharacterMotor* killer = health->LastKiller.get()) WriteFragMsg(*killer);
        });
    // One client-wide line per arrival: the local player's controller writes it.
    if (isLocal())
        subscriptions_.Add(*GameController::PlayerJoined, [this](const PlayerRef& player) {
            if (auto* guest = dynamic_cast<CharacterMotor*>(player.get())) OnGuestEntered(*guest);
        });
}

void ChatController::OnDestroy() {
    // The handlers capture this object, so they go before anything else is torn down.
    subscriptions_.Clear();
    // The stored name serves here because the motor may already be gone, in which case the line
    // takes the colour of no team.
    if (!isLocal() && match_->controller() && !playerName.empty())
        ChatLog::AddChatLine(NameMarkup(*match_, playerName, motor_ ? motor_->team : TeamID::None) + " has left game");
}

// Our own player's: a computer player this client drives neither writes nor greets.
bool ChatController::isLocal() const { return motor_ && motor_->isMine() && !GetComponent<ComputerPlayer>(); }

void ChatController::Update() {
    // Only one controller ages the log; if each character's did, lines would fade faster in a
    // fuller room.
    if (isLocal()) ChatLog::Age(float(app().time().deltaTime));
}

size_t ChatController::MaxTypedChars() const {
    const size_t name = engine::utf8::CountCodePoints(playerName);
    // A name of 10 characters leaves 34 to type. The test comes first because the subtraction is
    // unsigned and would wrap for a name longer than the line.
    return name >= kMaxLineChars ? 0 : kMaxLineChars - name;
}

void ChatController::Send(std::string_view text) {
    if (!isLocal() || !view_) return;
    if (motor_) playerName = motor_->playerName();
    view_->Rpc("AddMessageR", net::RpcTarget::All, std::string(engine::utf8::Truncate(text, MaxTypedChars())));
}

void ChatController::AddMessageR(const std::string& message) {
    if (message.empty() || !match_->controller()) return;
    // Refreshed before the line is built, since the length limit below depends on the name.
    if (motor_) playerName = motor_->playerName();
    ChatLog::AddChatLine(NameMarkup(*match_, playerName, motor_ ? motor_->team : TeamID::None) + " : " +
                         Cleaned(message, MaxTypedChars()));
}

void ChatController::OnGuestEntered(const CharacterMotor& guest) {
    if (!match_->controller()) return;
    ChatLog::AddChatLine(NameMarkup(*match_, guest.playerName(), guest.team) + " joined game");
}

void ChatController::WriteFragMsg(const CharacterMotor& killer) {
    if (!match_->controller() || !motor_) return;
    ChatLog::AddChatLine(NameMarkup(*match_, killer.playerName(), killer.team) + " killed " +
                         NameMarkup(*match_, motor_->playerName(), motor_->team));
}

}  // namespace game
