/*
 * Queues one peer's outgoing bytes until Flush hands them to the transport. Framed messages and
 * stream samples wait in separate buffers, because Flush can hold back the former and discard the
 * latter.
 */
#include "net/server/Outbox.h"

#include "net/protocol/Messages.h"

namespace net {

// A frame is never split: one larger than kMaxDatagramBytes gets a datagram of its own.
void Outbox::AddFrame(Channel channel, std::span<const uint8_t> frame) {
    auto& open = open_[static_cast<size_t>(channel)];
    if (!open.empty() && open.size() + frame.size() > kMaxDatagramBytes) {
        ready_[static_cast<size_t>(channel)].push_back(std::move(open));
        open = {};
    }
    open.insert(open.end(), frame.begin(), frame.end());
    pendingBytes_ += frame.size();
}

bool Outbox::AddStreamItem(std::span<const uint8_t> item) {
    if (item.size() > kMaxItemBytes) return false;
    // With 1000 bytes in the batch, a 300-byte item would exceed 1200 and so starts another.
    if (batchCount_ == 0 || batches_[batchCount_ - 1].size() + item.size() > kMaxBatchBytes) {
        if (batchCount_ == batches_.size()) batches_.emplace_back();
        // A reused buffer still holds bytes already flushed, since Flush resets only the count.
        batches_[batchCount_].clear();
        ++batchCount_;
    }
    StreamBatchWriter(batches_[batchCount_ - 1]).AddEncoded(item);
    ++batchSamples_;
    return true;
}

Outbox::Sent Outbox::Flush(ServerTransport& transport, PeerId peer, bool streams, bool holdReliable) {
    Sent sent;
    auto send = [&](Channel channel, const std::vector<uint8_t>& datagram) {
        // Idle channels have an empty open datagram, which is neither sent nor counted.
        if (datagram.empty()) return;
        transport.Send(peer, channel, datagram);
        ++sent.datagrams;
        sent.bytes += datagram.size();
    };
    if (!holdReliable) {
        for (uint8_t c = 0; c < kChannelCount; ++c) {
            const auto channel = static_cast<Channel>(c);
            // Full datagrams go before the open one, which holds the newest frames, so each
            // channel keeps its order.
            for (auto& d : ready_[c]) send(channel, d);
            ready_[c].clear();
            send(channel, open_[c]);
            open_[c].clear();
            // A cache replay or room list made it big: give that back.
            if (open_[c].capacity() > 4096) open_[c] = {};
        }
        pendingBytes_ = 0;
    }
    if (streams) {
        if (holdReliable) {
            // Counts samples, not batches; with streams unset, the batches simply wait.
            sent.samplesDropped = batchSamples_;
        } else {
            for (size_t i = 0; i < batchCount_; ++i) send(Channel::Unreliable, batches_[i]);
        }
        batchCount_ = 0;
        batchSamples_ = 0;
        // A burst made many batches: keep a few buffers, not the burst's worth.
        if (batches_.size() > 4) batches_.resize(4);
    }
    return sent;
}

// Discards everything unsent, so PendingBytes and HasStreams report nothing afterwards.
void Outbox::Clear() {
    for (uint8_t c = 0; c < kChannelCount; ++c) {
        ready_[c] = {};
        open_[c] = {};
    }
    pendingBytes_ = 0;
    batches_ = {};
    batchCount_ = 0;
    batchSamples_ = 0;
}

}  // namespace net
