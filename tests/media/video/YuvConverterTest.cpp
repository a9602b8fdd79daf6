// The codec kits' colour conversion: word layout, ranges, alpha limits,
// 4:2:0 chroma and interleaved chroma, sampling outside the picture.
#include <gtest/gtest.h>

#include <vector>

#include "media/video/YuvConverter.h"

namespace {

TEST(YuvConverter, VideoAndFullRangeEnds) {
    const YuvConverter video(0, 0);
    EXPECT_EQ(video.convert(16, 128, 128), 0xFF000000u);
    EXPECT_EQ(video.convert(235, 128, 128), 0xFFFFFFFFu);
    EXPECT_EQ(video.convert(0, 128, 128), 0xFF000000u);  // below black clamps
    const YuvConverter full(0, 1);
    EXPECT_EQ(full.convert(255, 128, 128), 0xFFFFFFFFu);
    EXPECT_EQ(full.convert(128, 128, 128), 0xFF808080u);
    // Pure red in BT.601 full range: Y 76, Cb 85, Cr 255.
    const uint32_t red = full.convert(76, 85, 255);
    EXPECT_GE(red >> 16 & 0xFF, 253u);
    EXPECT_LE(red >> 8 & 0xFF, 2u);
    EXPECT_LE(red & 0xFF, 2u);
    // An unknown matrix is BT.601.
    EXPECT_EQ(YuvConverter(9, 1).convert(76, 85, 255), red);
}

TEST(YuvConverter, AlphaLimitsTheColourChannels) {
    const YuvConverter video(0, 0);
    EXPECT_EQ(video.convert(235, 128, 128, 128), 0x80808080u);
    EXPECT_EQ(video.convert(235, 128, 128, 0), 0u);
    EXPECT_EQ(video.convert(16, 128, 128, 200), 0xC8000000u);
}

TEST(YuvPicture, ChromaCoversTwoByTwoAndOutsideIsBlack) {
    // 3 x 3 luma 235; chroma 2 x 2: only the bottom-right sample is red.
    const std::vector<uint8_t> luma(9, 235);
    const std::vector<uint8_t> cb = {128, 128, 128, 90};
    const std::vector<uint8_t> cr = {128, 128, 128, 240};
    YuvPicture picture{3, 3, luma.data(), cb.data(), cr.data(), nullptr, 3, 2, 0};
    EXPECT_EQ(YuvPicture::chromaRows(7), 4);
    const YuvConverter converter(0, 0);
    std::vector<uint32_t> out(9, 0);
    picture.convertTo32(converter, PixelTarget{3, 3, 3, 0, 12, reinterpret_cast<uint8_t*>(out.data())});
    EXPECT_EQ(out[0], 0xFFFFFFFFu);
    EXPECT_EQ(out[4], 0xFFFFFFFFu);
    EXPECT_NE(out[8], 0xFFFFFFFFu);
    EXPECT_EQ(out[8] >> 16 & 0xFF, 255u);
    EXPECT_EQ(picture.samplePixel32(converter, 3, 0), 0xFF000000u);
    uint32_t row[2];
    picture.sampleRow32(converter, 2 << 16, 2 << 16, 2, row);
    EXPECT_EQ(row[0], out[8]);
    EXPECT_EQ(row[1], 0xFF000000u);
    // A target smaller than the picture is left alone.
    std::vector<uint32_t> small(4, 7);
    picture.convertTo32(converter, PixelTarget{3, 2, 2, 0, 8, reinterpret_cast<uint8_t*>(small.data())});
    EXPECT_EQ(small[0], 7u);
    // Interleaved chroma: V, U pairs.
    const std::vector<uint8_t> vu = {128, 128, 128, 128, 128, 128, 240, 90};
    YuvPicture interleaved{3, 3, luma.data(), vu.data() + 1, vu.data(), nullptr, 3, 4, 0};
    EXPECT_EQ(interleaved.samplePixel32(converter, 2, 2), out[8]);
}

TEST(YuvPicture, SixteenBitVariantsTakeTheTopFiveBits) {
    // Full-range grey 0xC8 (11001 000): each channel's top five bits are 25.
    const std::vector<uint8_t> luma(4, 0xC8);
    const std::vector<uint8_t> chroma(1, 128);
    const YuvPicture picture{2, 2, luma.data(), chroma.data(), chroma.data(), nullptr, 2, 1, 0};
    const YuvConverter converter(0, 1);
    EXPECT_EQ(picture.samplePixel16(converter, 0, 0, YuvPicture::kRgb555), 25 << 10 | 25 << 5 | 25);
    EXPECT_EQ(picture.samplePixel16(converter, 1, 1, YuvPicture::kRgb565Gap), 25 << 11 | 25 << 6 | 25);
    uint16_t row[3];
    picture.sampleRow16(converter, 1 << 16, 0, 3, row, YuvPicture::kRgb555);
    EXPECT_EQ(row[0], 25 << 10 | 25 << 5 | 25);
    EXPECT_EQ(row[1], 0);  // outside: zero
    const YuvPicture empty{};
    EXPECT_EQ(empty.samplePixel16(converter, 0, 0, YuvPicture::kRgb555), 0);
}

}  // namespace
