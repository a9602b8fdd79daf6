#include "net/stream/rtmp/TagRecordWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "memory/SystemMalloc.h"

namespace {

std::vector<uint8_t> recordBytesOf(const TagRecordWriter& buffer) {
    return std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.position());
}

std::string takeRecordText(char* text) {
    std::string result(text);
    TXgc::systemFree(text);
    return result;
}

}  // namespace

TEST(TagRecordWriterTest, GrowsBy256Doubling_ThenBy64KiBSteps) {
    TagRecordWriter buffer;
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.capacity(), 0);
    std::vector<int32_t> capacities;
    for (int i = 0; i < 65536 + 65537; i++) {
        const int32_t before = buffer.capacity();
        ASSERT_EQ(buffer.writeU8(uint32_t(i)), 1);
        if (buffer.capacity() != before)
            capacities.push_back(buffer.capacity());
    }
    EXPECT_EQ(capacities,
              (std::vector<int32_t>{256, 512, 1024, 2048, 4096, 8192, 16384, 32768, 65536, 131072, 196608}));
    EXPECT_EQ(buffer.data()[65536 + 65536], uint8_t(65536 + 65536));
}

TEST(TagRecordWriterTest, ALargeSingleWriteJumpsPastTheSequence) {
    TagRecordWriter buffer;
    std::vector<uint8_t> bytes(100000, 7);
    EXPECT_EQ(buffer.writeBytes(bytes.data(), int32_t(bytes.size())), 100000);
    EXPECT_EQ(buffer.capacity(), 101024);
}

TEST(TagRecordWriterTest, ValuesAreBigEndian) {
    TagRecordWriter buffer;
    buffer.writeU8(0xAB);
    buffer.writeU16(0x1234);
    buffer.writeU32(0x89ABCDEF);
    buffer.writeDouble(1.0);
    EXPECT_EQ(recordBytesOf(buffer),
              (std::vector<uint8_t>{0xAB, 0x12, 0x34, 0x89, 0xAB, 0xCD, 0xEF, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
    TagRecordWriter reader(buffer.data(), buffer.position());
    EXPECT_EQ(reader.readU8(), 0xABu);
    EXPECT_EQ(reader.readU16(), 0x1234u);
    EXPECT_EQ(reader.readU32(), 0x89ABCDEFu);
    EXPECT_EQ(reader.readDouble(), 1.0);
    EXPECT_FALSE(reader.readError());
}

TEST(TagRecordWriterTest, StringKindsAndRefusals) {
    TagRecordWriter buffer;
    EXPECT_EQ(buffer.writeString("ab", TagRecordWriter::kShortString), 1);
    EXPECT_EQ(buffer.writeString("c", TagRecordWriter::kLongString), 1);
    EXPECT_EQ(buffer.writeString("zz", 7), 0);
    EXPECT_EQ(recordBytesOf(buffer), (std::vector<uint8_t>{0, 2, 'a', 'b', 0, 0, 0, 1, 'c'}));
    // A u16 length never carries a longer text cut short.
    const std::string longText(65536, 'x');
    EXPECT_EQ(buffer.writeString(longText.c_str(), TagRecordWriter::kShortString), 0);
    EXPECT_EQ(buffer.position(), 9);
    EXPECT_EQ(buffer.writeString(longText.c_str(), TagRecordWriter::kLongString), 1);
    EXPECT_EQ(buffer.position(), 9 + 4 + 65536);
}

TEST(TagRecordWriterTest, ReadingPastTheEndIsStickyAndAnswersZero) {
    const uint8_t bytes[] = {1, 2, 3};
    TagRecordWriter reader(bytes, 3);
    EXPECT_EQ(reader.readU32(), 0u);
    EXPECT_TRUE(reader.readError());
    EXPECT_EQ(reader.position(), 4);
    EXPECT_EQ(reader.readU8(), 0u);
    EXPECT_EQ(reader.readDouble(), 0.0);
    EXPECT_TRUE(reader.readError());
    EXPECT_EQ(reader.readRecordHeader(nullptr), -1);
}

TEST(TagRecordWriterTest, ReadStringChecksItsBytesBeforeCopying) {
    const uint8_t whole[] = {0, 3, 'a', 'b', 'c'};
    TagRecordWriter reader(whole, sizeof whole);
    EXPECT_EQ(takeRecordText(reader.readString(TagRecordWriter::kShortString)), "abc");
    EXPECT_EQ(reader.position(), 5);
    EXPECT_FALSE(reader.readError());

    const uint8_t cut[] = {0, 5, 'a', 'b'};
    TagRecordWriter cutReader(cut, sizeof cut);
    EXPECT_EQ(takeRecordText(cutReader.readString(TagRecordWriter::kShortString)), "");
    EXPECT_TRUE(cutReader.readError());
    EXPECT_EQ(cutReader.position(), 7);

    // A huge declared length allocates nothing of that size.
    const uint8_t huge[] = {0x7F, 0xFF, 0xFF, 0xFF, 'a'};
    TagRecordWriter hugeReader(huge, sizeof huge);
    EXPECT_EQ(takeRecordText(hugeReader.readString(TagRecordWriter::kLongString)), "");
    EXPECT_TRUE(hugeReader.readError());
    EXPECT_EQ(hugeReader.position(), INT32_MAX);
    // The cursor stays put past the end rather than wrapping.
    EXPECT_EQ(hugeReader.readU32(), 0u);
    EXPECT_EQ(hugeReader.position(), INT32_MAX);

    const uint8_t negative[] = {0xFF, 0xFF, 0xFF, 0xFF};
    TagRecordWriter negativeReader(negative, sizeof negative);
    EXPECT_EQ(takeRecordText(negativeReader.readString(TagRecordWriter::kLongString)), "");
    EXPECT_EQ(negativeReader.position(), 4);
}

TEST(TagRecordWriterTest, RecordsFrameTheirBodies) {
    TagRecordWriter buffer;
    buffer.beginRecord(2, true);
    EXPECT_EQ(recordBytesOf(buffer), (std::vector<uint8_t>(6, 0)));
    std::vector<uint8_t> body(100, 0x55);
    buffer.writeBytes(body.data(), 100);
    buffer.endRecord();
    EXPECT_EQ(buffer.position(), 106);
    EXPECT_EQ(std::vector<uint8_t>(buffer.data(), buffer.data() + 6),
              (std::vector<uint8_t>{0x00, 0xBF, 0x00, 0x00, 0x00, 0x64}));

    buffer.beginRecord(3, false);
    buffer.writeBytes(body.data(), 5);
    buffer.endRecord();
    EXPECT_EQ(buffer.data()[106], 0x00);
    EXPECT_EQ(buffer.data()[107], 0xC5);

    TagRecordWriter reader(buffer.data(), buffer.position());
    uint32_t length = 0;
    EXPECT_EQ(reader.readRecordHeader(&length), 2);
    EXPECT_EQ(length, 100u);
    reader.setPosition(106);
    EXPECT_EQ(reader.readRecordHeader(&length), 3);
    EXPECT_EQ(length, 5u);
}

TEST(TagRecordWriterTest, AReadingBufferNeverWritesOrFreesItsBytes) {
    uint8_t bytes[] = {9, 9};
    {
        TagRecordWriter reader(bytes, 2);
        EXPECT_FALSE(reader.ownsStorage());
        EXPECT_EQ(reader.writeU8(1), 0);
        EXPECT_EQ(reader.reserve(1), 0);
    }
    EXPECT_EQ(bytes[0], 9);
}
