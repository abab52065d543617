#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "net/protocol/DisconnectReason.h"

namespace net {

// Two channels, the same on every transport.
enum class Channel : uint8_t {
    Reliable = 0,    // reliable, ordered
    Unreliable = 1,  // unreliable, sequenced: may be lost, an older datagram never follows a newer
};
inline constexpr uint8_t kChannelCount = 2;

// Server-side handle of one connection; never reused while the transport lives.
using PeerId = uint32_t;

struct TransportEvent {
    enum class Type : uint8_t { Connected, Disconnected, Data };
    Type type = Type::Data;
    PeerId peer = 0;                 // server side: which connection; client side: 0
    Channel channel = Channel::Reliable;  // Data only
    DisconnectReason reason = DisconnectReason::Unknown;  // Disconnected only
    std::vector<uint8_t> data;       // Data only: one datagram, as sent
};

// The listening side. Single-threaded, non-blocking, never throws.
// Every peer reported Connected is later reported Disconnected exactly once — also when this
// side called Disconnect (the event then carries the reason given).
class ServerTransport {
public:
    virtual ~ServerTransport() = default;

    // Takes the next event; false when there is none right now.
    virtual bool Poll(TransportEvent& out) = 0;
    // Queues one datagram; false when the peer is unknown or gone (nothing is sent).
    virtual bool Send(PeerId peer, Channel channel, std::span<const uint8_t> data) = 0;
    // Pushes queued datagrams onto the wire now.
    virtual void Flush() = 0;
    // Sends what is queued for the peer, then closes it with `reason`. Data from it after
    // this call is not reported.
    virtual void Disconnect(PeerId peer, DisconnectReason reason) = 0;
    // Closes the peer at once with `reason`, throwing away what is still queued for it (a
    // peer that does not take what it is sent).
    virtual void DisconnectNow(PeerId peer, DisconnectReason reason) { Disconnect(peer, reason); }
    // Bytes handed to Send for this peer that the transport still holds: reliable data not
    // yet acknowledged, unreliable data not yet on the wire. 0 for an unknown peer.
    virtual size_t QueuedBytes(PeerId peer) const = 0;
    // Blocks until a datagram may be waiting or `seconds` have passed (a real network only;
    // the loopback returns at once, its clock is the test's).
    virtual void Wait(double seconds) { (void)seconds; }
};

// The connecting side. Single-threaded, non-blocking, never throws.
class ClientTransport {
public:
    enum class State : uint8_t { Idle, Connecting, Connected, Disconnected };

    virtual ~ClientTransport() = default;

    // Starts connecting to the address the transport was made with. False when it cannot
    // even start (bad address, no socket); otherwise a Connected or a Disconnected
    // (ConnectFailed/Timeout) event follows.
    virtual bool Connect() = 0;
    virtual bool Poll(TransportEvent& out) = 0;
    // False when not connected (nothing is sent).
    virtual bool Send(Channel channel, std::span<const uint8_t> data) = 0;
    virtual void Flush() = 0;
    // Sends what is queued, then closes; a Disconnected event with `reason` follows.
    virtual void Disconnect(DisconnectReason reason = DisconnectReason::ClientLeft) = 0;
    virtual State state() const = 0;
    // Blocks until a datagram may be waiting or `seconds` have passed; false when this
    // transport cannot wait (the loopback: its clock is the test's).
    virtual bool Wait(double seconds) {
        (void)seconds;
        return false;
    }
};

}  // namespace net
