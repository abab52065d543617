#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/OneOfAKind.h"
#include "game/ui/BaseScreen.h"
#include "engine/core/EventSubscriptions.h"
#include "game/ui/RoomListRules.h"
#include "net/protocol/ErrorCode.h"
#include "net/protocol/Messages.h"

namespace engine {
class InputField;
class Label;
class Panel;
class ScrollList;
}  // namespace engine
namespace game {

class AvailableRoomRowItem;
class EnterPasswordPanel;
class FailurePanel;
class MatchContext;
class RoomRowPool;

// The room list: the lobby's rooms a page of 17 at a time, with search, paging, join by
// row (by password for protected rooms), join random, and the way to the game-creation
// screen. Connects when shown and disconnects on the back button.
class GameConnectionScreen : public BaseScreen {
public:
    static inline engine::OneOfAKind<GameConnectionScreen> instance;
    static constexpr int LIST_LENGTH = RoomListRules::kRoomsPerPage;

    GameConnectionScreen();
    ~GameConnectionScreen() override;

    engine::Label* networkDebugLog = nullptr;
    engine::ScrollList* availableRoomsScrollContent = nullptr;
    engine::InputField* serverSearchInput = nullptr;
    engine::Label* roomsPageIndexLbl = nullptr;
    engine::Label* maxRoomsCountLbl = nullptr;
    engine::Panel* LoadingPanel = nullptr;
    FailurePanel* FailedToJoinRoomWindow = nullptr;
    FailurePanel* NewGameCreationFailedPanel = nullptr;
    engine::Panel* NewDeathmatchGamePanel = nullptr;
    engine::Panel* NewTeamFightGamePanel = nullptr;
    engine::InputField* newDeathMatchGameNameInput = nullptr;
    engine::InputField* newTFGameNameInput = nullptr;
    engine::Transform* CameraPosForThisScreen = nullptr;
    EnterPasswordPanel* roomPasswordWindow = nullptr;
    int pageIndex = 0;
    std::vector<net::RoomInfo> rooms;     // the lobby's rooms as last reported
    std::vector<net::RoomInfo> bufRooms;  // the ones the list shows, over all pages
    std::vector<AvailableRoomRowItem*> availableRoomsRowItems;  // rows on show

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnShow() override;
    void OnHide() override;
    void OnBackButtonClick() override;
    const char* screenName() const override { return "GameConnectionScreen"; }

    // The lobby's changed rooms (a maximum of 0: the room left the lobby). Only while shown.
    void OnRoomListUpdate(const std::vector<net::RoomInfo>& changed);
    void RebuildList();
    void OnAvailableRoomRowClick(const net::RoomInfo& room);
    void PagingNextBtn(int sign);
    void OnSearchServerInputChanged();
    void CleanServerInputChanged();
    void OnJoinRandomBtn();
    void OnCancelConnectingBtn();
    void OnCreateNewGameBtn();
    void OnLoadSavedGameBtn();
    // The two older creation panels.
    void CreateNewGame();
    void CancelNewGameCreation();
    void SetNewGamePlayerTeamID_A();
    void SetNewGamePlayerTeamID_B();
    void OnNewGameCreationFailed();

    // Asks to join the room by name; the typed password (empty for an open room) goes with it.
    void JoinRoom(const std::string& roomName, const std::string& typedPassword);
    // Turns to the page that lists the room and gives its row; null when it is not listed.
    AvailableRoomRowItem* ShowRowOf(const std::string& roomName);
    int pageCount() const { return RoomListRules::PageCount(bufRooms.size()); }
    // Connected, in the lobby, and the list received: rows can be picked.
    bool lobbyReached() const;

private:
    void Build();
    void BuildOlderCreationPanels(engine::Panel& root);
    void SyncWithLobby();
    void OnJoinFailed(net::ErrorCode code);
    void OnConnectionFailed();

    std::unique_ptr<RoomRowPool> rowPool_;
    engine::EventSubscriptions always_;     // from coming into being to destruction
    engine::EventSubscriptions whileShown_;  // the lobby callbacks, while enabled
    const MatchContext* match_ = nullptr;  // this App's, taken in Awake
};

}  // namespace game
