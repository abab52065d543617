/*
 * Puts message frames into a datagram and takes them out again. BeginFrame and EndFrame work as a
 * pair, with nothing but that message's body appended between them. DatagramReader walks the same
 * layout the other way: each Next moves pos_ past one message, and the first failure stays in
 * status_ and ends the walk.
 */
#include "net/protocol/Framing.h"

namespace net {

size_t BeginFrame(std::vector<uint8_t>& datagram, MsgKind kind) {
    const size_t start = datagram.size();
    datagram.push_back(static_cast<uint8_t>(kind));
    datagram.push_back(0);  // length; most bodies are under 128 bytes and need no more
    return start;
}

void EndFrame(std::vector<uint8_t>& datagram, size_t frameStart) {
    const size_t bodyStart = frameStart + 2;
    const size_t length = datagram.size() - bodyStart;
    if (length < 0x80) {
        datagram[frameStart + 1] = static_cast<uint8_t>(length);
        return;
    }
    // From 128 bytes up the length needs more than the one reserved byte, so the rest of the
    // varint is inserted and the body moves up; spans into the datagram do not survive that.
    std::vector<uint8_t> prefix;
    ByteWriter(prefix).WriteVarU32(static_cast<uint32_t>(length));
    datagram[frameStart + 1] = prefix[0];
    datagram.insert(datagram.begin() + static_cast<std::ptrdiff_t>(bodyStart), prefix.begin() + 1,
                    prefix.end());
}

DatagramReader::DatagramReader(std::span<const uint8_t> datagram, Direction direction,
                               uint32_t maxMessageBytes)
    : data_(datagram), direction_(direction), maxMessageBytes_(maxMessageBytes) {}

bool DatagramReader::Next(FramedMessage& out) {
    if (!status_.ok() || pos_ >= data_.size()) return false;
    ByteReader r(data_.subspan(pos_));
    uint8_t kind = 0;
    r.ReadU8(kind, "message kind");
    const bool known = direction_ == Direction::ToServer ? IsClientKind(kind) : IsServerKind(kind);
    if (!known) {
        status_ = {DecodeError::UnknownKind, pos_, "message kind"};
        return false;
    }
    out.kind = static_cast<MsgKind>(kind);
    if (out.kind == MsgKind::StreamBatch) {
        out.body = data_.subspan(pos_ + 1);
        pos_ = data_.size();
        return true;
    }
    uint32_t length = 0;
    if (!r.ReadVarU32(length, "message length")) {
        status_ = r.status();
        // The reader counts from the start of this message; adding pos_ makes the offset count
        // from the start of the datagram.
        status_.offset += pos_;
        return false;
    }
    if (length > maxMessageBytes_) {
        status_ = {DecodeError::TooLong, pos_, "message length"};
        return false;
    }
    std::span<const uint8_t> body;
    if (!r.ReadRaw(length, body, "message body")) {
        status_ = r.status();
        status_.offset += pos_;
        return false;
    }
    out.body = body;
    pos_ += r.offset();
    return true;
}

}  // namespace net
