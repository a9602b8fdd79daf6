#include "net/stream/rtmp/RtmpChunkReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/net/stream/rtmp/RtmpTestSupport.h"

using namespace rtmp_testing;

namespace chunk_reader_test {

using Bytes = std::vector<uint8_t>;

Bytes handshake(uint8_t version = 3) {
    Bytes bytes(1 + 2 * 1536, 0);
    bytes[0] = version;
    return bytes;
}

Bytes u24(uint32_t v) {
    return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

Bytes u32(uint32_t v) {
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// An fmt 0 message header (the basic header is the caller's).
Bytes header0(uint32_t timestamp, uint32_t length, uint8_t type, uint32_t streamId) {
    return cat(
        {u24(timestamp),
         u24(length),
         {type},
         {uint8_t(streamId), uint8_t(streamId >> 8), uint8_t(streamId >> 16), uint8_t(streamId >> 24)}});
}

Bytes setChunkSize(uint32_t size) {
    return cat({{0x02}, header0(0, 4, 1, 0), u32(size)});
}

struct Events {
    std::vector<int> codes;
    std::vector<uint32_t> values;
    static int sink(void* context, const RtmpReaderEvent& event) {
        auto* events = static_cast<Events*>(context);
        events->codes.push_back(event.code);
        uint32_t value = event.value;
        if (event.code == kRtmpSendAcknowledgement) {
            const uint8_t* p = event.message->data();
            value = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
            MediaMessage::release(event.message);
        }
        events->values.push_back(value);
        return 1;
    }
};

struct Reader {
    ManualClock clock;
    ByteFeed feed;
    Events events;
    RtmpChunkReader reader{&clock};

    Reader() {
        reader.setByteSource(ByteFeed::read, &feed);
        reader.setEventSink(Events::sink, &events);
    }
    // Every message the bytes fed so far complete.
    std::vector<std::unique_ptr<MediaMessage>> drain() {
        std::vector<std::unique_ptr<MediaMessage>> messages;
        bool more = true;
        while (more && !reader.failed()) {
            MediaMessage* message = reader.readMessage(&more);
            if (message != nullptr)
                messages.emplace_back(message);
        }
        return messages;
    }
};

TEST(RtmpChunkReader, BasicHeadersSelectTheirChunkStreamAndForm) {
    Reader r;
    r.feed.add(handshake());
    // 0x03: chunk stream 3, fmt 0.
    r.feed.add(cat({{0x03}, header0(0, 1, 18, 0), {0xAA}}));
    // 0x00 0x10 is stream 80 fmt 0; then 0x40 0x10 is stream 80 fmt 1,
    // which keeps that stream's message stream id.
    r.feed.add(cat({{0x00, 0x10}, header0(5, 2, 20, 7), {1, 2}}));
    r.feed.add(cat({{0x40, 0x10}, u24(5), u24(1), {9}, {3}}));
    // 0x01 0x10 0x01 is stream 336 fmt 0; 0xC1 0x10 0x01 stream 336 fmt 3,
    // which starts a message with the whole previous header and adds its
    // timestamp once more.
    r.feed.add(cat({{0x01, 0x10, 0x01}, header0(100, 1, 8, 1), {4}}));
    r.feed.add(cat({{0xC1, 0x10, 0x01}, {5}}));
    auto messages = r.drain();
    ASSERT_FALSE(r.reader.failed());
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0]->type(), 18);
    EXPECT_EQ(messages[0]->data()[0], 0xAA);
    EXPECT_EQ(messages[2]->type(), 9);
    EXPECT_EQ(messages[2]->streamId(), 7u);
    EXPECT_EQ(messages[2]->timestamp(), 10u);
    EXPECT_EQ(messages[4]->type(), 8);
    EXPECT_EQ(messages[4]->length(), 1u);
    EXPECT_EQ(messages[4]->streamId(), 1u);
    EXPECT_EQ(messages[4]->timestamp(), 200u);
    EXPECT_EQ(messages[4]->data()[0], 5);
}

TEST(RtmpChunkReader, HandshakeReachesTheChunksAndTellsTheOwner) {
    Reader r;
    r.feed.add(handshake());
    r.feed.step = 100;
    EXPECT_TRUE(r.drain().empty());
    EXPECT_TRUE(r.reader.handshakeDone());
    EXPECT_FALSE(r.reader.failed());
    EXPECT_EQ(r.events.codes, (std::vector<int>{kRtmpVersionReceived, kRtmpS1Received, kRtmpS2Received}));
    EXPECT_EQ(r.events.values[0], 3u);
    EXPECT_EQ(r.reader.bytesReceived(), 3073u);
}

TEST(RtmpChunkReader, VersionsOtherThanThreeEndTheReader) {
    struct Case {
        uint8_t version;
        std::vector<int> events;
    };
    for (const Case& c : {Case{6, {}}, Case{127, {}}, Case{2, {kRtmpVersionReceived, kRtmpOldServerVersion}},
                          Case{200, {kRtmpVersionReceived, kRtmpOldServerVersion}}}) {
        Reader r;
        r.feed.add(handshake(c.version));
        r.drain();
        EXPECT_TRUE(r.reader.failed()) << int(c.version);
        EXPECT_EQ(r.events.codes, c.events) << int(c.version);
    }
}

TEST(RtmpChunkReader, AMessageComesBackOnceAfterItsLastChunk) {
    Reader r;
    r.feed.add(handshake());
    r.drain();
    Bytes payload(300);
    for (size_t i = 0; i < payload.size(); i++)
        payload[i] = uint8_t(i * 7);
    r.feed.add(cat({{0x04}, header0(0, 300, 9, 1), Bytes(payload.begin(), payload.begin() + 128)}));
    EXPECT_TRUE(r.drain().empty());
    r.feed.add(cat({{0xC4}, Bytes(payload.begin() + 128, payload.begin() + 256)}));
    EXPECT_TRUE(r.drain().empty());
    r.feed.add(cat({{0xC4}, Bytes(payload.begin() + 256, payload.end())}));
    auto messages = r.drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Bytes(messages[0]->data(), messages[0]->data() + 300), payload);

    // After a Set Chunk Size of 4096 the same message is one chunk.
    r.feed.add(setChunkSize(4096));
    r.feed.add(cat({{0x04}, header0(0, 300, 9, 1), payload}));
    messages = r.drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(r.reader.chunkSize(), 4096);
    EXPECT_EQ(Bytes(messages[0]->data(), messages[0]->data() + 300), payload);
}

TEST(RtmpChunkReader, DeltasAddToTheRunningTimestamp) {
    Reader r;
    r.feed.add(handshake());
    r.feed.add(cat({{0x05}, header0(1000, 1, 8, 1), {1}}));
    r.feed.add(cat({{0x45}, u24(40), u24(1), {8}, {2}}));
    r.feed.add(cat({{0x45}, u24(40), u24(1), {8}, {3}}));
    auto messages = r.drain();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0]->timestamp(), 1000u);
    EXPECT_EQ(messages[1]->timestamp(), 1040u);
    EXPECT_EQ(messages[2]->timestamp(), 1080u);
}

TEST(RtmpChunkReader, ExtendedTimestampFollowsEveryChunkOfItsHeader) {
    Reader r;
    r.feed.add(handshake());
    r.feed.add(cat({{0x06}, header0(0xFFFFFF, 200, 9, 1), u32(0x01000000), Bytes(128, 1)}));
    r.feed.add(cat({{0xC6}, u32(0x01000000), Bytes(72, 2)}));
    auto messages = r.drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->timestamp(), 0x01000000u);
    EXPECT_EQ(messages[0]->data()[199], 2);
}

TEST(RtmpChunkReader, MessageLengthsAboveTenMegabytesFail) {
    for (uint32_t length : {10485760u, 10485761u}) {
        Reader r;
        r.feed.add(handshake());
        r.feed.add(cat({{0x04}, header0(0, length, 9, 1), Bytes(16)}));
        r.drain();
        EXPECT_EQ(r.reader.failed(), length > 10485760u) << length;
    }
}

TEST(RtmpChunkReader, AHeaderMayNotChangeTheLengthOfAMessageInProgress) {
    for (uint32_t second : {300u, 200u}) {
        Reader r;
        r.feed.add(handshake());
        r.feed.add(cat({{0x04}, header0(0, 300, 9, 1), Bytes(128)}));
        r.feed.add(cat({{0x44}, u24(0), u24(second), {9}, Bytes(128)}));
        r.drain();
        EXPECT_EQ(r.reader.failed(), second != 300u) << second;
    }
}

TEST(RtmpChunkReader, BadChunkSizesAndUnknownControlTypesFail) {
    struct Case {
        Bytes control;
        bool fails;
    };
    const Case cases[] = {
        {setChunkSize(0), true},
        {setChunkSize(0x80000000u), true},
        {setChunkSize(0x7FFFFFFFu), false},
        {cat({{0x02}, header0(0, 4, 7, 0), u32(1)}), true},
    };
    for (const Case& c : cases) {
        Reader r;
        r.feed.add(handshake());
        r.feed.add(c.control);
        r.drain();
        EXPECT_EQ(r.reader.failed(), c.fails);
    }
}

TEST(RtmpChunkReader, HeadersOfTypesRtmpDoesNotDefineAndAWindowOfZeroFail) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool fails;
    };
    const Case cases[] = {
        {"type 0x55", cat({{0x03}, header0(0, 4, 0x55, 0), u32(1)}), true},
        {"type 0", cat({{0x03}, header0(0, 4, 0, 0), u32(1)}), true},
        {"type 7", cat({{0x03}, header0(0, 4, 7, 1), u32(1)}), true},
        // A fresh chunk stream's fmt 3 chunk inherits an empty header.
        {"fmt 3 on chunk stream 320", {0xC1, 0x00, 0x01}, true},
        {"a window of 0", cat({{0x02}, header0(0, 4, 5, 0), u32(0)}), true},
        {"a window of 1", cat({{0x02}, header0(0, 4, 5, 0), u32(1)}), false},
        {"aggregate", cat({{0x03}, header0(0, 4, 22, 1), u32(1)}), false},
        {"video + 32", cat({{0x03}, header0(0, 4, 41, 1), u32(1)}), false},
        {"AMF3 command", cat({{0x03}, header0(0, 4, 17, 0), u32(1)}), false},
    };
    for (const Case& c : cases) {
        Reader r;
        r.feed.add(handshake());
        r.feed.add(c.bytes);
        r.drain();
        EXPECT_EQ(r.reader.failed(), c.fails) << c.name;
    }
}

TEST(RtmpChunkReader, AbortDropsThePartialMessage) {
    Reader r;
    r.feed.add(handshake());
    r.feed.add(cat({{0x04}, header0(0, 300, 9, 1), Bytes(128, 1)}));
    r.feed.add(cat({{0x02}, header0(0, 4, 2, 0), u32(4)}));
    // Stream 4 starts afresh: the new message is whole in one chunk.
    r.feed.add(cat({{0x04}, header0(0, 3, 18, 1), {7, 8, 9}}));
    auto messages = r.drain();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->type(), 18);
    EXPECT_EQ(messages[0]->length(), 3u);
}

TEST(RtmpChunkReader, AnAcknowledgementIsAskedForPastHalfTheWindow) {
    Reader r;
    r.feed.add(handshake());
    r.drain();
    // One long message whose bytes arrive until 125000 bytes came in all.
    const uint32_t length = 200000;
    r.feed.add(setChunkSize(65536));
    r.feed.add(cat({{0x04}, header0(0, length, 9, 1)}));
    Bytes payload(length, 3);
    const size_t untilHalf = 125000 - r.feed.bytes.size();
    r.feed.add(Bytes(payload.begin(), payload.begin() + untilHalf));
    r.drain();
    r.reader.acknowledgeIfDue(1);
    ASSERT_EQ(r.reader.bytesReceived(), 125000u);
    EXPECT_EQ(std::count(r.events.codes.begin(), r.events.codes.end(), kRtmpSendAcknowledgement), 0);
    r.feed.add({3});
    r.drain();
    r.reader.acknowledgeIfDue(1);
    r.reader.acknowledgeIfDue(1);
    ASSERT_EQ(std::count(r.events.codes.begin(), r.events.codes.end(), kRtmpSendAcknowledgement), 1);
    EXPECT_EQ(r.events.values.back(), 125001u);
}

TEST(RtmpChunkReader, ControlMessagesReachTheOwner) {
    Reader r;
    r.feed.add(handshake());
    r.feed.add(cat({{0x02}, header0(0, 4, 5, 0), u32(5000)}));
    r.feed.add(cat({{0x02}, header0(0, 5, 6, 0), u32(2500), {2}}));
    r.feed.add(cat({{0x02}, header0(0, 6, 4, 0), {0, 6}, u32(77)}));
    r.feed.add(cat({{0x02}, header0(0, 4, 3, 0), u32(10)}));
    r.drain();
    ASSERT_FALSE(r.reader.failed());
    EXPECT_EQ(r.reader.windowSize(), 5000u);
    // A smaller window makes the bytes already received due at once.
    const std::vector<int> expected = {kRtmpVersionReceived,     kRtmpS1Received,
                                       kRtmpS2Received,          kRtmpWindowSizeReceived,
                                       kRtmpSendAcknowledgement, kRtmpPeerBandwidthReceived,
                                       kRtmpUserControlReceived, kRtmpAcknowledgementReceived};
    EXPECT_EQ(r.events.codes, expected);
}

}  // namespace chunk_reader_test
