// The four-byte write time of a stream sample, across the wrap of its millisecond counter.
#include <gtest/gtest.h>

#include "net/client/StreamTimestamp.h"

namespace nettest {
namespace {

TEST(StreamTimestamp, DecodesNearNowOnBothSidesOfTheWrap) {
    const double wrapSeconds = 4294967.296;  // 2^32 ms
    struct Case {
        double written, now;
    };
    const Case cases[] = {
        {12.345, 12.400},
        {wrapSeconds - 0.010, wrapSeconds + 0.020},  // written before the wrap, read after
        {wrapSeconds + 0.005, wrapSeconds - 0.003},  // a writer whose clock runs a little ahead
        {1000.0, 1003.5},
    };
    for (const Case& c : cases) {
        const uint32_t stamp = net::EncodeStreamTimestamp(c.written);
        EXPECT_NEAR(net::DecodeStreamTimestamp(stamp, c.now), c.written, 0.0006) << c.written;
    }
}

TEST(StreamTimestamp, NewerAcrossTheWrap) {
    const uint32_t beforeWrap = 0xFFFFFFF0u;
    const uint32_t afterWrap = 0x00000010u;
    EXPECT_TRUE(net::StreamTimestampNewer(afterWrap, beforeWrap));
    EXPECT_FALSE(net::StreamTimestampNewer(beforeWrap, afterWrap));
    EXPECT_FALSE(net::StreamTimestampNewer(beforeWrap, beforeWrap));
}

}  // namespace
}  // namespace nettest
