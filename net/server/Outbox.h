#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "net/transport/Transport.h"

namespace net {

// What the server has to send one peer. Framed messages gather into one datagram per channel
// until the next Flush; stream samples gather into batch datagrams that go out only when
// the stream flush is due, which is what keeps their per-sample overhead small. Buffers are
// kept between flushes, so steady streaming allocates nothing per sample.
class Outbox {
public:
    // Batches stay under one ENet datagram so they are never fragmented (ENet would send a
    // fragmented unreliable packet reliably).
    static constexpr size_t kMaxBatchBytes = 1200;
    static constexpr size_t kMaxDatagramBytes = 16384;
    // The largest encoded sample that fits a batch of its own: the kind byte under
    // kMaxBatchBytes.
    static constexpr size_t kMaxItemBytes = kMaxBatchBytes - 1;

    void AddFrame(Channel channel, std::span<const uint8_t> frame);
    // A sample encoded as a batch item (StreamBatchWriter::EncodeItem); false (nothing
    // queued) when it cannot fit one batch.
    bool AddStreamItem(std::span<const uint8_t> item);

    struct Sent {
        uint64_t datagrams = 0;
        uint64_t bytes = 0;
        uint64_t samplesDropped = 0;  // batches thrown away (see Flush)
    };
    // Sends the framed datagrams, and the stream batches when `streams` is set. With
    // `holdReliable` (the peer is over its budget) framed datagrams stay here and stream
    // batches are thrown away: they would be stale by the time the peer drained.
    Sent Flush(ServerTransport& transport, PeerId peer, bool streams, bool holdReliable = false);

    bool HasStreams() const { return batchCount_ > 0; }
    // Framed bytes not yet handed to the transport.
    size_t PendingBytes() const { return pendingBytes_; }
    // Frees what is held (a peer being dropped).
    void Clear();

private:
    std::vector<std::vector<uint8_t>> ready_[kChannelCount];  // full datagrams per channel
    std::vector<uint8_t> open_[kChannelCount];                // the datagram being filled
    size_t pendingBytes_ = 0;
    // Batch datagrams; the first batchCount_ are in use, the rest keep their capacity.
    std::vector<std::vector<uint8_t>> batches_;
    size_t batchCount_ = 0;
    uint32_t batchSamples_ = 0;
};

}  // namespace net
