// The room list from a script and in the report: `search`, `page` and `pick` act on the
// list on show; the report's "rooms" is the page the list shows, and "menuScreen" the menu
// screen on show.
#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/client/ClientParts.h"
#include "game/client/GameClient.h"
#include "game/ui/AvailableRoomRowItem.h"
#include "game/ui/BaseScreen.h"
#include "game/ui/GameConnectionScreen.h"
#include "game/ui/ScreenManager.h"

namespace game {

namespace {

using Command = HeadlessScript::Command;

// The room list while it is on show; null (the command waits) before.
GameConnectionScreen* ShownRoomList() {
    ScreenManager* m = ScreenManager::instance.get();
    GameConnectionScreen* list = m ? m->gameConnectionScreen : nullptr;
    return list && list->isActive ? list : nullptr;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) text += (i ? " " : "") + words[i];
    return text;
}

nlohmann::ordered_json Row(const AvailableRoomRowItem& row) {
    nlohmann::ordered_json j;
    j["name"] = row.roomName->text;
    j["room"] = row.shownRoom();
    j["players"] = std::stoi(row.currentPlayersCount->text);
    j["maxPlayers"] = std::stoi(row.maxPlayersCount->text);
    j["mode"] = row.shownMode();  // the type's name; the row shows its caption
    j["map"] = row.mapTitle->text;
    j["locked"] = row.passwordLockImg->visible();
    j["joinable"] = row.btn->interactable;
    return j;
}

}  // namespace

void InstallScreensPart(GameClient& client) {
    HeadlessScript& script = client.script();
    script.Register("search", [](const Command& c, std::string&) {
        GameConnectionScreen* list = ShownRoomList();
        if (!list) return false;
        if (c.args.empty()) list->CleanServerInputChanged();
        else list->serverSearchInput->Enter(Joined(c.args));
        return true;
    }, "search [TEXT...]");
    script.Register("page", [](const Command& c, std::string& error) {
        if (c.args.size() != 1 || (c.args[0] != "next" && c.args[0] != "prev")) {
            error = "page takes next or prev";
            return true;
        }
        GameConnectionScreen* list = ShownRoomList();
        if (!list) return false;
        list->PagingNextBtn(c.args[0] == "next" ? 1 : -1);
        return true;
    }, "page next|prev");
    script.Register("pick", [](const Command& c, std::string& error) {
        if (c.args.empty()) {
            error = "pick needs a room name";
            return true;
        }
        GameConnectionScreen* list = ShownRoomList();
        // Waits until the room is listed; turns to its page.
        AvailableRoomRowItem* row = list && list->lobbyReached() ? list->ShowRowOf(Joined(c.args)) : nullptr;
        if (!row) return false;
        if (!row->btn->IsInteractable()) error = "room " + Joined(c.args) + " is full";
        else row->btn->Click();
        return true;
    }, "pick ROOM_NAME");

    client.AddReportSection([](nlohmann::ordered_json& report) {
        ScreenManager* m = ScreenManager::instance.get();
        if (!m) return;
        if (m->currentScreen) report["menuScreen"] = m->currentScreen->screenName();
        GameConnectionScreen* list = ShownRoomList();
        if (!list) return;
        nlohmann::ordered_json rooms;
        rooms["page"] = list->pageIndex + 1;
        rooms["pages"] = list->pageCount();
        rooms["search"] = list->serverSearchInput->text();
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (const AvailableRoomRowItem* row : list->availableRoomsRowItems) rows.push_back(Row(*row));
        rooms["rows"] = rows;
        report["rooms"] = rooms;
    });
}

}  // namespace game
