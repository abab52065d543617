#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "net/protocol/Framing.h"

namespace net {

// The messages of one channel waiting for the end of the frame, packed into as few
// datagrams as the size cap allows: one per frame in the usual case, since every datagram
// costs the transport's headers on top of the messages.
class OutgoingBatch {
public:
    explicit OutgoingBatch(size_t maxDatagramBytes) : maxDatagramBytes_(maxDatagramBytes) {}

    template <class M>
    void Add(const M& message) {
        const size_t start = open_.size();
        AppendMessage(open_, message);
        ++messageCount_;
        if (open_.size() > maxDatagramBytes_ && start > 0) CloseBefore(start);
    }

    // Hands the datagrams over in order and empties the batch.
    void Drain(const std::function<void(std::span<const uint8_t>)>& send);
    void Clear();

    bool empty() const { return messageCount_ == 0; }
    size_t messageCount() const { return messageCount_; }

private:
    // Moves everything before `start` into a datagram of its own; the message from `start`
    // opens the next one.
    void CloseBefore(size_t start);

    size_t maxDatagramBytes_;
    std::vector<std::vector<uint8_t>> closed_;
    std::vector<uint8_t> open_;
    size_t messageCount_ = 0;
};

}  // namespace net
