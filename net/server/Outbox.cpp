#include "net/server/Outbox.h"

#include "net/protocol/Messages.h"

namespace net {

void Outbox::AddFrame(Channel channel, std::span<const uint8_t> frame) {
    auto& open = open_[static_cast<size_t>(channel)];
    if (!open.empty() && open.size() + frame.size() > kMaxDatagramBytes) {
        ready_[static_cast<size_t>(channel)].push_back(std::move(open));
        open.clear();
    }
    open.insert(open.end(), frame.begin(), frame.end());
}

void Outbox::AddStreamSample(int32_t viewId, std::span<const uint8_t> payload) {
    // id and length varints take at most 5 + 3 bytes here
    if (!batch_.empty() && batch_.size() + payload.size() + 8 > kMaxBatchBytes) {
        readyBatches_.push_back(std::move(batch_));
        batch_.clear();
    }
    StreamBatchWriter(batch_).Add(viewId, payload);
}

Outbox::Sent Outbox::Flush(ServerTransport& transport, PeerId peer, bool streams) {
    Sent sent;
    auto send = [&](Channel channel, std::vector<uint8_t>& datagram) {
        if (datagram.empty()) return;
        transport.Send(peer, channel, datagram);
        ++sent.datagrams;
        sent.bytes += datagram.size();
    };
    for (uint8_t c = 0; c < kChannelCount; ++c) {
        const auto channel = static_cast<Channel>(c);
        for (auto& d : ready_[c]) send(channel, d);
        ready_[c].clear();
        send(channel, open_[c]);
        open_[c].clear();
    }
    if (streams) {
        for (auto& d : readyBatches_) send(Channel::Unreliable, d);
        readyBatches_.clear();
        send(Channel::Unreliable, batch_);
        batch_.clear();
    }
    return sent;
}

}  // namespace net
