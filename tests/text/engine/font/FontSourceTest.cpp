// Font sources and table streams: the sfnt and collection headers, the
// bounds of tables and of every read, locked ranges, the notdef font's data.
#include <gtest/gtest.h>

#include "tests/text/engine/support/SfntBuilder.h"
#include "text/engine/font/FontSource.h"
#include "text/engine/font/NotdefFont.h"
#include "text/engine/font/TableStream.h"

using namespace sfnttest;

namespace {

constexpr uint32_t kTest = sfntTag("test");

struct SourceFixture : ::testing::Test {
    FontAllocator* allocator = mallocFontAllocator();
    FontError err = 0;
    FontSource* source = nullptr;
    TableStream* stream = nullptr;
    void TearDown() override {
        destroyTableStream(stream);
        destroyFontSource(source);
    }
};

TEST_F(SourceFixture, CollectionWithoutFontsIsRefused) {
    Bytes empty = TableWriter().tag("ttcf").u32(0x00010000).u32(0).bytes;
    EXPECT_EQ(createMemoryFontSource(allocator, &err, empty.data(), empty.size(), 0, nullptr), nullptr);
    EXPECT_EQ(fontErrorKind(err), kFontKindMalformed);
}

TEST_F(SourceFixture, CollectionFindsTheTablesOfEachFont) {
    Bytes file = collection({{{"test", {1, 2}}}, {{"test", {3, 4, 5}}}});
    uint32_t count = 0;
    source = createMemoryFontSource(allocator, &err, file.data(), file.size(), 0, &count);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(count, 2u);
    EXPECT_TRUE(source->isCollection);
    EXPECT_EQ(source->tableLength(&err, source, 0, kTest), 2u);
    EXPECT_EQ(source->tableLength(&err, source, 1, kTest), 3u);
    stream = source->openTable(allocator, &err, source, 1, kTest);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->readU8(stream, &err, 2), 5u);
    EXPECT_EQ(err, 0u);
}

TEST_F(SourceFixture, UnknownVersionOpensWithNoTables) {
    Bytes file = sfnt({{"test", {1, 2}}}, 0x12345678);
    source = createMemoryFontSource(allocator, &err, file.data(), file.size(), 0, nullptr);
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->hasTable(&err, source, 0, kTest));
    EXPECT_EQ(source->openTable(allocator, &err, source, 0, kTest), nullptr);
    EXPECT_EQ(err, 0u);
}

TEST_F(SourceFixture, TableRunningPastTheDataIsMalformed) {
    Bytes file = sfnt({{"test", {1, 2, 3, 4}}});
    file[12 + 15] = 200;  // the record's length
    source = createMemoryFontSource(allocator, &err, file.data(), file.size(), 0, nullptr);
    ASSERT_NE(source, nullptr);
    stream = source->openTable(allocator, &err, source, 0, kTest);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->readU8(stream, &err, 0), 0u);
    EXPECT_EQ(fontErrorKind(err), kFontKindMalformed);
}

TEST_F(SourceFixture, ReadsStopAtTheTablesEnd) {
    Bytes file = sfnt({{"test", {0x81, 0x02, 0x03, 0x04, 0xF0}}});
    source = createMemoryFontSource(allocator, &err, file.data(), file.size(), 0, nullptr);
    stream = source->openTable(allocator, &err, source, 0, kTest);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->readS16(stream, &err, 0), int32_t(int16_t(0x8102)));
    EXPECT_EQ(stream->readU24(stream, &err, 1), 0x020304u);
    EXPECT_EQ(stream->readS32(stream, &err, 1), 0x020304F0);
    EXPECT_EQ(stream->readS8(stream, &err, 4), -16);
    EXPECT_EQ(stream->readU8(stream, &err, 4), 0xF0u);
    EXPECT_EQ(err, 0u);
    EXPECT_EQ(stream->readU16(stream, &err, 4), 0u);
    EXPECT_EQ(fontErrorKind(err), kFontKindReadPastEnd);
    EXPECT_EQ(stream->length(stream), 5u);
}

TEST_F(SourceFixture, LockedRangesAreClampedToTheTable) {
    Bytes file = sfnt({{"test", {1, 2, 3, 4, 5, 6}}});
    source = createMemoryFontSource(allocator, &err, file.data(), file.size(), 0, nullptr);
    stream = source->openTable(allocator, &err, source, 0, kTest);
    TableRange range{nullptr, -1, 2, 0};
    EXPECT_NE(stream->lockRange(stream, &err, &range), 0);
    EXPECT_EQ(range.length, 4);
    EXPECT_EQ(range.pointer[0], 3);
    EXPECT_EQ(stream->lockCount, 1);
    // Locking again unlocks first.
    range = TableRange{nullptr, 100, 6, range.lockToken};
    EXPECT_EQ(stream->lockRange(stream, &err, &range), 0);
    EXPECT_EQ(range.length, 0);
    EXPECT_EQ(range.pointer, nullptr);
    EXPECT_EQ(stream->lockCount, 0);
    EXPECT_EQ(err, 0u);
    range = TableRange{nullptr, 1, 7, 0};
    EXPECT_EQ(stream->lockRange(stream, &err, &range), 0);
    EXPECT_EQ(fontErrorKind(err), kFontKindReadPastEnd);
}

TEST_F(SourceFixture, BufferStreamRefusesNegativeLength) {
    uint8_t bytes[2] = {1, 2};
    EXPECT_EQ(createBufferStream(allocator, &err, bytes, -1, 0), nullptr);
    EXPECT_EQ(fontErrorKind(err), kFontKindBadArgument);
    err = 0;
    stream = createBufferStream(allocator, &err, bytes, 2, 0);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->readU16(stream, &err, 0), 0x0102u);
    EXPECT_EQ(stream->reset, nullptr);
}

TEST_F(SourceFixture, NotdefFontHasItsElevenTables) {
    source = createNotdefFontSource(allocator, &err);
    ASSERT_NE(source, nullptr);
    for (const char* tag : {"CFF ", "OS/2", "VORG", "cmap", "head", "hhea", "hmtx", "maxp", "post", "vhea", "vmtx"})
        EXPECT_TRUE(source->hasTable(&err, source, 0, sfntTag(*reinterpret_cast<const char(*)[5]>(tag)))) << tag;
    stream = source->openTable(allocator, &err, source, 0, sfntTag("head"));
    EXPECT_EQ(stream->readU16(stream, &err, 18), 1000u);
    EXPECT_EQ(err, 0u);
}

}  // namespace
