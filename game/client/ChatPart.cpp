// The chat's part of the client: the chat box in every map scene, the script's `chat`
// command and the report's "chat" (the lines shown, as plain text).
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIView.h"
#include "game/character/Characters.h"
#include "game/character/ChatController.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/match/ChatLog.h"
#include "game/ui/ChatBox.h"

namespace game {

void InstallChatPart(GameClient& client) {
    engine::App* app = &client.app();
    app->scenes().SceneLoaded.Subscribe([app](const std::string& scene) {
        ChatLog::Clear();  // a new scene, a new match: no lines of the last one
        if (scene == "MainMenu") return;
        engine::GameObject* chat = app->world().Create("Chat");
        chat->AddComponent<engine::UIView>("Chat");
        chat->AddComponent<ChatBox>();
    });
    client.script().Register("chat", [](const HeadlessScript::Command& c, std::string&) {
        CharacterMotor* me = OurCharacter();
        ChatController* chat = me ? me->gameObject().GetComponent<ChatController>() : nullptr;
        if (!chat) return false;  // not in a match yet
        std::string text;
        for (const std::string& a : c.args) text += (text.empty() ? "" : " ") + a;
        chat->Send(text);
        return true;
    }, "chat TEXT…");
    client.AddReportSection([](nlohmann::ordered_json& r) {
        if (!r.contains("self")) return;
        nlohmann::ordered_json lines = nlohmann::ordered_json::array();
        for (const ChatMessage& m : ChatLog::ChatMessages()) lines.push_back(engine::PlainText(m.text));
        r["chat"] = lines;
    });
}

}  // namespace game
