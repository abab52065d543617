/*
 * Cuts the open buffer at message boundaries and sends closed datagrams before it, so messages
 * leave in the order they were added.
 */
#include "net/client/OutgoingBatch.h"

namespace net {

void OutgoingBatch::CloseBefore(size_t start) {
    closed_.emplace_back(open_.begin(), open_.begin() + static_cast<std::ptrdiff_t>(start));
    open_.erase(open_.begin(), open_.begin() + static_cast<std::ptrdiff_t>(start));
}

void OutgoingBatch::Drain(const std::function<void(std::span<const uint8_t>)>& send) {
    for (auto& datagram : closed_) send(datagram);
    // After a Clear or with nothing added, no empty datagram goes out.
    if (!open_.empty()) send(open_);
    Clear();
}

void OutgoingBatch::Clear() {
    closed_.clear();
    open_.clear();
    messageCount_ = 0;
}

}  // namespace net
