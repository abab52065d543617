#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "net/protocol/ByteReader.h"
#include "net/protocol/ByteWriter.h"
#include "net/protocol/DecodeStatus.h"
#include "net/protocol/MsgKind.h"

namespace net {

// A datagram holds one or more messages, each framed as [kind u8][body length varint][body].
// The one exception is StreamBatch, whose body runs to the end of the datagram (it saves the
// length on the hot path), so it is always the last message of its datagram.

// One framed message found in a datagram; `body` points into the datagram.
struct FramedMessage {
    MsgKind kind{};
    std::span<const uint8_t> body;
};

// Walks the messages of one datagram. Next() returns false at the end or on bad framing
// (then status() says why); a kind byte is only checked to be of the expected direction,
// the body is decoded by the caller.
class DatagramReader {
public:
    enum class Direction { ToServer, ToClient };
    DatagramReader(std::span<const uint8_t> datagram, Direction direction,
                   uint32_t maxMessageBytes = 65536);

    bool Next(FramedMessage& out);
    bool ok() const { return status_.ok(); }
    const DecodeStatus& status() const { return status_; }

private:
    std::span<const uint8_t> data_;
    Direction direction_;
    uint32_t maxMessageBytes_;
    size_t pos_ = 0;
    DecodeStatus status_;
};

// Frames a message at the end of `datagram`: writes the kind, reserves the length, lets
// `m.Write` append the body, then fills the length in.
size_t BeginFrame(std::vector<uint8_t>& datagram, MsgKind kind);
void EndFrame(std::vector<uint8_t>& datagram, size_t frameStart);

template <class M>
void AppendMessage(std::vector<uint8_t>& datagram, const M& m) {
    const size_t start = BeginFrame(datagram, M::kKind);
    ByteWriter w(datagram);
    m.Write(w);
    EndFrame(datagram, start);
}

template <class M>
std::vector<uint8_t> EncodeDatagram(const M& m) {
    std::vector<uint8_t> datagram;
    AppendMessage(datagram, m);
    return datagram;
}

// Decodes one message body into `out`; the body must be consumed exactly.
template <class M>
DecodeStatus DecodeMessage(std::span<const uint8_t> body, M& out,
                           const CodecLimits& limits = {}) {
    ByteReader r(body, limits);
    out.Read(r);
    r.ExpectEnd(M::kName);
    return r.status();
}

}  // namespace net
