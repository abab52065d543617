#pragma once
#include <map>
#include <set>
#include <memory>
#include <string>
#include <unordered_map>

#include <spdlog/spdlog.h>

#include "net/protocol/Messages.h"
#include "net/server/Lobby.h"
#include "net/server/Peer.h"
#include "net/server/RateLimiter.h"
#include "net/server/Room.h"
#include "net/server/RoomServerConfig.h"
#include "net/server/RoomServerStats.h"
#include "net/transport/Transport.h"

namespace net {

// The room server's state and handlers, behind RoomServer. The handlers are split over
// RoomServer*.cpp by topic: connections, lobby and rooms, room state, relay, objects.
class RoomServerImpl {
public:
    RoomServerImpl(ServerTransport& transport, RoomServerConfig config,
                   std::shared_ptr<spdlog::logger> logger);

    void Tick(double now);
    void Shutdown();
    double Now() const { return now_; }
    double Clock() const { return config_.clock(); }
    // Until the next stream flush is due (0: now).
    double SecondsToNextFlush() const;
    RoomServerStats stats() const;
    RoomServerRates SampleRates();

private:
    // connections (RoomServer.cpp)
    void OnConnected(PeerId id);
    void OnDisconnected(PeerId id, DisconnectReason reason);
    void OnData(Peer& peer, Channel channel, const std::vector<uint8_t>& datagram);
    void Dispatch(Peer& peer, Channel channel, const FramedMessage& msg);
    void OnHello(Peer& peer, const Hello& m);
    void OnPing(Peer& peer, Channel channel, const Ping& m);
    // Goodbye, then disconnect; the peer's state goes when the Disconnected event comes.
    void Kick(Peer& peer, DisconnectReason reason, const std::string& text);
    void CheckHelloTimeouts();
    void FlushAll();
    // Budget over: nothing more is sent, the peer goes at once without a goodbye.
    void DropBacklogged(Peer& peer, size_t queuedBytes);
    // Refusals and dropped input, at warning level, a few lines a second for the server.
    void LogRefusal(const std::string& line);

    // lobby and rooms (RoomServerRooms.cpp)
    void OnJoinLobby(Peer& peer);
    void OnLeaveLobby(Peer& peer);
    void OnCreateRoom(Peer& peer, CreateRoom& m);
    void OnJoinRoom(Peer& peer, const JoinRoom& m);
    void OnJoinRandomRoom(Peer& peer, const JoinRandomRoom& m);
    void OnLeaveRoom(Peer& peer);
    void EnterRoom(Peer& peer, Room& room, bool created);
    void LeaveCurrentRoom(Peer& peer);
    void CloseRoom(Room& room);
    void SendLobbyUpdates();
    void StartListing(Peer& peer);
    void StopListing(Peer& peer);
    void SendLobbyChunks();  // the next room list chunks, as each watcher's queue allows
    void AppendLobbyChunk(Peer& peer);
    bool AdmitJoin(Peer& peer, MsgKind request);  // false + Throttled when joining too often
    // False when the join must stop here: wrong (a strike), or asked again too soon.
    bool CheckPassword(Peer& peer, Room& room, const std::string& given);
    // False + OperationFailed when the room's properties would be over a budget.
    bool PropsFit(Peer& peer, MsgKind request, const Table& props,
                  const std::vector<std::string>& lobbyKeys);
    void AddToCache(Room& room, RoomCache::Item item);
    void FreeCache(size_t bytes) { totalCacheBytes_ -= bytes; }
    bool CacheHasRoom(Peer& peer, MsgKind request, Room& room, size_t bytes);

    // room state (RoomServerRoomState.cpp)
    void OnSetNickName(Peer& peer, const SetNickName& m);
    void OnSetRoomSettings(Peer& peer, const SetRoomSettings& m);
    void OnSetRoomProps(Peer& peer, const SetRoomProps& m);

    // relay (RoomServerRelay.cpp)
    void OnRpc(Peer& peer, const Rpc& m);
    void OnRaiseEvent(Peer& peer, const RaiseEvent& m);
    void OnStreamSample(Peer& peer, const StreamSampleView& m);
    void LogDroppedSample(Peer& peer, int32_t viewId, const char* why);

    // objects and ownership (RoomServerObjects.cpp)
    void OnSpawn(Peer& peer, const Spawn& m);
    void OnDestroy(Peer& peer, const Destroy& m);
    void OnRequestOwnership(Peer& peer, const RequestOwnership& m);
    void OnTransferOwnership(Peer& peer, const TransferOwnership& m);
    void DestroyObject(Room& room, int32_t viewId, int32_t sender, PeerId skip);
    // What a player leaving does to the objects: their own go (with clean-up on), those
    // they held return to their creator or the room.
    void ReleaseObjectsOf(Room& room, int32_t actor);

    // sending helpers
    template <class M>
    void Send(Peer& peer, const M& m, Channel channel = Channel::Reliable) {
        SendFrame(peer, EncodeDatagram(m), channel);
    }
    void SendFrame(Peer& peer, std::span<const uint8_t> frame, Channel channel);
    // Lists the peer for the next flush; only listed peers are looked at there.
    void WillFlush(Peer& peer) {
        if (peer.toFlush) return;
        peer.toFlush = true;
        toFlush_.push_back(peer.id);
    }
    // To every member of the room except `skip` (0: nobody skipped).
    template <class M>
    void Broadcast(Room& room, const M& m, PeerId skip = 0) {
        const std::vector<uint8_t> frame = EncodeDatagram(m);
        for (const PeerId peerId : room.memberPeers()) {
            if (peerId != skip) SendFrame(peers_.at(peerId), frame, Channel::Reliable);
        }
    }
    void Fail(Peer& peer, MsgKind request, ErrorCode code, const std::string& text);
    Room* RequireRoom(Peer& peer, MsgKind request);  // null + OperationFailed when not in one
    // The peer's room when `viewId` exists in it; else null + OperationFailed.
    Room* RequireView(Peer& peer, MsgKind request, int32_t viewId);
    Room* FindRoom(const std::string& name);

    ServerTransport& transport_;
    RoomServerConfig config_;
    std::shared_ptr<spdlog::logger> log_;
    double now_ = 0;
    double nextStreamFlush_ = 0;  // on the grid of multiples of streamFlushSeconds
    std::unordered_map<PeerId, Peer> peers_;
    std::vector<PeerId> toFlush_;   // peers with something queued or over their budget
    std::vector<PeerId> flushing_;  // the list being flushed (kept for its capacity)
    double nextHelloCheck_ = 0;
    std::map<std::string, std::unique_ptr<Room>> rooms_;
    uint64_t roomsCreated_ = 0;
    Lobby lobby_;
    std::set<PeerId> listing_;  // watchers still being sent the room list
    uint64_t totalCacheBytes_ = 0;
    TokenBucket refusalLog_;
    uint64_t refusalsUnlogged_ = 0;
    std::vector<uint8_t> scratch_;
    RoomServerStats stats_;

    struct RateSample {
        double at = 0;
        RoomServerStats totals;
    } lastSample_;
};

}  // namespace net
