#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "net/transport/Transport.h"

namespace net {

// What the server has to send one peer. Framed messages gather into one datagram per channel
// until the next Flush; stream samples gather into batch datagrams that go out only when
// the stream flush is due, which is what keeps their per-sample overhead small.
class Outbox {
public:
    // Batches stay under one ENet datagram so they are never fragmented (ENet would send a
    // fragmented unreliable packet reliably).
    static constexpr size_t kMaxBatchBytes = 1200;
    static constexpr size_t kMaxDatagramBytes = 16384;

    void AddFrame(Channel channel, std::span<const uint8_t> frame);
    void AddStreamSample(int32_t viewId, std::span<const uint8_t> payload);

    struct Sent {
        uint64_t datagrams = 0;
        uint64_t bytes = 0;
    };
    // Sends the framed datagrams, and the stream batches when `streams` is set.
    Sent Flush(ServerTransport& transport, PeerId peer, bool streams);

    bool HasStreams() const { return !batch_.empty() || !readyBatches_.empty(); }

private:
    std::vector<std::vector<uint8_t>> ready_[kChannelCount];  // full datagrams per channel
    std::vector<uint8_t> open_[kChannelCount];                // the datagram being filled
    std::vector<uint8_t> batch_;
    std::vector<std::vector<uint8_t>> readyBatches_;
};

}  // namespace net
