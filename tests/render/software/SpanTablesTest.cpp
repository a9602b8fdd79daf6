#include "render/software/SpanTables.h"

#include <gtest/gtest.h>

#include <random>

#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "render/software/RowTarget.h"
#include "tests/render/software/support/EdgeList.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

struct SpanTablesFixture : ::testing::Test {
    void SetUp() override { initSpanTables(); }

    RowTarget rowOf(PixelCanvas& canvas, int32_t y) {
        RowTarget row;
        row.rowBits = const_cast<uint8_t*>(canvas.memory()) + int64_t(y) * canvas.stride();
        row.y = y;
        row.format = canvas.pixelFormat();
        return row;
    }
};

TEST_F(SpanTablesFixture, SixteenBitWritesDitherAndSaturate) {
    PixelCanvas canvas(8, 4, kCanvasFormat555);
    for (int32_t y = 0; y < 4; y++) {
        RowTarget row = rowOf(canvas, y);
        for (int32_t n = 1; n <= 8; n++) {
            SpanPixel white[8], black[8];
            std::fill(white, white + 8, SpanPixel{{255, 255, 255, 255}});
            std::fill(black, black + 8, SpanPixel{{0, 0, 0, 0}});
            writeRow555(row, 0, n, white, false);
            for (int32_t x = 0; x < n; x++) {
                EXPECT_EQ(canvas.pixel16(x, y), 0x7FFF);
            }
            writeRow555(row, 0, n, black, false);
            for (int32_t x = 0; x < n; x++) {
                EXPECT_EQ(canvas.pixel16(x, y), 0);
            }
        }
    }
}

TEST_F(SpanTablesFixture, SixteenBitDitherFollowsTheRemainingCount) {
    PixelCanvas canvas(4, 1, kCanvasFormat555);
    RowTarget row = rowOf(canvas, 0);
    SpanPixel grey[3];
    std::fill(grey, grey + 3, SpanPixel{{4, 4, 4, 255}});
    // Three pixels of row 0: the odd first one takes word 3 (1 1 7 7): +1 for
    // blue and red, +7 for green; the pair takes word 2 (5 5 1 1).
    writeRow555(row, 0, 3, grey, false);
    EXPECT_EQ(canvas.pixel16(0, 0), (0 << 10) | (1 << 5) | 0);
    EXPECT_EQ(canvas.pixel16(1, 0), (1 << 10) | (1 << 5) | 1);
    EXPECT_EQ(canvas.pixel16(2, 0), 0);
    row.dither = false;
    SpanPixel one{{8, 16, 24, 255}};
    writeRow555(row, 3, 4, &one, false);
    EXPECT_EQ(canvas.pixel16(3, 0), (3 << 10) | (2 << 5) | 1);
}

TEST_F(SpanTablesFixture, SixteenBitReadsExpandFiveBits) {
    PixelCanvas canvas(3, 1, kCanvasFormat555);
    canvas.lock(nullptr, 0);
    RowTarget row = rowOf(canvas, 0);
    SpanPixel in[3] = {{{96, 248, 0, 255}}, {{0, 0, 0, 0}}, {{255, 255, 255, 255}}};
    row.dither = false;
    writeRow555(row, 0, 3, in, false);
    SpanPixel out[3];
    readRow555(row, 0, 3, out);
    EXPECT_EQ(out[0].lane[kLaneBlue], 95);  // a stored 12
    EXPECT_EQ(out[0].lane[kLaneGreen], 255);
    EXPECT_EQ(out[0].lane[kLaneRed], 0);
    EXPECT_EQ(out[1].lane[kLaneAlpha], 255);
    EXPECT_EQ(out[2].lane[kLaneRed], 255);
    canvas.unlock(0);
}

TEST_F(SpanTablesFixture, OpaqueDestinationAppliesToFormatOneOnly) {
    for (int32_t format : {kCanvasFormatOpaque8888, kCanvasFormat8888}) {
        PixelCanvas canvas(2, 1, format);
        canvas.setPixel32(0, 0, 0x40102030);
        RowTarget row = rowOf(canvas, 0);
        row.opaqueDestination = true;
        SpanPixel out;
        readRow8888(row, 0, 1, &out);
        EXPECT_EQ(out.lane[kLaneAlpha], format == kCanvasFormatOpaque8888 ? 255 : 0x40);
        EXPECT_EQ(out.lane[kLaneRed], 0x10);
        row.opaqueDestination = false;
        readRow8888(row, 0, 1, &out);
        EXPECT_EQ(out.lane[kLaneAlpha], 0x40);
        SpanPixel in{{1, 2, 3, 4}};
        writeRow8888(row, 1, 2, &in, true);
        EXPECT_EQ(canvas.pixel32(1, 0), 0xFF030201u);
        writeRow8888(row, 1, 1, &in, false);  // an empty span writes nothing
        EXPECT_EQ(canvas.pixel32(1, 0), 0xFF030201u);
    }
}

// 32-bit rows read and written by the vector loops hold the bytes of the
// one-pixel conversions at every length, lanes above 255 included.
TEST_F(SpanTablesFixture, WideRowReadsAndWritesMatchOnePixelConversions) {
    std::mt19937 rowsRandom(123);
    for (bool opaque : {false, true}) {
        for (int32_t count = 1; count <= 19; count++) {
            uint32_t words[20], written[20];
            SpanPixel pixels[19], lanes[19];
            for (int32_t i = 0; i < 20; i++) {
                words[i] = rowsRandom();
                written[i] = words[i];
            }
            for (int32_t i = 0; i < count; i++) {
                for (uint16_t& lane : lanes[i].lane) {
                    lane = uint16_t(rowsRandom());
                }
            }
            RowTarget row;
            row.format = kCanvasFormatOpaque8888;
            row.opaqueDestination = opaque;
            row.xOffset = 1;
            row.rowBits = reinterpret_cast<uint8_t*>(words);
            readRow8888(row, 0, count, pixels);
            row.rowBits = reinterpret_cast<uint8_t*>(written);
            writeRow8888(row, 0, count, lanes, opaque);
            for (int32_t i = 0; i < count; i++) {
                SpanPixel expected = SpanPixel::fromArgb(words[i + 1] | (opaque ? 0xFF000000u : 0));
                for (int k = 0; k < 4; k++) {
                    ASSERT_EQ(pixels[i].lane[k], expected.lane[k]) << count << " " << i;
                }
                ASSERT_EQ(written[i + 1], lanes[i].toArgb() | (opaque ? 0xFF000000u : 0)) << count << " " << i;
            }
            ASSERT_EQ(written[0], words[0]);
            if (count < 19) {
                ASSERT_EQ(written[count + 1], words[count + 1]);
            }
        }
    }
}

TEST_F(SpanTablesFixture, OverKeepsOrReplaces) {
    SpanPixel dst[2] = {{{10, 20, 30, 40}}, {{10, 20, 30, 40}}};
    SpanPixel src[2] = {{{0, 0, 0, 0}}, {{1, 2, 3, 255}}};
    compositeSpanOver(src, dst, 2);
    EXPECT_EQ(dst[0].lane[kLaneRed], 30);
    EXPECT_EQ(dst[0].lane[kLaneAlpha], 40);
    EXPECT_EQ(dst[1].lane[kLaneRed], 3);
    EXPECT_EQ(dst[1].lane[kLaneAlpha], 255);
    SpanPixel half{{64, 64, 64, 128}};
    SpanPixel under[1] = {{{200, 200, 200, 255}}};
    compositeSolidOver(half, under, 1);
    EXPECT_EQ(under[0].lane[kLaneBlue], 64 + 100);
    EXPECT_EQ(under[0].lane[kLaneAlpha], 128 + 127);
}

// The vector loops (of every width the processor has) give the 32-bit
// formula's bytes at every length, for lanes above 255 and for factors
// they cannot take (which stay scalar).
TEST_F(SpanTablesFixture, LaneScalingMatchesTheScalarFormula) {
    std::mt19937 scaleRandom(122);
    for (int32_t multiplier : {0, 1, 128, 255, 256, -3}) {
        for (int32_t count = 1; count <= 19; count++) {
            SpanPixel pixels[19], expected[19];
            for (int32_t i = 0; i < count; i++) {
                for (int k = 0; k < 4; k++) {
                    pixels[i].lane[k] = uint16_t(scaleRandom());
                    expected[i].lane[k] = uint16_t((pixels[i].lane[k] * uint32_t(multiplier)) >> 8);
                }
            }
            scaleSpanLanes(pixels, count, multiplier);
            for (int32_t i = 0; i < count; i++) {
                for (int k = 0; k < 4; k++) {
                    EXPECT_EQ(pixels[i].lane[k], expected[i].lane[k]) << multiplier << " " << count;
                }
            }
        }
    }
}

TEST_F(SpanTablesFixture, TablesHoldTheirDefinitions) {
    EXPECT_EQ(gRecipTable[0], 0u);
    EXPECT_EQ(gRecipTable[3], 5592405u);
    EXPECT_EQ(gRecipTable[512], 32768u);
    EXPECT_FLOAT_EQ(gRecipFloatTable[4], 0.25f);
    EXPECT_EQ(gExpand5Table[12], 95);
    EXPECT_EQ(gExpand5Table[28], 223);
    EXPECT_GE(gMaxRenderThreads, 1);
    EXPECT_LE(gMaxRenderThreads, 15);
}

TEST_F(SpanTablesFixture, SixteenBitSolidPatternIsAnchoredToCanvasColumns) {
    PixelCanvas canvas(12, 4, kCanvasFormat555);
    RenderHost host;
    Rasterizer rasterizer(host);
    ASSERT_TRUE(canvas.lock(nullptr, 0));
    rasterizer.setup(&canvas, nullptr, 1);
    rasterizer.resetEdges();
    RColor fill;
    fill.setSolid(nullptr, 100, 100, 100, 255);
    EdgeList edges;
    edges.addRect(5, 9, 0, 1, &fill, kRuleEvenOdd);
    rasterizer.addShape(edges.head(), &fill);
    rasterizer.paintBits();
    // Row 0 of the pattern is dither 7, 0, 5, 1: 100 + d over 8 gives 13, 12,
    // 13, 12, so column 5 (entry 1) holds 12 and column 6 (entry 2) 13.
    const uint16_t* pattern = fill.solidPatternRow(0);
    EXPECT_EQ(pattern[0] & 31, 13);
    EXPECT_EQ(pattern[1] & 31, 12);
    EXPECT_EQ(canvas.pixel16(5, 0), pattern[1]);
    EXPECT_EQ(canvas.pixel16(6, 0), pattern[2]);
    EXPECT_EQ(canvas.pixel16(8, 0), pattern[0]);
    EXPECT_EQ(canvas.pixel16(4, 0), 0);
    EXPECT_EQ(canvas.pixel16(9, 0), 0);
    canvas.unlock(0);
}

}  // namespace
