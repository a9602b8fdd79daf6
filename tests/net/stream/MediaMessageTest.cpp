#include "net/stream/MediaMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using MessagePtr = std::unique_ptr<MediaMessage, void (*)(MediaMessage*)>;

MessagePtr make(uint32_t capacity) {
    return MessagePtr(MediaMessage::create(capacity), MediaMessage::release);
}

TEST(MediaMessage, AnEmptyMessageHasAZeroTailAndItsCodecReadsZero) {
    for (uint8_t type : {MediaMessage::kTypeAudio, MediaMessage::kTypeVideo}) {
        MessagePtr message = make(0);
        message->setType(type);
        ASSERT_NE(message->data(), nullptr);
        EXPECT_EQ(message->length(), 0u);
        EXPECT_EQ(message->codecId(), 0);
    }
    MessagePtr data = make(0);
    data->setType(18);
    EXPECT_EQ(data->codecId(), -1);
}

TEST(MediaMessage, AppendGrowsToExactlyTheNewLength) {
    const uint64_t heldBefore = MediaMessage::bytesHeld();
    MessagePtr message = make(4);
    const uint8_t first[4] = {1, 2, 3, 4};
    ASSERT_TRUE(message->append(first, 4));
    EXPECT_EQ(message->capacity(), 4u);
    uint8_t more[10];
    for (int i = 0; i < 10; i++)
        more[i] = uint8_t(10 + i);
    ASSERT_TRUE(message->append(more, 10));
    EXPECT_EQ(message->capacity(), 14u);
    EXPECT_EQ(message->length(), 14u);
    EXPECT_EQ(std::memcmp(message->data(), first, 4), 0);
    EXPECT_EQ(std::memcmp(message->data() + 4, more, 10), 0);
    EXPECT_EQ(MediaMessage::bytesHeld() - heldBefore, 14u);
    message.reset();
    EXPECT_EQ(MediaMessage::bytesHeld(), heldBefore);
}

TEST(MediaMessage, TheHeaderIsAnFlvTagHeader) {
    MessagePtr message = make(8);
    message->setType(MediaMessage::kTypeAudio);
    message->setLength(3);
    message->setTimestamp(0x12345678);
    message->setStreamId(0xABCDEF01);
    const uint8_t expected[11] = {8, 0, 0, 3, 0x34, 0x56, 0x78, 0x12, 0xCD, 0xEF, 0x01};
    EXPECT_EQ(std::memcmp(message->header(), expected, 11), 0);
    EXPECT_EQ(message->timestamp(), 0x12345678u);
    EXPECT_EQ(message->streamId(), 0xCDEF01u);

    const struct {
        uint8_t type;
        int kind;
    } kinds[] = {{8, 0}, {40, 0}, {9, 1}, {41, 1}, {18, 2}, {23, 3}};
    for (const auto& k : kinds) {
        message->setType(k.type);
        EXPECT_EQ(message->mediaKind(), k.kind) << int(k.type);
    }
}

TEST(MediaMessage, CloneIntoALargerTargetCopiesTheSourcesCapacityOnly) {
    MessagePtr source = make(4);
    const uint8_t bytes[4] = {9, 8, 7, 6};
    source->append(bytes, 4);
    source->setTimestamp(77);
    source->markers = 3;
    MessagePtr target = make(16);
    std::memset(target->data(), 0xEE, 16);
    ASSERT_EQ(source->clone(target.get()), target.get());
    EXPECT_EQ(target->capacity(), 16u);
    EXPECT_EQ(std::memcmp(target->data(), bytes, 4), 0);
    EXPECT_EQ(target->data()[4], 0xEE);
    EXPECT_EQ(target->timestamp(), 77u);
    EXPECT_EQ(target->length(), 4u);
    EXPECT_EQ(target->markers, 0);
    MessagePtr made(source->clone(nullptr), MediaMessage::release);
    EXPECT_EQ(made->capacity(), 4u);
    EXPECT_EQ(std::memcmp(made->header(), source->header(), 11), 0);
}

// The length field has 24 bits: a payload that would pass them is refused
// whole, however large the count a reader hands over (a 32-bit count is
// never added to the length).
TEST(MediaMessage, APayloadPastTheLengthFieldIsRefused) {
    MessagePtr message = make(4);
    const uint8_t bytes[2] = {1, 2};
    ASSERT_TRUE(message->append(bytes, 2));
    EXPECT_FALSE(message->append(bytes, 0xFFFFFFFFu)) << "2 + 2^32 - 1 wraps to 1";
    EXPECT_FALSE(message->append(bytes, MediaMessage::kMostLength - 1));
    EXPECT_EQ(message->length(), 2u);
    EXPECT_EQ(message->capacity(), 4u) << "nothing was grown for it";
    EXPECT_FALSE(message->setLength(MediaMessage::kMostLength + 1));
    EXPECT_EQ(message->length(), 2u);
    EXPECT_TRUE(message->setLength(7));
    EXPECT_EQ(message->length(), 7u);
}

}  // namespace
