// The vector forms of the row kernels give the bytes of their scalar forms,
// and the box-blur line kernel's fixed-point arithmetic.
#include "render/software/kernels/VectorPixelKernels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/software/kernels/BoxBlur.h"
#include "render/software/kernels/WideKernels.h"

namespace {

// Premultiplied pixels with many clear and opaque runs, a few invalid ones.
std::vector<uint32_t> kernelPixels(std::mt19937& random, int32_t count) {
    std::vector<uint32_t> pixels(size_t(count) + 1);
    for (uint32_t& p : pixels) {
        const uint32_t pick = random() % 5;
        const uint32_t alpha = pick == 0 ? 0 : pick == 1 ? 255 : random() & 255;
        const uint32_t limit = pick == 4 ? 255 : alpha;
        p = alpha << 24;
        for (int c = 0; c < 3; c++)
            p |= (limit == 0 ? 0 : random() % (limit + 1)) << (8 * c);
    }
    return pixels;
}

TEST(VectorPixelKernelsTest, VectorAndScalarFormsWriteTheSameBytes) {
    if (!wideKernelsAvailable())
        GTEST_SKIP() << "256-bit kernels off here (no AVX2, or TILERUNNER_NARROW_KERNELS)";
    std::mt19937 random(73);
    for (int round = 0; round < 300; round++) {
        const int32_t count = int32_t(random() % 70);
        const std::vector<uint32_t> source = kernelPixels(random, count), below = kernelPixels(random, count);
        using RowKernel = void (*)(const PixelRowJob&);
        const std::pair<RowKernel, RowKernel> forms[] = {{copyOpaqueScalar, copyOpaqueVector},
                                                         {blendSourceOverScalar, blendSourceOverVector}};
        for (const auto& kernels : forms) {
            std::vector<uint32_t> scalar = below, vector = below;
            kernels.first({scalar.data() + 1, source.data(), count});
            kernels.second({vector.data() + 1, source.data(), count});
            ASSERT_EQ(scalar, vector) << "round " << round;
        }
        // A blur pass over the line; the output is a column of stride 8.
        const int32_t radius = 1 + int32_t(random() % 6);
        if (count < 2 * radius)
            continue;
        std::vector<uint32_t> scalar(size_t(count) * 2 + 2, 0xDEADBEEF), vector = scalar;
        const int32_t shift = int32_t(random() % 7), e = 1 << shift, m = int32_t(random() % uint32_t(e));
        BoxBlurRowJob job{
            source.data(), nullptr, m, e - m, 8, count, radius, (1u << 24) / uint32_t(e * 2 * radius) + 1,
            shift,         {}};
        for (uint32_t& sum : job.sums)
            sum = random() % uint32_t(e * 2 * radius * 255);
        BoxBlurRowJob scalarJob = job, vectorJob = job;
        scalarJob.destination = reinterpret_cast<uint8_t*>(scalar.data());
        vectorJob.destination = reinterpret_cast<uint8_t*>(vector.data());
        boxBlurRowScalar(scalarJob);
        boxBlurRowVector(vectorJob);
        ASSERT_EQ(scalar, vector) << "round " << round;
        for (int c = 0; c < 4; c++)
            ASSERT_EQ(scalarJob.sums[c], vectorJob.sums[c]);
    }
}

TEST(VectorPixelKernelsTest, SourceOverKeepsClearAndTakesOpaquePixelsInBothForms) {
    const uint32_t source[9] = {0x00000000, 0xFF102030, 0x80402010, 0x00000000, 0xFFFFFFFF,
                                0x80402010, 0x80402010, 0x80402010, 0x80402010};
    for (auto blend : {blendSourceOverScalar, blendSourceOverRow}) {
        uint32_t dest[9];
        std::fill(std::begin(dest), std::end(dest), 0xFF808080u);
        blend({dest, source, 9});
        EXPECT_EQ(dest[0], 0xFF808080u);
        EXPECT_EQ(dest[1], 0xFF102030u);
        EXPECT_EQ(dest[2], 0xFF806050u);  // red 0x40 + (0x80 · 128 >> 8) = 0x80, ...
        EXPECT_EQ(dest[3], 0xFF808080u);
        EXPECT_EQ(dest[4], 0xFFFFFFFFu);
    }
    uint32_t untouched = 0x12345678;
    copyOpaqueRow({&untouched, source, 0});
    EXPECT_EQ(untouched, 0x12345678u);
}

TEST(VectorPixelKernelsTest, ABlurPassOverNPixelsWithHalfWidthRWritesNMinusTwoR) {
    std::vector<uint32_t> source(20, 0xFF000000), column(40, 0xDEADBEEF);
    for (auto pass : {boxBlurRowScalar, boxBlurRow}) {
        std::fill(column.begin(), column.end(), 0xDEADBEEF);
        // e = 1, m = 0: five full samples, six in the running sum.
        BoxBlurRowJob job{source.data(),
                          reinterpret_cast<uint8_t*>(column.data()),
                          0,
                          1,
                          8,
                          20,
                          3,
                          (1u << 24) / 5 + 1,
                          0,
                          {0, 0, 0, 6 * 255}};
        pass(job);
        for (int32_t i = 0; i < 40; i++)
            EXPECT_EQ(column[size_t(i)], i % 2 == 0 && i < 28 ? 0xFF000000u : 0xDEADBEEFu) << i;
    }
}

struct BlurParamsCase {
    int32_t n;
    double blur;
    bool blurs;
    uint32_t e, h, m, exactShift;
};

TEST(BoxBlurTest, ParametersFollowTheBoxWidthAndTheLine) {
    const BlurParamsCase cases[] = {
        {10, 2.0, true, 32, 0, 16, 6},      // r = 64
        {100, 3.0, true, 32, 1, 0, 0},      // r = 96
        {1000, 300.0, true, 1, 126, 0, 0},  // cut to 254: g = 126.5
        {10, 7.0, true, 16, 2, 0, 0},       // cut to half the line, 5: r = 80
        {2, 40.0, false, 0, 0, 0, 0},      {50, 1.0, false, 0, 0, 0, 0},
    };
    for (const BlurParamsCase& c : cases) {
        BoxBlurParams p;
        ASSERT_EQ(boxBlurParams(c.n, c.blur, p), c.blurs) << c.blur;
        if (!c.blurs)
            continue;
        EXPECT_EQ(p.edgeWeight + p.edgeComplement, c.e) << c.blur;
        EXPECT_EQ(p.fullRadius, c.h + 1) << c.blur;
        EXPECT_EQ(p.edgeWeight, c.m) << c.blur;
        EXPECT_EQ(p.exactShift, c.exactShift) << c.blur;
        EXPECT_EQ(p.middleCount, uint32_t(c.n) - 2 * (c.h + 1)) << c.blur;
    }
}

TEST(BoxBlurTest, OneFullSampleSpreadsIntoThreeThirdsInBothForms) {
    uint8_t line[12] = {};
    line[5] = 255;
    uint8_t out8[12];
    boxBlurLines8(3.0, line, 12, out8, 1, 12, 1, 1);
    uint32_t pixels[12] = {}, out32[12];
    pixels[5] = 0xFFFFFFFF;
    boxBlurLines32(3.0, reinterpret_cast<uint8_t*>(pixels), 48, reinterpret_cast<uint8_t*>(out32), 4, 12, 1,
                   1);
    for (int k = 0; k < 12; k++) {
        const bool lit = k >= 4 && k <= 6;
        EXPECT_EQ(out8[k], lit ? 85 : 0) << k;
        EXPECT_EQ(out32[k], lit ? 0x55555555u : 0u) << k;
    }
}

TEST(BoxBlurTest, WithoutABlurLinesAreTransposedAndWithoutPassesNothingIsWritten) {
    const uint32_t lines[2][3] = {{1, 2, 3}, {4, 5, 6}};
    uint32_t columns[3][2] = {};
    boxBlurLines32(1.0, reinterpret_cast<const uint8_t*>(lines), 12, reinterpret_cast<uint8_t*>(columns), 8,
                   3, 2, 1);
    EXPECT_EQ(columns[2][0], 3u);
    EXPECT_EQ(columns[0][1], 4u);
    uint32_t untouched[3][2] = {};
    boxBlurLines32(2.0, reinterpret_cast<const uint8_t*>(lines), 12, reinterpret_cast<uint8_t*>(untouched), 8,
                   3, 2, 0);
    EXPECT_EQ(untouched[1][1], 0u);
}

}  // namespace
