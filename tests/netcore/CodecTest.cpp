/*
 * Checks the wire format from both sides: what ByteWriter writes must read back equal through
 * ByteReader, and hand-made bad bytes must be refused with one exact DecodeError. The tests climb
 * in layers, from single values and varints to messages framed in datagrams by a kind and a
 * length. RoundTrip and MessageRoundTrip carry the good cases, while tables of named byte arrays
 * carry the bad ones. The literal bytes in those tables pin the format itself, so a changed tag,
 * limit or integer coding shows up here even when writer and reader still agree with each other.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "net/protocol/ByteReader.h"
#include "net/protocol/ByteWriter.h"
#include "net/protocol/Messages.h"

namespace net {
namespace {

// Encodes v and decodes it again. The AtEnd check catches a reader that leaves written bytes
// unread, which comparing the values would miss. The ASSERT macros cannot be used here because
// they return without a value, so after a failed read the caller still gets whatever out holds.
Value RoundTrip(const Value& v) {
    ByteWriter w;
    w.WriteValue(v);
    ByteReader r(w.buffer());
    Value out;
    EXPECT_TRUE(r.ReadValue(out)) << r.status().Describe();
    EXPECT_TRUE(r.AtEnd());
    return out;
}

TEST(ValueCodec, EveryTypeRoundTrips) {
    const std::vector<Value> values = {
        Value(),
        Value(uint8_t{255}),
        Value(int16_t{-32768}),
        Value(int32_t{std::numeric_limits<int32_t>::min()}),
        Value(1.5f),
        Value(-1e300),
        Value(true),
        Value("Привет, world"),
        Value(""),
        Value(Vec3{1, -2, 3.5f}),
        Value(Quat{0.1f, 0.2f, 0.3f, 0.9f}),
        Value(Bytes{0, 1, 255}),
        Value(Array{Value(uint8_t{1}), Value("x"), Value(Array{Value()})}),
        Value(Table{{"md", Value(uint8_t{1})}, {"st", Value(12.5)}, {"t", Value(Table{})}}),
    };
    // Equality includes the type, so a number that comes back with another width fails here too.
    for (const Value& v : values) EXPECT_EQ(RoundTrip(v), v) << ToDebugString(v);
}

TEST(ValueCodec, AccessorsRefuseOtherTypes) {
    const Value v(int16_t{7});
    ASSERT_NE(v.AsI16(), nullptr);
    EXPECT_EQ(*v.AsI16(), 7);
    EXPECT_EQ(v.AsI32(), nullptr);  // no widening: a handler asks for exactly what was sent
    EXPECT_EQ(v.AsU8(), nullptr);
    EXPECT_EQ(Value("s").AsBool(), nullptr);
    EXPECT_TRUE(Value().IsNull());
    EXPECT_NE(Value(int16_t{1}), Value(int32_t{1}));
}

TEST(ValueCodec, VarintsRoundTripAtTheirEdges) {
    // Small magnitudes of either sign get small codes: view 1 is the byte 2 in the Rpc bodies
    // further down. So 63 and -64 become 126 and 127, the last codes that fit in one byte, and 64
    // becomes 128, the first that needs two.
    for (int32_t v : {0, 1, -1, 63, -64, 64, 1001, 20999, std::numeric_limits<int32_t>::max(),
                      std::numeric_limits<int32_t>::min()}) {
        ByteWriter w;
        w.WriteVarI32(v);
        ByteReader r(w.buffer());
        int32_t out = 0;
        ASSERT_TRUE(r.ReadVarI32(out));
        EXPECT_EQ(out, v);
        EXPECT_TRUE(r.AtEnd());
    }
    // A view id of the first players fits in two bytes.
    ByteWriter w;
    // 1001 is coded as 2002, which is below 16384, where a third byte would start.
    w.WriteVarI32(1001);
    EXPECT_EQ(w.size(), 2u);
}

std::vector<uint8_t> Encoded(const Value& v) {
    ByteWriter w;
    w.WriteValue(v);
    return w.buffer();
}

// Wraps one uint8 in depth arrays, so Nested(2) is [[1]]. The tests use 8 and 9 to stand on either
// side of the decoder's depth limit.
Value Nested(int depth) {
    Value v(uint8_t{1});
    for (int i = 0; i < depth; ++i) v = Value(Array{v});
    return v;
}

struct BadInput {
    const char* name;
    std::vector<uint8_t> bytes;
    DecodeError expected;
};

TEST(ValueCodec, DecoderRejectsMalformedInput) {
    std::vector<uint8_t> truncatedString = Encoded(Value("hello"));
    // The length prefix still says 5, but only 4 characters follow.
    truncatedString.pop_back();
    std::vector<uint8_t> truncatedTable = Encoded(Value(Table{{"key", Value(1.0)}}));
    // Cuts into the double at the end, so the count and the key are still readable and the value
    // is what fails.
    truncatedTable.resize(truncatedTable.size() - 3);
    // The first byte is the type tag: 7 starts a string, 10 bytes, 11 an array, 12 a table. A
    // varint length or count follows, low seven bits first, so 0x81 0x80 0x01 is 1 + 0 * 128 + 1 *
    // 16384 = 16385. The over-limit cases lack their data as well, yet must report TooLong, so the
    // limit has to be tested before the bytes that remain.
    const std::vector<BadInput> cases = {
        {"empty", {}, DecodeError::Truncated},
        {"truncated i32", {3, 1, 2}, DecodeError::Truncated},
        {"truncated f64", {5, 0, 0, 0, 0}, DecodeError::Truncated},
        {"truncated string", truncatedString, DecodeError::Truncated},
        {"truncated table", truncatedTable, DecodeError::Truncated},
        {"truncated quat", {9, 0, 0, 0, 0, 0, 0, 0, 0}, DecodeError::Truncated},
        {"unknown tag", {13}, DecodeError::BadType},
        {"tag 255", {255, 0}, DecodeError::BadType},
        {"bool 2", {6, 2}, DecodeError::BadValue},
        {"string length past end", {7, 100, 'a'}, DecodeError::Truncated},
        {"string over limit", {7, 0x81, 0x80, 0x01}, DecodeError::TooLong},  // 16385
        {"array count past end", {11, 50, 0}, DecodeError::Truncated},
        {"huge array count", {11, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, DecodeError::TooLong},
        {"bytes over limit", {10, 0x81, 0x80, 0x04}, DecodeError::TooLong},  // 65537
        {"varint too long", {7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, DecodeError::BadVarint},
        {"overlong varint", {7, 0x81, 0x00, 'a'}, DecodeError::BadVarint},
        {"bad UTF-8 byte", {7, 2, 0xC3, 0x28}, DecodeError::BadUtf8},
        {"overlong UTF-8", {7, 2, 0xC0, 0xAF}, DecodeError::BadUtf8},
        {"UTF-8 surrogate", {7, 3, 0xED, 0xA0, 0x80}, DecodeError::BadUtf8},
        {"UTF-8 past U+10FFFF", {7, 4, 0xF4, 0x90, 0x80, 0x80}, DecodeError::BadUtf8},
        {"cut UTF-8 sequence", {7, 2, 0xE2, 0x82}, DecodeError::BadUtf8},
        {"bad UTF-8 table key", {12, 1, 1, 0xFF, 0}, DecodeError::BadUtf8},
        {"duplicate table key", {12, 2, 1, 'k', 0, 1, 'k', 0}, DecodeError::BadValue},
        {"nested too deep", Encoded(Nested(9)), DecodeError::TooDeep},
    };
    for (const BadInput& c : cases) {
        ByteReader r(c.bytes);
        Value out;
        EXPECT_FALSE(r.ReadValue(out)) << c.name;
        EXPECT_EQ(r.status().error, c.expected) << c.name << ": " << r.status().Describe();
        // The reported offset must stay within the input, also when the reader wanted more bytes
        // than there were.
        EXPECT_LE(r.status().offset, c.bytes.size()) << c.name;
    }
}

TEST(ValueCodec, DepthLimitIsInclusive) {
    // The partner of the "nested too deep" case: 8 arrays are accepted, 9 are not.
    const std::vector<uint8_t> bytes = Encoded(Nested(8));
    ByteReader r(bytes);
    Value out;
    EXPECT_TRUE(r.ReadValue(out)) << r.status().Describe();
}

TEST(ValueCodec, FirstFailureSticks) {
    const std::vector<uint8_t> bytes = {7, 5, 'a'};
    ByteReader r(bytes);
    std::string s;
    uint8_t b = 0;
    // ReadString takes no type tag, so the 7 is the length here and only two bytes follow it. The
    // reported offset is 0, where the string began, not the point where the bytes ran out.
    EXPECT_FALSE(r.ReadString(s, "room name"));
    EXPECT_FALSE(r.ReadU8(b));  // there are bytes left, but the reader already failed
    EXPECT_EQ(r.status().Describe(), "truncated in room name at byte 0");
}

// Sends one message through the whole path: framing, kind, body decoder. M needs a kKind, an
// encoder and a DecodeMessage overload.
template <class M>
M MessageRoundTrip(const M& m) {
    const std::vector<uint8_t> d = EncodeDatagram(m);
    // The reader refuses kinds that travel the other way, so the direction has to follow from the
    // message's own kind.
    const bool toServer = IsClientKind(static_cast<uint8_t>(M::kKind));
    DatagramReader reader(d, toServer ? DatagramReader::Direction::ToServer
                                      : DatagramReader::Direction::ToClient);
    FramedMessage f;
    EXPECT_TRUE(reader.Next(f));
    EXPECT_EQ(f.kind, M::kKind);
    M out;
    const DecodeStatus s = DecodeMessage(f.body, out);
    EXPECT_TRUE(s.ok()) << s.Describe();
    // Next returns false both at the end of the datagram and on an error; ok() tells the two
    // apart.
    EXPECT_FALSE(reader.Next(f));
    EXPECT_TRUE(reader.ok());
    return out;
}

TEST(MessageCodec, MessagesRoundTrip) {
    CreateRoom c;
    c.name = "room";
    c.maxPlayers = 12;
    c.visible = false;
    c.props = {{"md", Value(uint8_t{1})}};
    c.lobbyKeys = {"st", "md", "mp", "ps"};
    c.password = "secret";
    const CreateRoom c2 = MessageRoundTrip(c);
    EXPECT_EQ(c2.name, "room");
    EXPECT_EQ(c2.maxPlayers, 12);
    EXPECT_FALSE(c2.visible);
    EXPECT_EQ(c2.props, c.props);
    EXPECT_EQ(c2.lobbyKeys, c.lobbyKeys);
    EXPECT_EQ(c2.password, "secret");

    Rpc rpc;
    rpc.viewId = 2001;
    rpc.method = "SyncTeamScoreR";
    rpc.target = RpcTarget::Player;
    rpc.targetActor = 3;
    rpc.args = {Value(int16_t{4}), Value(int16_t{-2})};
    const Rpc rpc2 = MessageRoundTrip(rpc);
    EXPECT_EQ(rpc2.viewId, 2001);
    EXPECT_EQ(rpc2.method, "SyncTeamScoreR");
    EXPECT_EQ(rpc2.target, RpcTarget::Player);
    EXPECT_EQ(rpc2.targetActor, 3);
    EXPECT_EQ(rpc2.args, rpc.args);

    SetRoomSettings s;
    s.open = false;
    const SetRoomSettings s2 = MessageRoundTrip(s);
    EXPECT_FALSE(s2.maxPlayers.has_value());
    // Comparing with an optional that holds false separates "set to false" from "not sent". The
    // two fields left unset must come back empty, or a change of one setting would overwrite the
    // others.
    EXPECT_EQ(s2.open, std::optional<bool>(false));
    EXPECT_FALSE(s2.visible.has_value());

    JoinedRoom j;
    j.name = "r";
    j.players = {{1, "a"}, {5, "b"}};
    j.selfActor = 5;
    j.masterActor = 1;
    const JoinedRoom j2 = MessageRoundTrip(j);
    EXPECT_EQ(j2.players, j.players);
    EXPECT_EQ(j2.selfActor, 5);
    EXPECT_EQ(j2.masterActor, 1);

    OperationFailed f{MsgKind::JoinRoom, ErrorCode::WrongPassword, "wrong password"};
    const OperationFailed f2 = MessageRoundTrip(f);
    EXPECT_EQ(f2.request, MsgKind::JoinRoom);
    EXPECT_EQ(f2.code, ErrorCode::WrongPassword);
}

TEST(MessageCodec, LongBodiesGetLongerLengthPrefix) {
    RaiseEvent e;
    e.code = 11;
    // 300 characters push the body past 127, the longest length that fits in one varint byte. d[0]
    // is the kind, so d[1] is the first length byte, and its high bit says another follows.
    e.payload = {Value(std::string(300, 'x'))};
    const std::vector<uint8_t> d = EncodeDatagram(e);
    EXPECT_EQ(d[1] & 0x80, 0x80);  // two-byte length
    EXPECT_EQ(MessageRoundTrip(e).payload, e.payload);
}

TEST(MessageCodec, StreamBatchCarriesSamplesToTheEnd) {
    std::vector<uint8_t> d;
    const Bytes a = {1, 2, 3}, b = {};
    StreamBatchWriter(d).Add(1001, a);
    // This is a new writer over the same buffer, and it must continue the batch already there. The
    // total of 10 bytes checked at the end leaves room for only one kind byte and no length for
    // the batch, which simply runs to the end of the datagram.
    StreamBatchWriter(d).Add(2001, b);
    DatagramReader reader(d, DatagramReader::Direction::ToClient);
    FramedMessage f;
    ASSERT_TRUE(reader.Next(f));
    EXPECT_EQ(f.kind, MsgKind::StreamBatch);
    StreamBatchReader batch(f.body);
    StreamBatchItem item;
    ASSERT_TRUE(batch.Next(item));
    EXPECT_EQ(item.viewId, 1001);
    EXPECT_EQ(Bytes(item.payload.begin(), item.payload.end()), a);
    ASSERT_TRUE(batch.Next(item));
    EXPECT_EQ(item.viewId, 2001);
    EXPECT_TRUE(item.payload.empty());
    EXPECT_FALSE(batch.Next(item));
    EXPECT_TRUE(batch.status().ok());
    // kind + (2-byte id + length + 3) + (2-byte id + length)
    EXPECT_EQ(d.size(), 1u + 6u + 3u);
}

struct BadDatagram {
    const char* name;
    std::vector<uint8_t> bytes;
    DecodeError expected;
};

TEST(MessageCodec, FramingRejectsBadDatagrams) {
    const std::vector<BadDatagram> cases = {
        {"kind 0", {0, 0}, DecodeError::UnknownKind},
        {"unknown kind", {40, 0}, DecodeError::UnknownKind},
        {"server kind sent to the server", {static_cast<uint8_t>(MsgKind::Welcome), 0}, DecodeError::UnknownKind},
        {"length past end", {static_cast<uint8_t>(MsgKind::Ping), 8, 0, 0}, DecodeError::Truncated},
        {"no length", {static_cast<uint8_t>(MsgKind::Ping)}, DecodeError::Truncated},
        {"length over limit", {static_cast<uint8_t>(MsgKind::Ping), 0xFF, 0xFF, 0x7F}, DecodeError::TooLong},
    };
    for (const BadDatagram& c : cases) {
        // The datagrams are read as the server would read them, which is why Welcome counts as an
        // unknown kind. The last case announces 2097151 bytes, far over the 4096 given here, and
        // must fail as TooLong although the body is missing too.
        DatagramReader reader(c.bytes, DatagramReader::Direction::ToServer, 4096);
        FramedMessage f;
        EXPECT_FALSE(reader.Next(f)) << c.name;
        EXPECT_EQ(reader.status().error, c.expected) << c.name << ": " << reader.status().Describe();
    }
}

TEST(MessageCodec, BodyDecodersRejectBadFields) {
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
        DecodeError expected;
    };
    // Bodies of an Rpc (view 1, method "m"), with one thing wrong each.
    const std::vector<Case> cases = {
        {"target out of range", {2, 1, 'm', 6, 0}, DecodeError::BadValue},
        {"negative target actor", {2, 1, 'm', 3, 1, 0}, DecodeError::BadValue},
        {"args not an array", {2, 1, 'm', 0, 0xFF}, DecodeError::Truncated},
        {"trailing bytes", {2, 1, 'm', 0, 0, 9}, DecodeError::TrailingBytes},
    };
    for (const Case& c : cases) {
        Rpc m;
        const DecodeStatus s = DecodeMessage(c.body, m);
        EXPECT_EQ(s.error, c.expected) << c.name << ": " << s.Describe();
    }
    SetRoomSettings settings;
    // The byte 8 must be refused for its value, not reported as a body that ends too early.
    EXPECT_EQ(DecodeMessage(std::vector<uint8_t>{8}, settings).error, DecodeError::BadValue);
}

}  // namespace
}  // namespace net
