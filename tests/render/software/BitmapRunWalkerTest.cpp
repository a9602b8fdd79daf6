#include "render/software/kernels/BitmapRunWalker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/geometry/Matrix.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/RColor.h"
#include "render/software/kernels/BitmapSamplingChoice.h"

namespace {

constexpr int32_t kWalkerPixel = 65536;

struct WalkedPiece {
    int32_t u, v, count;
    bool edge;
    bool operator==(const WalkedPiece&) const = default;
};

std::ostream& operator<<(std::ostream& os, const WalkedPiece& p) {
    return os << "{" << p.u << ", " << p.v << ", " << p.count << (p.edge ? ", edge}" : "}");
}

struct BitmapRunWalkerFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(core.setup(bm32Bit, 10, 4, nullptr, false, false));
        for (int32_t y = 0; y < 4; y++) {
            for (int32_t x = 0; x < 10; x++) {
                uint32_t p = 0xFF000000u | uint32_t(y) << 8 | uint32_t(x * 20);
                std::memcpy(core.bits() + int64_t(y) * core.rowBytes() + 4 * x, &p, 4);
            }
        }
        sampler.fill = &fill;
        sampler.source = &core;
        sampler.stepXX = sampler.stepYY = kWalkerPixel;
    }
    std::vector<WalkedPiece> walk(int32_t u, int32_t v, int32_t count, int32_t maxChunk = kMaxSpan) {
        BitmapRunWalker walker(sampler, u, v, count, maxChunk);
        std::vector<WalkedPiece> pieces;
        BitmapRunWalker::Piece piece;
        while (walker.next(piece)) {
            pieces.push_back({piece.uv[0], piece.uv[1], piece.count, piece.edge});
        }
        return pieces;
    }

    SBitmapCore core;
    RColor fill{true};
    BitmapSampler sampler;
};

TEST_F(BitmapRunWalkerFixture, ARepeatingFillSteppingOnePixelEndsItsChunksAtTheSeam) {
    std::vector<WalkedPiece> pieces = walk(3 * kWalkerPixel, kWalkerPixel, 30);
    // Columns 3..9, then 0..9 twice (each period a little more than the
    // bitmap: the limit is width · 65536 - 1), then 0..2.
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0], (WalkedPiece{3 * kWalkerPixel, kWalkerPixel, 7, false}));
    EXPECT_EQ(pieces[1], (WalkedPiece{1, kWalkerPixel, 10, false}));
    EXPECT_EQ(pieces[2], (WalkedPiece{2, kWalkerPixel, 10, false}));
    EXPECT_EQ(pieces[3], (WalkedPiece{3, kWalkerPixel, 3, false}));
    // Chunks never pass the bound they are given.
    std::vector<WalkedPiece> short_ = walk(0, 0, 9, 4);
    EXPECT_EQ(short_[0].count, 4);
    EXPECT_EQ(short_[1].count, 4);
    EXPECT_EQ(short_[2].count, 1);
}

TEST_F(BitmapRunWalkerFixture, RepeatingRunsStartInsideTheBitmapInEitherDirection) {
    // -1 pixel wraps round to column 9.
    EXPECT_EQ(walk(-kWalkerPixel, 5 * kWalkerPixel, 1)[0],
              (WalkedPiece{9 * kWalkerPixel, kWalkerPixel, 1, false}));
    // Backwards: from column 2 down to 0, then from the far edge.
    sampler.stepXX = -kWalkerPixel;
    std::vector<WalkedPiece> pieces = walk(2 * kWalkerPixel, 0, 5);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], (WalkedPiece{2 * kWalkerPixel, 0, 2, false}));  // columns 2, 1 (0 lands on the seam)
    EXPECT_EQ(pieces[1], (WalkedPiece{10 * kWalkerPixel - 1, 0, 3, false}));
    // Steps of more than two pixels cut every chunk at its period too.
    sampler.stepXX = 3 * kWalkerPixel;
    for (const WalkedPiece& p : walk(0, 0, 40)) {
        int64_t last = int64_t(p.u) + int64_t(p.count - 1) * sampler.stepXX;
        EXPECT_LT(last >> 16, 10);
    }
}

TEST_F(BitmapRunWalkerFixture, AClampedSmoothedRunStartingLeftOfTheBitmapClampsItsFirstPixels) {
    sampler.clampFlags |= kClampEdges;
    sampler.sampleFlags = kSampleSmooth;
    // From -3.5 pixels: four samples left of column 0, the interior up to
    // column 8 (its right neighbour must not wrap), then one beyond.
    std::vector<WalkedPiece> pieces = walk(-3 * kWalkerPixel - kWalkerPixel / 2, 0, 14);
    ASSERT_EQ(pieces.size(), 6u);
    for (int i = 0; i < 4; i++) {
        EXPECT_TRUE(pieces[size_t(i)].edge);
        EXPECT_EQ(pieces[size_t(i)].u, (i - 4) * kWalkerPixel + kWalkerPixel / 2);
    }
    EXPECT_EQ(pieces[4], (WalkedPiece{kWalkerPixel / 2, 0, 9, false}));
    EXPECT_TRUE(pieces[5].edge);
    // The first pixels are column 0 itself; the bulk blends.
    std::vector<SpanPixel> out(14);
    ASSERT_EQ(
        sampleBitmapSpan(sampler, sampleBilinear, -3 * kWalkerPixel - kWalkerPixel / 2, 0, 14, out.data()),
        14);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(out[size_t(i)].toArgb(), 0xFF000000u);
    }
    EXPECT_EQ(out[4].toArgb(), 0xFF00000Au);   // between 0 and 20
    EXPECT_EQ(out[13].toArgb(), 0xFF0000B4u);  // column 9, clamped
}

TEST_F(BitmapRunWalkerFixture, PixelCentreSamplingNarrowsTheInterior) {
    sampler.clampFlags |= kClampEdges;
    sampler.sampleFlags = kSampleSmooth | kSamplePixelCentre;
    // Smoothed at pixel centres: the interior starts past column 0.
    std::vector<WalkedPiece> pieces = walk(0, 2 * kWalkerPixel, 10);
    EXPECT_TRUE(pieces.front().edge);
    EXPECT_EQ(pieces[1], (WalkedPiece{kWalkerPixel, 2 * kWalkerPixel, 8, false}));
    sampler.sampleFlags = kSamplePixelCentre;
    EXPECT_EQ(walk(0, 0, 10), (std::vector<WalkedPiece>{{0, 0, 10, false}}));
    // A run wholly outside is all edge pixels.
    for (const WalkedPiece& p : walk(0, -5 * kWalkerPixel, 3)) {
        EXPECT_TRUE(p.edge);
    }
}

TEST_F(BitmapRunWalkerFixture, ABitmapOfNoSizeGivesNoPieces) {
    SBitmapCore empty;
    sampler.source = &empty;
    EXPECT_TRUE(walk(0, 0, 10).empty());
    SpanPixel out{{1, 1, 1, 1}};
    sampleBitmapPixel(sampler, sampleNearest, 0, 0, out);
    EXPECT_EQ(out.lane[0], 1);
}

TEST_F(BitmapRunWalkerFixture, SinglePixelsWrapOrClamp) {
    SpanPixel out;
    sampleBitmapPixel(sampler, sampleNearest, -kWalkerPixel, 13 * kWalkerPixel, out);
    EXPECT_EQ(out.toArgb(), 0xFF0001B4u);  // column 9, row 1
    sampler.clampFlags |= kClampEdges;
    sampleBitmapPixel(sampler, sampleNearest, -kWalkerPixel, 13 * kWalkerPixel, out);
    EXPECT_EQ(out.toArgb(), 0xFF000300u);  // column 0, row 3
}

MATRIX walkerFixedMatrix(int32_t a, int32_t b, int32_t c, int32_t d, int32_t tx, int32_t ty) {
    MATRIX m;
    m.setFixedScale(a, d);
    m.b.fixed = b;
    m.c.fixed = c;
    m.tx = tx;
    m.ty = ty;
    return m;
}

TEST(BitmapSamplingChoiceTest, SmoothingNeedsAMatrixThatDoesMoreThanTranslate) {
    struct Case {
        int32_t a, b, c, tx;
        int32_t version;
        bool smoothed;
    } cases[] = {
        {65530, 0, 0, 0, 10, false},     // within 15 of 1.0
        {65520, 0, 0, 0, 10, true},      //
        {65552, 0, 0, 0, 10, false},     //
        {65553, 0, 0, 0, 10, true},      //
        {-65536, 0, 0, 0, 10, false},    // a mirror is still one to one
        {65536, 1, 0, 0, 10, true},      // a skew
        {65536, 0, 0, 0x8000, 8, true},  // half a pixel over, content 8
        {65536, 0, 0, 0x8000, 7, false},
    };
    for (const Case& c : cases) {
        MATRIX inverse = walkerFixedMatrix(c.a, c.b, c.c, 65536, c.tx, 0);
        BitmapSamplingChoice choice =
            chooseBitmapSampling(inverse, bm32Bit, kBitmapFillStyle, kQualitySmoothing, c.version, 2, false);
        EXPECT_EQ(choice.smoothing, c.smoothed) << c.a << " " << c.b << " " << c.tx << " " << c.version;
        EXPECT_EQ(choice.sampleRun, c.smoothed ? sampleBilinear : sampleNearest);
    }
    MATRIX scaled = walkerFixedMatrix(65520, 0, 0, 65536, 0, 0);
    EXPECT_FALSE(chooseBitmapSampling(scaled, bm32Bit, kBitmapFillStyle | kNoSmoothing, kQualitySmoothing, 10,
                                      2, false)
                     .smoothing);
    EXPECT_FALSE(chooseBitmapSampling(scaled, bm32Bit, kBitmapFillStyle, 0, 10, 2, false).smoothing);
    EXPECT_FALSE(
        chooseBitmapSampling(scaled, bmTexture, kBitmapFillStyle, kQualitySmoothing, 10, 2, false).smoothing);
}

TEST(BitmapSamplingChoiceTest, RoutinesAndOffsetsFollowTheChoice) {
    MATRIX twice = walkerFixedMatrix(32768, 0, 0, 32768, 0, 0);
    BitmapSamplingChoice smooth =
        chooseBitmapSampling(twice, bm32Bit, kBitmapFillStyle, kQualitySmoothing, 10, 1, false);
    EXPECT_EQ(smooth.sampleFlags, kSampleSmooth | kSamplePixelCentre);
    EXPECT_EQ(smooth.copyRun, copyBilinearTo8888);
    // Pixel centres: back by (1 - 0.5) / 2 pixel.
    EXPECT_EQ(smooth.offsetX, -16384);
    EXPECT_EQ(smooth.offsetY, -16384);
    EXPECT_EQ(chooseBitmapSampling(twice, bm16Bit, kBitmapFillStyle, kQualitySmoothing, 10, 1, false).copyRun,
              nullptr);
    EXPECT_EQ(chooseBitmapSampling(twice, bm32Bit, kBitmapFillStyle, kQualitySmoothing, 10, 0, false).copyRun,
              nullptr);
    EXPECT_EQ(chooseBitmapSampling(twice, bm32Bit, kBitmapFillStyle,
                                   kQualitySmoothing | kQualityHigherPrecision, 10, 1, false)
                  .copyRun,
              nullptr);
    BitmapSamplingChoice nearest = chooseBitmapSampling(twice, bm8Bit, kBitmapFillStyle, 0, 10, 0, false);
    EXPECT_EQ(nearest.copyRun, copyNearestTo555);
    EXPECT_EQ(nearest.offsetX, 16384);  // forward by half a step
    EXPECT_EQ(chooseBitmapSampling(twice, bm8Bit, kBitmapFillStyle, 0, 10, 0, true).copyRun, nullptr);
    // Mirrored: the offset starts from the negative step.
    MATRIX mirrored = walkerFixedMatrix(-65536, 0, 0, 65536, 0, 0);
    EXPECT_EQ(chooseBitmapSampling(mirrored, bm32Bit, kBitmapFillStyle, 0, 10, 2, false).offsetX,
              -65536 + 32768);
    // Content 7 samples at corners.
    EXPECT_EQ(chooseBitmapSampling(twice, bm8Bit, kBitmapFillStyle, 0, 7, 0, false).offsetX, 0);
    // Turned by 30 degrees at unit scale: smoothed from the lowest corner of
    // the pixel's footprint, the half-pixel move cancelled by the unit
    // lengths; the footprint's centre lies (0.18, 0.18) bitmap pixel on.
    MATRIX turned = walkerFixedMatrix(56756, -32768, 32768, 56756, 0, 0);
    BitmapSamplingChoice rotated =
        chooseBitmapSampling(turned, bm32Bit, kBitmapFillStyle, kQualitySmoothing, 10, 1, false);
    EXPECT_TRUE(rotated.smoothing);
    EXPECT_EQ(rotated.offsetX, 0);
    EXPECT_EQ(rotated.offsetY, -32768);
}

TEST(BitmapSamplingChoiceTest, MinificationByTwoOrMoreSamplesASmallerLevel) {
    SBitmapCore bitmap;
    ASSERT_TRUE(bitmap.setup(bm32Bit, 8, 8, nullptr, false, false));
    auto* half = new SBitmapCore;
    auto* quarter = new SBitmapCore;
    bitmap.setHalfSizeLevel(half);
    half->setHalfSizeLevel(quarter);
    uint8_t mipLevel = 0;
    MATRIX almost = walkerFixedMatrix(131071, 0, 0, 200000, 10, 6);
    EXPECT_EQ(chooseMipLevel(&bitmap, almost, mipLevel), &bitmap);
    EXPECT_EQ(mipLevel, 0);
    MATRIX third = walkerFixedMatrix(3 * 65536, 0, 0, 3 * 65536, 10, 6);
    EXPECT_EQ(chooseMipLevel(&bitmap, third, mipLevel), half);
    EXPECT_EQ(mipLevel, 1);
    EXPECT_EQ(third.a.fixed, 3 * 32768);
    EXPECT_EQ(third.tx, 5);
    EXPECT_EQ(third.ty, 3);
    mipLevel = 0;
    MATRIX eighth = walkerFixedMatrix(8 * 65536, 0, 0, 8 * 65536, 0, 0);
    EXPECT_EQ(chooseMipLevel(&bitmap, eighth, mipLevel), quarter);  // no third level
    EXPECT_EQ(mipLevel, 2);
    EXPECT_EQ(eighth.a.fixed, 2 * 65536);
    // The smallest of the row and column lengths decides.
    mipLevel = 0;
    MATRIX stretched = walkerFixedMatrix(8 * 65536, 0, 0, 65536, 0, 0);
    EXPECT_EQ(chooseMipLevel(&bitmap, stretched, mipLevel), &bitmap);
}

}  // namespace
