#pragma once
#include "net/protocol/ByteReader.h"
#include "net/protocol/ByteWriter.h"

namespace net {

// A sample is the plain field encoding of ByteWriter: no tags, the reader knows the order.
using StreamWriter = ByteWriter;
using StreamReader = ByteReader;

// A component whose state its view streams. At the send rate the owner's view calls
// StreamWrite on each observed component in turn, into one sample; every other client calls
// StreamRead in the same order with the server time at which the owner wrote it.
class StreamObserver {
public:
    virtual ~StreamObserver() = default;
    virtual void StreamWrite(StreamWriter& stream) = 0;
    virtual void StreamRead(StreamReader& stream, double serverTimestamp) = 0;
};

}  // namespace net
