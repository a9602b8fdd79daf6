#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "content/SwfWriter.h"
#include "display/geometry/Rect.h"
#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/SwfFileWriter.h"
#include "tools/swfgen/SwfShapeWriter.h"
#include "vm/library/data/Compression.h"

namespace {

using namespace SwfGen;

uint32_t littleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::vector<uint8_t> inflateForWriterTest(Nerith::CompressionAlgorithmId algorithm,
                                          const std::vector<uint8_t>& in) {
    const Nerith::CodecMemory memory{[](size_t size) { return std::malloc(size); }, std::free};
    Nerith::CodecOutput output;
    EXPECT_EQ(Nerith::uncompressBytes(algorithm, in.data(), uint32_t(in.size()), 1u << 24, memory, output),
              Nerith::CodecStatus::kOk);
    std::vector<uint8_t> bytes(output.bytes, output.bytes + output.length);
    std::free(output.bytes);
    return bytes;
}

TEST(SwfWriterTest, BitWidthsHoldTheirValues) {
    EXPECT_EQ(unsignedBitsFor(0), 0);
    EXPECT_EQ(unsignedBitsFor(5), 3);
    EXPECT_EQ(signedBitsFor({0}), 1);
    EXPECT_EQ(signedBitsFor({-16}), 5);
    EXPECT_EQ(signedBitsFor({15, -1}), 5);
    EXPECT_EQ(signedBitsFor({16}), 6);
    SwfBuffer b;
    b.bits(1, 1);
    b.sbits(-1, 3);
    b.ui8(0xAB);  // pads the bits first
    EXPECT_EQ(b.bytes(), (std::vector<uint8_t>{0xF0, 0xAB}));
    SwfBuffer e;
    e.encodedU32(0xFFFFFFFF);
    e.encodedU32(127);
    EXPECT_EQ(e.bytes(), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x7F}));
}

TEST(SwfWriterTest, TagHeadersAreShortUnder63BytesAndRefusedShortBeyond) {
    SwfBuffer out;
    SwfBuffer body;
    for (int i = 0; i < 62; i++) {
        body.ui8(0);
    }
    writeTag(out, 2, body);
    EXPECT_EQ(out.bytes()[0], 0xBE);  // 2 << 6 | 62
    EXPECT_EQ(out.size(), 64u);
    body.ui8(0);
    SwfBuffer longOut;
    writeTag(longOut, 2, body);
    EXPECT_EQ(littleEndian32(longOut.bytes().data() + 2), 63u);
    EXPECT_EQ(longOut.bytes()[0], 0xBF);
    EXPECT_THROW(writeTag(longOut, 2, body, TagHeaderForm::Short), SwfWriteError);
    EXPECT_THROW(writeTagHeader(longOut, 1024, 0), SwfWriteError);
    SwfBuffer forced;
    writeTagHeader(forced, 1, 0, TagHeaderForm::Long);
    EXPECT_EQ(forced.bytes(), (std::vector<uint8_t>{0x7F, 0x00, 0, 0, 0, 0}));
}

TEST(SwfWriterTest, FieldsTooWideForTheirRecordsAreRefused) {
    SwfBuffer b;
    EXPECT_THROW(b.rect(SRECT{INT32_MIN, 0, 0, 0}), SwfWriteError);
    ShapeRecordWriter w(b, 2, 0);
    EXPECT_THROW(w.styleChange({.fill0 = 4}), SwfWriteError);
    EXPECT_THROW(w.styleChange({}), SwfWriteError);
    EXPECT_THROW(w.line(1 << 17, 0), SwfWriteError);
    LineStyle flagged;
    flagged.flags = kHasFill;
    EXPECT_THROW(writeLineStyles(b, {flagged}, LineStyleRecord::LineStyle2, true), SwfWriteError);
}

TEST(SwfWriterTest, FilesDeclareTheirUncompressedLengthInEveryForm) {
    SwfBuffer tags;
    writeTag(tags, 1, SwfBuffer{});  // ShowFrame
    writeTag(tags, 0, SwfBuffer{});  // End
    SwfHeader header;
    header.version = 13;
    std::vector<uint8_t> plain = writeSwfFile(header, tags, SwfCompression::None);
    ASSERT_GE(plain.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(plain.begin(), plain.begin() + 4),
              (std::vector<uint8_t>{'F', 'W', 'S', 13}));
    EXPECT_EQ(littleEndian32(plain.data() + 4), plain.size());
    const std::vector<uint8_t> body(plain.begin() + 8, plain.end());
    EXPECT_EQ(std::vector<uint8_t>(body.end() - 4, body.end()),
              (std::vector<uint8_t>{0x40, 0x00, 0x00, 0x00}));

    std::vector<uint8_t> zlib = writeSwfFile(header, tags, SwfCompression::Zlib);
    EXPECT_EQ(zlib[0], 'C');
    EXPECT_EQ(littleEndian32(zlib.data() + 4), plain.size());
    EXPECT_EQ(inflateForWriterTest(Nerith::CompressionAlgorithmId::kZlib,
                                   std::vector<uint8_t>(zlib.begin() + 8, zlib.end())),
              body);

    std::vector<uint8_t> lzma = writeSwfFile(header, tags, SwfCompression::Lzma);
    EXPECT_EQ(lzma[0], 'Z');
    EXPECT_EQ(littleEndian32(lzma.data() + 4), plain.size());
    uint32_t streamLength = littleEndian32(lzma.data() + 8);
    ASSERT_EQ(lzma.size(), 17u + streamLength);
    // Back to the codec's layout: properties, a 64-bit length, the stream.
    std::vector<uint8_t> packed(lzma.begin() + 12, lzma.begin() + 17);
    for (int i = 0; i < 8; i++) {
        packed.push_back(i < 4 ? uint8_t(body.size() >> (8 * i)) : 0);
    }
    packed.insert(packed.end(), lzma.begin() + 17, lzma.end());
    EXPECT_EQ(inflateForWriterTest(Nerith::CompressionAlgorithmId::kLzma, packed), body);
}

// The player's own writer (the one that wraps loaded images): straight
// edges take n + 1 bits for a delta of n bits, a zero delta the smallest
// field, a delta beyond 15 bits goes as edges of 0x7fff first; the fill
// matrix is scale 20 and nothing else.
TEST(SwfWriterTest, ThePlayersWriterWritesEdgesAndTheBitmapFillMatrix) {
    const struct {
        int32_t delta;
        bool vertical;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {5, false, {0xC8, 0x50}},              // 11 0010 0 0 0101
        {-5, true, {0xC9, 0xB0}},              // 11 0010 0 1 1011
        {0, true, {0xC1, 0x00}},               // 11 0000 0 1 00
        {0x10000, false, {0xF8, 0x7F, 0xFF,    // 0x7fff in 16 bits
                          0xF8, 0x7F, 0xFF,    // again
                          0xC4, 0x40}},        // 11 0001 0 0 010: the 2 left
    };
    for (const auto& c : cases) {
        ::SwfWriter out;
        out.writeStraightEdge(c.delta, c.vertical);
        out.flushBits();
        EXPECT_EQ(out.bytes(), c.bytes) << c.delta;
    }
    ::SwfWriter matrix;
    matrix.writeFillMatrix();
    EXPECT_EQ(matrix.bytes(), (std::vector<uint8_t>{0xD9, 0x40, 0x00, 0x05, 0x00, 0x00, 0x00}));
}

}  // namespace
