#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "content/parsing/SwfRecords.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"
#include "memory/SystemMalloc.h"
#include "render/software/ColorTransform.h"
#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/SwfShapeWriter.h"

namespace {

using SwfGen::SwfBuffer;

// A parser over a copy of the bytes, which the fixture keeps alive; like
// any owner, the fixture clears the overrun flag when it re-attaches.
class SwfStreamParserTest : public ::testing::Test {
protected:
    SwfStreamParser& over(std::vector<uint8_t> bytes) {
        m_bytes = std::move(bytes);
        parser.attach(m_bytes.data(), 0, int32_t(m_bytes.size()));
        parser.overrun = 0;
        return parser;
    }
    SwfStreamParser& over(const SwfBuffer& buffer) { return over(buffer.bytes()); }

    SwfStreamParser parser;

private:
    std::vector<uint8_t> m_bytes;
};

// ---- Tag headers -------------------------------------------------------------

TEST_F(SwfStreamParserTest, ShortAndLongHeadersGiveTheCodeTheLengthAndTheBodyEnd) {
    SwfBuffer tags;
    SwfBuffer small;
    small.ui8(7);
    SwfGen::writeTag(tags, 9, small);
    SwfGen::writeTag(tags, 1, SwfBuffer{}, SwfGen::TagHeaderForm::Long);
    SwfStreamParser& p = over(tags);
    int32_t length = -1;
    EXPECT_EQ(p.readTagHeader(100, &length), 9);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(p.position, 2);
    EXPECT_EQ(p.end, 3);
    EXPECT_EQ(p.getUI8(), 7);
    EXPECT_EQ(p.readTagHeader(100, &length), 1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(p.tagStart(), 3);
    EXPECT_EQ(p.tagCode(), 1);
    EXPECT_EQ(p.end, 9);
    EXPECT_FALSE(p.overrun);
}

TEST_F(SwfStreamParserTest, LongHeaderWithoutItsFourLengthBytesBeforeTheLimitWaits) {
    SwfStreamParser& p = over({0x3F, 0x00, 0x05, 0x00, 0x00, 0x00, 1, 2, 3, 4, 5});
    for (int32_t limit : {2, 3, 4, 5}) {
        EXPECT_EQ(p.readTagHeader(limit), SwfStreamParser::kTagIncomplete) << limit;
        EXPECT_EQ(p.position, 0) << limit;
    }
    // The header is whole at 6 but the body is not: the position goes back.
    EXPECT_EQ(p.readTagHeader(10), SwfStreamParser::kTagIncomplete);
    EXPECT_EQ(p.position, 0);
    EXPECT_EQ(p.readTagHeader(11), 0);
    EXPECT_FALSE(p.overrun);
}

TEST_F(SwfStreamParserTest, LengthsWithTheTopBitOrEndsPastTwoToTheThirtyFirstAreMalformed) {
    SwfStreamParser& p = over({0x3F, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0xFF, 0xFF, 0xFF, 0x7F});
    EXPECT_EQ(p.readTagHeader(INT32_MAX), SwfStreamParser::kTagMalformed);
    EXPECT_EQ(p.position, 6);
    // 6 + 0x7FFFFFFF passes 2^31 - 1: an error, never a wrapped end.
    EXPECT_EQ(p.readTagHeader(INT32_MAX), SwfStreamParser::kTagMalformed);
}

TEST_F(SwfStreamParserTest, HeaderBeyondTheBufferButInsideTheLimitReadsAsTheEndTag) {
    SwfStreamParser& p = over({0x40, 0x00});
    p.position = 2;
    EXPECT_EQ(p.readTagHeader(10), 0);
    EXPECT_TRUE(p.overrun);
    p.position = 3;
    EXPECT_EQ(p.readTagHeader(10), SwfStreamParser::kTagMalformed);
}

// ---- Bytes -------------------------------------------------------------------

TEST_F(SwfStreamParserTest, IntegersAreLittleEndianAndMissingBytesReadZeroWithTheFlag) {
    SwfStreamParser& p = over({0x01, 0x02, 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0xAA});
    EXPECT_EQ(p.getUI16(), 0x0201);
    EXPECT_EQ(p.getSI16(), -2);
    EXPECT_EQ(p.getUI32(), 0x12345678u);
    EXPECT_FALSE(p.overrun);
    EXPECT_EQ(p.getUI16(), 0);
    EXPECT_TRUE(p.overrun);
    EXPECT_EQ(p.getUI8(), 0xAA);  // the flag is sticky; the byte is still there
    EXPECT_TRUE(p.overrun);
}

TEST_F(SwfStreamParserTest, ALengthOfMinusOneHoldsNothingAndAnUnknownLengthIsTrusted) {
    SwfStreamParser& p = over({1, 2, 3, 4});
    p.buffer()->length = -1;
    EXPECT_EQ(p.getUI8(), 0);
    EXPECT_TRUE(p.overrun);

    std::vector<uint8_t> bytes = {1, 2, 3, 4};
    SwfStreamParser unknown;
    unknown.attach(bytes.data(), 0, -1);
    EXPECT_EQ(unknown.bufferLength(), RefCountedBuffer::kUnknownLength);
    EXPECT_EQ(unknown.end, SwfStreamParser::kUnboundedEnd);
    EXPECT_EQ(unknown.getUI32(), 0x04030201u);
}

TEST_F(SwfStreamParserTest, SharedBuffersCountTheirParsersAndBoundTheRegion) {
    SwfStreamParser& owner = over({1, 2, 3, 4});
    {
        SwfStreamParser reader;
        EXPECT_EQ(reader.attachShared(owner, 1, 10), owner.buffer());
        EXPECT_EQ(owner.buffer()->refCount, 2);
        EXPECT_EQ(reader.end, 4);
        EXPECT_EQ(reader.getUI8(), 2);
        reader.shareBuffer(reader);
        reader.shareBuffer(owner);
        EXPECT_EQ(owner.buffer()->refCount, 2);
    }
    EXPECT_EQ(owner.buffer()->refCount, 1);
}

TEST_F(SwfStreamParserTest, EncodedU32ReadsUpToFiveBytesAndStaysInTheBuffer) {
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t value;
        int32_t length;
        bool overrun;
    };
    const Case cases[] = {
        {{0x7F}, 127, 1, false},
        {{0x80, 0x01}, 128, 2, false},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 0xFFFFFFFFu, 5, false},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, 0xFFFFFFFFu, 5, false},  // a fifth byte ends the value
        {{0x81, 0x81}, 0x81, 2, true},                                  // the buffer ends inside it
    };
    for (const Case& c : cases) {
        SwfStreamParser& p = over(c.bytes);
        EXPECT_EQ(p.getEncodedU32(), c.value);
        EXPECT_EQ(p.position, c.length);
        EXPECT_EQ(bool(p.overrun), c.overrun);
    }
}

TEST_F(SwfStreamParserTest, GetDataCopiesWhatTheRegionHoldsAndNothingPastTheBuffer) {
    SwfStreamParser& p = over({1, 2, 3, 4, 5, 6});
    p.end = 4;
    uint8_t out[8] = {};
    EXPECT_EQ(p.getData(out, 8), 4);
    EXPECT_EQ(out[3], 4);
    EXPECT_EQ(p.getData(out, 8), 0);
    EXPECT_FALSE(p.overrun);
    p.end = 100;
    EXPECT_EQ(p.getData(out, 8), 0);  // 8 bytes are not in the buffer
    EXPECT_TRUE(p.overrun);
}

// ---- Bit fields --------------------------------------------------------------

TEST_F(SwfStreamParserTest, BitFieldsAreUnsignedOrTwosComplementAndZeroWidthsReadNothing) {
    SwfStreamParser& p = over({0b10000'101, 0b1'0000000, 0xFF, 0xFF, 0xFF, 0xFF});
    p.initBits();
    EXPECT_EQ(p.getBits(0), 0u);
    EXPECT_EQ(p.getSBits(0), 0);
    EXPECT_EQ(p.getSBits(5), -16);
    EXPECT_EQ(p.getBits(3), 5u);
    EXPECT_EQ(p.getSBits(2), -2);  // 1 then 0
    EXPECT_EQ(p.getBits(6), 0u);
    // A field across the word boundary takes its high part from the old word.
    EXPECT_EQ(p.getBits(32), 0xFFFFFFFFu);
}

TEST_F(SwfStreamParserTest, RecordEndsGiveUnreadBytesBackAndReportBitsPastTheBuffer) {
    SwfBuffer b;
    b.rect(SRECT{0, -1, 0, 0});  // nbits 1: 5 + 4 bits
    b.ui8(0x5A);
    SwfStreamParser& p = over(b);
    SRECT r;
    p.getRect(r);
    EXPECT_EQ(p.position, 2);
    EXPECT_EQ(r.xmax, -1);
    EXPECT_EQ(p.getUI8(), 0x5A);
    EXPECT_FALSE(p.overrun);

    SwfStreamParser& cut = over({0xF8});  // nbits 31: the fields are missing
    cut.getRect(r);
    EXPECT_TRUE(cut.overrun);
}

// ---- Records -----------------------------------------------------------------

TEST_F(SwfStreamParserTest, MatricesAndColourTransformsReadWhatTheWriterWrote) {
    SwfBuffer b;
    b.matrix(SwfGen::fixedMatrix(0x18000, -0x4000, 0x2000, 0x8000, -200, 3000));
    b.matrix(SwfGen::fixedMatrix(kFixedOne, 0, 0, kFixedOne, 0, 0));
    ColorTransform t;
    t.redMultiplier = 128;
    t.alphaOffset = -20;
    b.colorTransform(t, true);
    b.colorTransform(ColorTransform{}, false);
    SwfStreamParser& p = over(b);
    MATRIX m;
    p.getMatrix(m);
    EXPECT_EQ(m.a.fixed, 0x18000);
    EXPECT_EQ(m.b.fixed, -0x4000);
    EXPECT_EQ(m.c.fixed, 0x2000);
    EXPECT_EQ(m.d.fixed, 0x8000);
    EXPECT_EQ(m.tx, -200);
    EXPECT_EQ(m.ty, 3000);
    EXPECT_EQ(m.isFloat, 0u);
    p.getMatrixChecked(m);
    EXPECT_EQ(m.a.fixed, kFixedOne);
    EXPECT_EQ(m.d.fixed, kFixedOne);
    EXPECT_EQ(m.b.fixed | m.c.fixed | m.tx | m.ty, 0);
    ColorTransform read;
    p.getColorTransformChecked(read, true);
    EXPECT_EQ(read.kind, 3u);
    EXPECT_EQ(read.redMultiplier, 128);
    EXPECT_EQ(read.greenMultiplier, 256);
    EXPECT_EQ(read.alphaMultiplier, 256);
    EXPECT_EQ(read.alphaOffset, -20);
    p.getColorTransform(read, false);
    EXPECT_EQ(read.kind, 0u);
    EXPECT_EQ(read.redMultiplier, 256);
    EXPECT_EQ(read.alphaMultiplier, 256);
    EXPECT_EQ(read.redOffset | read.alphaOffset, 0);
    EXPECT_EQ(p.position, p.bufferLength());
    EXPECT_FALSE(p.overrun);
}

TEST_F(SwfStreamParserTest, CheckedRecordsAlsoStayInsideTheRegion) {
    SwfBuffer b;
    b.matrix(SwfGen::fixedMatrix(kFixedOne, 0, 0, kFixedOne, 1000, 1000));
    SwfStreamParser& p = over(b);
    p.end = 2;
    MATRIX m;
    p.getMatrix(m);
    EXPECT_FALSE(p.overrun);
    p.position = 0;
    p.getMatrixChecked(m);
    EXPECT_TRUE(p.overrun);
}

TEST_F(SwfStreamParserTest, ColoursAreReadThroughTheBoundTest) {
    SwfStreamParser& p = over({10, 20, 30, 40, 50});
    Color16 c16;
    p.getColor16(c16, false);
    EXPECT_EQ(c16.red, 10);
    EXPECT_EQ(c16.green, 20);
    EXPECT_EQ(c16.blue, 30);
    EXPECT_EQ(c16.alpha, 255);
    SRGB c32;
    p.getColor32(c32, true);  // only 40 and 50 are there
    EXPECT_EQ(c32.argb(), 0x00283200u);
    EXPECT_TRUE(p.overrun);

    SwfStreamParser& q = over({1, 2, 3, 4, 5, 6, 7, 8});
    q.end = 3;
    q.getColor32Checked(c32, false);
    EXPECT_EQ(c32.argb(), 0xFF010203u);
    EXPECT_FALSE(q.overrun);
    q.getColor16Checked(c16, false);  // past the region's end
    EXPECT_TRUE(q.overrun);
    EXPECT_EQ(c16.red, 0);
}

TEST_F(SwfStreamParserTest, SoundInfoKeepsEightEnvelopePointsAndSkipsTheRest) {
    SwfBuffer b;
    b.ui8(0x20 | 0x08 | 0x04 | 0x01);  // SyncStop, envelope, loops, in point
    b.ui32(44100);
    b.ui16(3);
    b.ui8(12);
    for (uint32_t i = 0; i < 12; i++) {
        b.ui32(i * 1000);
        b.ui16(i);
        b.ui16(32768 - i);
    }
    b.ui8(0xEE);
    SwfStreamParser& p = over(b);
    SoundInfo info;
    p.getSoundInfo(&info);
    EXPECT_EQ(info.startFlags, SoundInfo::kSyncStop);
    EXPECT_EQ(info.inPoint, 44100u);
    EXPECT_EQ(info.outPoint, 0u);
    EXPECT_EQ(info.loopCount, 3);
    EXPECT_EQ(info.envelopeCount, 8);
    EXPECT_EQ(info.envelope[7].position, 7000);
    EXPECT_EQ(info.envelope[7].rightLevel, 32761);
    EXPECT_EQ(p.getUI8(), 0xEE);  // past all twelve
    EXPECT_FALSE(p.overrun);

    p.position = 0;
    p.getSoundInfo(nullptr);
    EXPECT_EQ(p.getUI8(), 0xEE);
}

TEST_F(SwfStreamParserTest, OffsetTablesMustLieInsideTheRegionAndPointInsideIt) {
    SwfBuffer b;
    b.ui16(4);
    b.ui16(6);
    b.ui32(0);  // glyph data
    SwfStreamParser& p = over(b);
    EXPECT_TRUE(p.checkOffsetTable(2, 0));
    EXPECT_EQ(p.position, 0);
    EXPECT_FALSE(p.checkOffsetTable(1, 8));  // a wide offset of 0x60004
    EXPECT_TRUE(p.overrun);
    SwfStreamParser& q = over(b);
    EXPECT_FALSE(q.checkOffsetTable(4, 0));  // the table reaches the end of the buffer
}

// ---- Strings -----------------------------------------------------------------

TEST_F(SwfStreamParserTest, StringsAreHandedOutOnlyWithTheirTerminator) {
    SwfStreamParser& p = over({'a', 'b', 0, 'c', 'd'});
    EXPECT_STREQ(p.getStringInPlace(), "ab");
    EXPECT_EQ(p.position, 3);
    EXPECT_EQ(p.getStringInPlace(), nullptr);
    EXPECT_EQ(p.position, 3);
    EXPECT_FALSE(p.overrun);
    EXPECT_EQ(p.getStringPtr(), nullptr);
    EXPECT_TRUE(p.overrun);

    SwfStreamParser& q = over({'a', 'b', 0, 'c', 'd'});
    char* first = q.getStringCopy();
    char* second = q.getStringCopy();
    EXPECT_STREQ(first, "ab");
    EXPECT_STREQ(second, "cd");  // the bytes up to the buffer's end
    EXPECT_TRUE(q.overrun);
    EXPECT_EQ(q.getStringCopy(), nullptr);
    TXgc::systemFree(first);
    TXgc::systemFree(second);

    SwfStreamParser& r = over({'x', 0, 'y'});
    char* copy = r.getStringCopyFast();
    EXPECT_STREQ(copy, "x");
    TXgc::systemFree(copy);
    EXPECT_EQ(r.getStringCopyFast(), nullptr);
    r.skipString();
    EXPECT_EQ(r.position, 3);
    EXPECT_FALSE(r.overrun);
    r.position = 2;
    r.skipStringChecked();
    EXPECT_TRUE(r.overrun);
}

}  // namespace
