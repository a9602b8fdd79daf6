// The outline recorder's modes, its overflow into a grown buffer, 1-bit
// packing, the growable array's misuse checks and the 2.30 arithmetic.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "text/engine/cff/Fixed30.h"
#include "text/engine/cff/OutlineRecorder.h"
#include "text/engine/raster/CoverageRasterizer.h"

namespace {

constexpr int32_t kUnit = 65536;

void* growWithMalloc(void*, void* old, size_t size) { return std::realloc(old, size); }

struct RecorderFixture : ::testing::Test {
    FontError err = 0;
    OutlineRecord record{};
    OutlineRecorder recorder;
    BufferAllocator grow{growWithMalloc, nullptr};

    void begin(uint32_t words, int32_t mode) {
        record.buffer = static_cast<int32_t*>(std::malloc(words * 4));
        record.capacity = words * 4;
        beginOutline(&recorder, mallocFontAllocator(), &err, &record, mode);
    }
    void square(int32_t x, int32_t y, int32_t size) {
        outlineMoveTo(&recorder, x * kUnit, y * kUnit);
        outlineLineTo(&recorder, (x + size) * kUnit, y * kUnit);
        outlineLineTo(&recorder, (x + size) * kUnit, (y + size) * kUnit);
        outlineLineTo(&recorder, x * kUnit, (y + size) * kUnit);
        outlineLineTo(&recorder, x * kUnit, y * kUnit);
    }
    void TearDown() override { std::free(record.buffer); }
};

TEST_F(RecorderFixture, SquareInCubicModeIsOneMoveAndFourLines) {
    begin(64, kRecordCubics);
    square(1, 2, 10);
    finishOutline(&recorder, &grow, &record);
    EXPECT_EQ(record.moves, 1u);
    EXPECT_EQ(record.lines, 4u);
    EXPECT_EQ(record.cubics + record.quadratics, 0u);
    EXPECT_EQ(record.xMin, 1 * kUnit);
    EXPECT_EQ(record.yMin, 2 * kUnit);
    EXPECT_EQ(record.xMax, 11 * kUnit);
    EXPECT_EQ(record.yMax, 12 * kUnit);
    EXPECT_EQ(record.wordCount, 15u);
    EXPECT_EQ(recorder.area, int64_t(2 * 100) * kUnit);  // counter-clockwise: positive
    EXPECT_EQ(err, 0u);
}

TEST_F(RecorderFixture, QuadraticBecomesCubicAtTwoThirds) {
    begin(64, kRecordCubics);
    outlineMoveTo(&recorder, 0, 0);
    outlineQuadTo(&recorder, 30 * kUnit, 60 * kUnit, 90 * kUnit, 0);
    finishOutline(&recorder, &grow, &record);
    EXPECT_EQ(record.cubics, 1u);
    ASSERT_EQ(record.wordCount, 10u);
    const std::vector<int32_t> words(record.buffer + 3, record.buffer + 10);
    EXPECT_EQ(words, (std::vector<int32_t>{kSegmentCubic, 20 * kUnit, 40 * kUnit, 50 * kUnit, 40 * kUnit, 90 * kUnit, 0}));
}

TEST_F(RecorderFixture, SmallBufferTakesTheFirstSegmentsAndGrowsForTheRest) {
    begin(20, kRecordAsGiven);
    square(0, 0, 4);
    square(10, 0, 4);
    EXPECT_TRUE(recorder.overflow);
    EXPECT_EQ(recorder.write, 15u);
    finishOutline(&recorder, &grow, &record);
    ASSERT_EQ(record.wordCount, 30u);
    EXPECT_EQ(record.buffer[15], kSegmentMove);
    EXPECT_EQ(record.buffer[16], 10 * kUnit);
    EXPECT_EQ(record.buffer[27], kSegmentLine);
    EXPECT_EQ(err, 0u);
}

TEST_F(RecorderFixture, FlatCubicIsOneLineInFlattenedMode) {
    begin(64, kRecordFlattened);
    outlineMoveTo(&recorder, 0, 0);
    outlineCubicTo(&recorder, kUnit / 2, kUnit / 4, kUnit, kUnit / 4, 3 * kUnit / 2, 0);
    EXPECT_EQ(record.lines, 1u);
    outlineCubicTo(&recorder, 0, 40 * kUnit, 40 * kUnit, 40 * kUnit, 40 * kUnit, 0);
    EXPECT_EQ(record.lines, 3u);  // 40-pixel second differences: two lines
    finishOutline(&recorder, &grow, &record);
}

TEST_F(RecorderFixture, RasterizerLinesModeRecordsOnlyMovesAndLines) {
    begin(256, kRecordRasterizerLines);
    outlineMoveTo(&recorder, 0, 0);
    outlineQuadTo(&recorder, 30 * kUnit, 60 * kUnit, 60 * kUnit, 0);
    outlineCubicTo(&recorder, 60 * kUnit, -20 * kUnit, 0, -20 * kUnit, 0, 0);
    finishOutline(&recorder, &grow, &record);
    EXPECT_EQ(err, 0u);
    EXPECT_EQ(record.moves, 1u);
    EXPECT_EQ(record.quadratics + record.cubics, 0u);
    EXPECT_GT(record.lines, 4u);
    // The pieces end on the curves: the quadratic peaks at 30 px, the last
    // line ends where the cubic does.
    EXPECT_NEAR(record.yMax, 30 * kUnit, kUnit / 2);
    EXPECT_EQ(record.buffer[record.wordCount - 2], 0);
    EXPECT_EQ(record.buffer[record.wordCount - 1], 0);
    // A curve the rasterizer cannot cut flat within its bound ends in the
    // chords of its pieces there, as it would be drawn.
    std::free(record.buffer);
    record = {};
    begin(256, kRecordRasterizerLines);
    outlineMoveTo(&recorder, 0, 0);
    outlineCubicTo(&recorder, 30000 * kUnit, 30000 * kUnit, -30000 * kUnit, 30000 * kUnit, 10 * kUnit, 0);
    finishOutline(&recorder, &grow, &record);
    EXPECT_EQ(err, 0u);
    EXPECT_LE(record.lines, 1u << kMaxCurveSubdivision);
    EXPECT_EQ(record.buffer[record.wordCount - 2], 10 * kUnit);
    EXPECT_EQ(record.buffer[record.wordCount - 1], 0);
}

TEST(MonoPackingTest, ThresholdSplitsCoverage) {
    std::vector<uint8_t> pixels{127, 128, 255, 0, 0, 0, 0, 0, 200, 10, 0, 0,
                                128, 0,   0,   0, 0, 0, 0, 0, 0,   127, 0, 0};
    BitmapRecord bitmap{10, 2, 0, 0, 0, 0, 12, uint32_t(pixels.size()), pixels.data()};
    packMonoBitmap(128, &bitmap);
    EXPECT_EQ(bitmap.rowBytes, 2);
    EXPECT_EQ(pixels[0], 0x60);
    EXPECT_EQ(pixels[1], 0x80);
    EXPECT_EQ(pixels[2], 0x80);
    EXPECT_EQ(pixels[3], 0x00);
}

TEST(GrowArrayTest, MisuseIsKind2) {
    FontError err = 0;
    GrowArray array;
    growArrayInit(&array, mallocFontAllocator(), &err, sizeof(int32_t));
    for (int32_t i = 0; i < 25; ++i)
        growArrayPush(&array, &i);
    EXPECT_EQ(array.count, 25u);
    EXPECT_EQ(array.capacity, 30u);
    int32_t seven = 7;
    growArrayInsertAt(&array, 0, &seven);
    growArrayRemoveAt(&array, 1);
    EXPECT_EQ(*static_cast<int32_t*>(growArrayAt(&array, 0)), 7);
    EXPECT_EQ(err, 0u);
    growArrayAt(&array, 25);
    EXPECT_EQ(fontErrorKind(err), 2u);
    err = 0;
    growArrayReserve(&array, 3);
    EXPECT_EQ(fontErrorKind(err), 2u);
    growArrayFree(&array);
}

TEST(Fixed30Test, ArithmeticSaturatesAndRounds) {
    const int32_t half = 1 << 29, one = 1 << 30;
    EXPECT_EQ(fixMul30(half, half), one / 4);
    EXPECT_EQ(fixDiv30(half, one), half);
    EXPECT_EQ(fixDiv30(one / 4, half), half);
    EXPECT_EQ(fixDiv30(-5, 0), INT32_MIN);
    EXPECT_EQ(fixDiv30(one, 1), INT32_MAX);
    EXPECT_EQ(fixSqrt30(one / 4), half);
    EXPECT_EQ(fixSqrt30(-1), INT32_MIN);
    EXPECT_EQ(sqrt64(int64_t(1) << 62), INT32_MAX);
    EXPECT_EQ(sqrt64(1000000), 1000);
    EXPECT_EQ(mulDiv64(7, 2), 4);
    EXPECT_EQ(mulDiv64(-7, 2), -4);
    EXPECT_EQ(floorTo3(-1), -3);
    EXPECT_EQ(ceilTo3(4), 6);
    EXPECT_EQ(ceilTo3(6), 6);
    const int32_t matrix[4] = {1073742, 0, 0, 1073742};  // 0.001
    const int32_t transform[4] = {12 * kUnit, 0, 0, 12 * kUnit};  // 12 px per unit em
    int32_t combined[4];
    combineMatrices(matrix, transform, combined);
    EXPECT_NEAR(combined[0], 786, 1);  // 12 px per 1000 units
    EXPECT_EQ(combined[1], 0);
}

}  // namespace
