/*
 * Gives a component its network identity and routes calls and state through it. Outgoing calls run
 * here, go to the session, or both, and local and delivered calls pass the same checks in
 * ReceiveRpc. State samples are written and read by the observed components in the order they were
 * added. Ownership decides who controls the view, and in a room it changes only when the server's
 * answer reaches SetOwner. The session is optional throughout: without one the view counts as this
 * client's own.
 */
#include "net/client/NetworkView.h"

#include <fmt/format.h>

#include "engine/core/App.h"
#include "engine/core/DebugLog.h"
#include "engine/core/GameObject.h"
#include "net/client/NetSession.h"
#include "net/client/StreamTimestamp.h"

namespace net {

NetworkView::~NetworkView() {
    // Covers a view that is still registered when it is deleted; one that never registered has
    // nothing to take back.
    if (registered_)
        if (NetSession* s = session()) s->Unregister(*this);
}

// Looked up each time rather than kept: another component's Awake may ask before this
// one's ran, and the App may drop its session before its objects.
NetSession* NetworkView::session() const { return app().GetSystem<NetSession>(); }

void NetworkView::Awake() {
    // Id 0 means no identity yet, so such a view stays out of the session's map. A spawned view
    // must therefore get its id before it wakes.
    if (NetSession* s = session(); s && viewId_ != 0) s->Register(*this);
}

void NetworkView::OnDestroy() {
    if (NetSession* s = session(); s && registered_) s->Unregister(*this);
}

int32_t NetworkView::controllerActor() const {
    // With owner 7 the answer is 7. With owner 0 and master 3 it is 3, and it follows the master
    // when that role moves. Without a session a room-owned view gives 0.
    if (ownerActor_ != 0) return ownerActor_;
    const NetSession* s = session();
    return s ? s->masterActor() : 0;
}

bool NetworkView::isMine() const {
    const NetSession* s = session();
    return !s || controllerActor() == s->selfActor();
}

// ---- remote calls -------------------------------------------------------------------------

void NetworkView::RegisterRpc(const std::string& method, Sender allowed, RpcHandler handler) {
    // Registering a name again replaces the earlier handler and its allowed senders.
    rpcs_[method] = Registered{allowed, std::move(handler)};
}

void NetworkView::RpcWithArgs(const std::string& method, RpcRecipient to, const Array& args) {
    if (to.target == RpcTarget::Player && to.actor == 0) {
        DropRpc(method, 0, "target Player without an actor");
        return;
    }
    NetSession* s = session();
    const bool online = s && s->inRoom();
    const bool runsHereAtOnce = to.target == RpcTarget::All || to.target == RpcTarget::AllBuffered ||
                                // alone, this client is also the master and every player
                                (!online && (to.target == RpcTarget::MasterClient ||
                                             to.target == RpcTarget::Player));
    // The local run passes the same sender check as a delivered call, and its result is ignored: a
    // call refused here is still sent when online. Outside a room, targets not covered above do
    // nothing.
    if (runsHereAtOnce) ReceiveRpc(s ? s->selfActor() : 0, method, args);
    if (online) s->SendRpc(*this, method, to, args);
}

bool NetworkView::SenderAllowed(Sender allowed, int32_t sender, std::string& whyNot) const {
    switch (allowed) {
        case Sender::Anyone: return true;
        case Sender::Owner:
            // Compares with the controller, not the stored owner, so on a room-owned view the
            // master's calls pass.
            if (sender == controllerActor()) return true;
            whyNot = fmt::format("sender {} is not the owner ({})", sender, controllerActor());
            return false;
        case Sender::MasterClient: {
            const NetSession* s = session();
            const int32_t master = s ? s->masterActor() : 0;
            if (sender == master) return true;
            whyNot = fmt::format("sender {} is not the master client ({})", sender, master);
            return false;
        }
    }
    // An unlisted value is refused rather than let through.
    return false;
}

bool NetworkView::ReceiveRpc(int32_t sender, const std::string& method, const Array& args) {
    auto it = rpcs_.find(method);
    if (it == rpcs_.end()) {
        DropRpc(method, sender, "no such method on this view");
        return false;
    }
    std::string why;
    if (!SenderAllowed(it->second.allowed, sender, why)) {
        DropRpc(method, sender, why);
        return false;
    }
    // The handler may register more calls or start another call: run a copy, and keep the
    // outer sender for when a nested call returns.
    RpcHandler handler = it->second.handler;
    const int32_t outerSender = rpcSender_;
    rpcSender_ = sender;
    // A handler that returns false puts its reason in `why`, which ends up in the debug line.
    const bool ran = handler(args, why);
    rpcSender_ = outerSender;
    if (!ran) DropRpc(method, sender, why);
    return ran;
}

void NetworkView::DropRpc(const std::string& method, int32_t sender, const std::string& why) const {
    app().log().Warning(
        fmt::format("RPC \"{}\" on view {} from actor {} dropped: {}", method, viewId_, sender, why));
}

// ---- state stream -------------------------------------------------------------------------

void NetworkView::Observe(engine::Component* component) {
    auto* observer = dynamic_cast<StreamObserver*>(component);
    if (!observer) {
        app().log().Error(fmt::format("view {}: observed component is not a stream observer", viewId_));
        return;
    }
    // The raw observer pointer does not keep the component alive. It may be used only after the
    // Ref beside it has tested true, as both sample loops do.
    observed_.push_back({engine::Ref<engine::Component>(component), observer});
}

bool NetworkView::WriteSample(StreamWriter& stream) {
    const size_t before = stream.size();
    for (Observed& o : observed_)
        if (o.component) o.observer->StreamWrite(stream);
    // Compares sizes because the stream may already hold data: 4 bytes before and 4 after means
    // nobody wrote.
    return stream.size() > before;
}

void NetworkView::ReadSample(StreamReader& stream, uint32_t stamp, double serverTimestamp) {
    // The server and the channel already keep the order; this also covers a sample that
    // was under way while ownership moved.
    if (haveSample_ && !StreamTimestampNewer(stamp, lastStamp_)) return;
    // The sample counts as the newest even if an observer fails below, so an older one cannot come
    // in after it.
    haveSample_ = true;
    lastStamp_ = stamp;
    lastSampleSeconds_ = serverTimestamp;
    for (Observed& o : observed_) {
        if (!o.component) continue;
        o.observer->StreamRead(stream, serverTimestamp);
        // Observers share one stream, so after a failed read the next one's start is unknown.
        // Those already served keep what they read.
        if (!stream.ok()) {
            app().log().Warning(fmt::format("stream sample for view {} dropped: {}", viewId_,
                                            stream.status().Describe()));
            return;
        }
    }
}

// ---- ownership ----------------------------------------------------------------------------

void NetworkView::RequestOwnership() {
    if (isMine()) return;
    if (NetSession* s = session(); s && s->inRoom()) s->client().RequestOwnership(viewId_);
}

void NetworkView::TransferOwnership(int32_t actor) {
    if (NetSession* s = session(); s && s->inRoom()) {
        // The server answers everyone, us included, with the new owner.
        s->client().TransferOwnership(viewId_, actor);
        return;
    }
    // Outside a room there is no server to answer, so the change takes effect at once.
    SetOwner(actor);
}

void NetworkView::SetOwner(int32_t owner) {
    if (owner == ownerActor_) return;
    const int32_t previous = ownerActor_;
    ownerActor_ = owner;
    // Stamps of different owners are not compared: after a last stamp of 5000, the new owner's
    // first sample is taken even at 4990. This and the new owner are set before the event, so
    // handlers see both.
    haveSample_ = false;
    OwnerChanged.Invoke(previous, owner);
}

}  // namespace net
