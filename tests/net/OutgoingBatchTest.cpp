// One datagram per channel per frame, split only when it would grow past the cap.
#include <gtest/gtest.h>

#include "net/client/OutgoingBatch.h"
#include "net/protocol/Messages.h"

namespace nettest {
namespace {

std::vector<std::vector<uint8_t>> Drain(net::OutgoingBatch& batch) {
    std::vector<std::vector<uint8_t>> out;
    batch.Drain([&](std::span<const uint8_t> d) { out.emplace_back(d.begin(), d.end()); });
    return out;
}

// The view ids of the Destroy messages in the datagrams, in order.
std::vector<int32_t> Ids(const std::vector<std::vector<uint8_t>>& datagrams) {
    std::vector<int32_t> ids;
    for (const auto& d : datagrams) {
        net::DatagramReader reader(d, net::DatagramReader::Direction::ToServer);
        net::FramedMessage m;
        while (reader.Next(m)) {
            net::Destroy destroy;
            EXPECT_TRUE(net::DecodeMessage(m.body, destroy).ok());
            ids.push_back(destroy.viewId);
        }
        EXPECT_TRUE(reader.ok());
    }
    return ids;
}

TEST(OutgoingBatch, AFramesMessagesShareOneDatagram) {
    net::OutgoingBatch batch(1200);
    for (int32_t id = 1; id <= 5; ++id) batch.Add(net::Destroy{.viewId = id});
    const auto datagrams = Drain(batch);
    ASSERT_EQ(datagrams.size(), 1u);
    EXPECT_EQ(Ids(datagrams), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(batch.empty());
    EXPECT_TRUE(Drain(batch).empty());
}

TEST(OutgoingBatch, SplitsAtTheCapAndKeepsTheOrder) {
    // A Destroy of a 3-byte varint id frames to 5 bytes: 4 fit under 20, the 5th opens the next.
    net::OutgoingBatch batch(20);
    std::vector<int32_t> sent;
    for (int32_t id = 100000; id < 100010; ++id) {
        batch.Add(net::Destroy{.viewId = id});
        sent.push_back(id);
    }
    const auto datagrams = Drain(batch);
    EXPECT_EQ(datagrams.size(), 3u);
    for (const auto& d : datagrams) EXPECT_LE(d.size(), 20u);
    EXPECT_EQ(Ids(datagrams), sent);
}

TEST(OutgoingBatch, AMessageLargerThanTheCapTravelsAlone) {
    net::OutgoingBatch batch(16);
    batch.Add(net::Destroy{.viewId = 1});
    batch.Add(net::Rpc{.viewId = 1, .method = std::string(40, 'x')});
    batch.Add(net::Destroy{.viewId = 2});
    const auto datagrams = Drain(batch);
    ASSERT_EQ(datagrams.size(), 3u);
    EXPECT_GT(datagrams[1].size(), 16u);
}

}  // namespace
}  // namespace nettest
