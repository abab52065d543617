#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "net/client/RpcHandler.h"
#include "net/client/RpcRecipient.h"
#include "net/client/Sender.h"
#include "net/client/StreamObserver.h"
#include "net/protocol/Value.h"

namespace net {

class NetSession;

// The network identity of a game object: its view id, its owner, and the remote calls and
// state stream of its components. Views of spawned objects get their id and owner from
// NetSession before any component of the object wakes up; a view placed in a scene carries
// a fixed id (1..999) that every client knows.
class NetworkView : public engine::Component {
public:
    NetworkView() = default;
    explicit NetworkView(int32_t sceneViewId) : viewId_(sceneViewId) {}
    ~NetworkView() override;

    int32_t viewId() const { return viewId_; }
    int32_t ownerActor() const { return ownerActor_; }  // 0: the room
    int32_t creatorActor() const { return creatorActor_; }
    // Who acts for the view: its owner, or the master client while the room owns it.
    int32_t controllerActor() const;
    bool isMine() const;
    bool isRoomObject() const { return roomObject_; }  // spawned as a room object
    bool isSceneView() const { return !spawned_; }
    const std::string& templateName() const { return templateName_; }
    const Array& instantiationData() const { return spawnData_; }
    // The object the spawn made (this view's object or one of its parents).
    engine::GameObject* spawnRoot() const { return spawnRoot_.get(); }

    // ---- remote calls ----
    // Registers `handler` for calls named `method` from `allowed` senders; the handler's
    // parameter types are the argument types a call must carry.
    template <class F>
    void OnRpc(const std::string& method, Sender allowed, F handler) {
        RegisterRpc(method, allowed, MakeRpcHandler(std::move(handler)));
    }
    void RegisterRpc(const std::string& method, Sender allowed, RpcHandler handler);
    bool HasRpc(const std::string& method) const { return rpcs_.count(method) != 0; }

    // A call to All or AllBuffered runs here at once, then reaches the others through the
    // server; any other target runs only where the server delivers it.
    template <class... A>
    void Rpc(const std::string& method, RpcRecipient to, A&&... args) {
        RpcWithArgs(method, to, MakeRpcArgs(std::forward<A>(args)...));
    }
    void RpcWithArgs(const std::string& method, RpcRecipient to, const Array& args);
    // The actor whose call is running now; 0 outside a handler.
    int32_t rpcSender() const { return rpcSender_; }
    // Runs a delivered call after the checks; false (with a debug line) when dropped.
    bool ReceiveRpc(int32_t sender, const std::string& method, const Array& args);

    // ---- state stream ----
    // Adds a component implementing StreamObserver; samples hold them in this order.
    void Observe(engine::Component* component);
    size_t observedCount() const { return observed_.size(); }
    // Owner side: every observed component writes; false when none wrote a byte.
    bool WriteSample(StreamWriter& stream);
    // Reader side; a sample written before the last one read is dropped (newest wins).
    void ReadSample(StreamReader& stream, uint32_t stamp, double serverTimestamp);
    double lastSampleTimestamp() const { return lastSampleSeconds_; }

    // ---- ownership ----
    void RequestOwnership();
    void TransferOwnership(int32_t actor);
    // When on, the owner hands the view over as soon as another player asks for it.
    bool grantOwnershipOnRequest = true;
    engine::Event<int32_t, int32_t> OwnerChanged;  // previous owner, new owner
    engine::Event<int32_t> OwnershipRequested;     // the asking actor

    void Awake() override;
    void OnDestroy() override;

private:
    friend class NetSession;
    struct Registered {
        Sender allowed;
        RpcHandler handler;
    };
    struct Observed {
        engine::Ref<engine::Component> component;
        StreamObserver* observer;
    };
    bool SenderAllowed(Sender allowed, int32_t sender, std::string& whyNot) const;
    void DropRpc(const std::string& method, int32_t sender, const std::string& why) const;
    void SetOwner(int32_t owner);  // raises OwnerChanged when it differs
    NetSession* session() const;

    int32_t viewId_ = 0;
    int32_t ownerActor_ = 0;
    int32_t creatorActor_ = 0;
    bool roomObject_ = false;
    bool spawned_ = false;
    bool registered_ = false;
    std::string templateName_;
    Array spawnData_;
    engine::Ref<engine::GameObject> spawnRoot_;
    std::map<std::string, Registered, std::less<>> rpcs_;
    int32_t rpcSender_ = 0;
    std::vector<Observed> observed_;
    uint16_t nextSeq_ = 0;
    bool haveSample_ = false;
    uint32_t lastStamp_ = 0;
    double lastSampleSeconds_ = 0;
};

}  // namespace net
