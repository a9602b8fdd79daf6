// The codec kits: result codes of the Sorenson and VP6 operations, picture
// sizes announced by headers, the quality of a Sorenson round trip and flat
// VP6 frames.
#include <gtest/gtest.h>

#include <vector>

#include "media/video/kit/KitResult.h"
#include "media/video/kit/SorensonDecoder.h"
#include "media/video/kit/Vp6Decoder.h"
#include "tests/media/video/SorensonTestClip.h"
#include "tests/media/video/Vp6TestFrames.h"

namespace {

using sorensontest::customSizeHeader;

TEST(SorensonKit, ResultCodes) {
    SorensonDecoder::acquireTables();
    SorensonDecoder* decoder = SorensonDecoder::create(320, 240);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(SorensonDecoder::setOption(decoder, {7, 0}), kit::kBadOption);
    EXPECT_EQ(SorensonDecoder::setOption(decoder, {SorensonDecoder::kOptionDeblocking, 1}), kit::kOk);
    EXPECT_EQ(SorensonDecoder::setOption(nullptr, {SorensonDecoder::kOptionDeblocking, 1}), kit::kNoInstance);

    // 352 x 288 (size code 2) announced to a 320 x 240 instance.
    const std::vector<std::vector<uint8_t>> clip = sorensontest::encodeClip(352, 288, 1);
    ASSERT_EQ(clip.size(), 1u);
    SorensonHeader header;
    EXPECT_EQ(SorensonDecoder::parseHeader(decoder, clip[0].data(), clip[0].size(), header), kit::kOk);
    EXPECT_EQ(header.width, 352);
    EXPECT_EQ(header.height, 288);
    EXPECT_EQ(header.pictureType, 0);
    EXPECT_EQ(SorensonDecoder::decode(decoder, clip[0].data(), clip[0].size(), nullptr), kit::kSizeChanged);

    const std::vector<uint8_t> wide = customSizeHeader(40000, 16);
    EXPECT_EQ(SorensonDecoder::parseHeader(decoder, wide.data(), wide.size(), header), kit::kOk);
    EXPECT_EQ(header.width, 40000);
    const std::vector<uint8_t> zero = customSizeHeader(0, 16);
    EXPECT_EQ(SorensonDecoder::parseHeader(decoder, zero.data(), zero.size(), header), kit::kBadStream);
    const uint8_t noStartCode[8] = {0, 0, 0x40, 0, 0, 0, 0, 0};
    EXPECT_EQ(SorensonDecoder::parseHeader(decoder, noStartCode, sizeof noStartCode, header),
              kit::kBadStream);

    PixelTarget sixteenBit{2, 320, 240, 0, 640, nullptr};
    EXPECT_EQ(SorensonDecoder::convertPicture(decoder, sixteenBit), kit::kBadTarget);
    SorensonDecoder::destroy(decoder);
    SorensonDecoder::releaseTables();

    // Without the shared tables nothing decodes.
    decoder = SorensonDecoder::create(352, 288);
    EXPECT_EQ(SorensonDecoder::decode(decoder, clip[0].data(), clip[0].size(), nullptr), kit::kBadStream);
    SorensonDecoder::destroy(decoder);
    EXPECT_EQ(SorensonDecoder::decode(nullptr, clip[0].data(), clip[0].size(), nullptr), kit::kNoInstance);
}

TEST(SorensonKit, ClipDecodesCloseToItsPattern) {
    constexpr int32_t kWidth = 176;
    constexpr int32_t kHeight = 144;
    const std::vector<std::vector<uint8_t>> clip = sorensontest::encodeClip(kWidth, kHeight, 10);
    ASSERT_EQ(clip.size(), 10u);
    SorensonDecoder::acquireTables();
    SorensonDecoder* decoder = SorensonDecoder::create(kWidth, kHeight);
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    const PixelTarget target{3, kWidth, kHeight, 0, kWidth * 4, reinterpret_cast<uint8_t*>(pixels.data())};
    for (size_t i = 0; i < clip.size(); ++i) {
        ASSERT_EQ(SorensonDecoder::decode(decoder, clip[i].data(), clip[i].size(), &target), kit::kOk) << i;
        const YuvPicture picture = SorensonDecoder::getPicture(decoder);
        EXPECT_EQ(picture.width, kWidth);
        EXPECT_EQ(picture.a, nullptr);
        EXPECT_GE(sorensontest::psnr(pixels.data(), sorensontest::patternFrame(kWidth, kHeight, int32_t(i)),
                                     kWidth, kHeight, kWidth),
                  30.0)
            << i;
    }
    SorensonDecoder::destroy(decoder);
    SorensonDecoder::releaseTables();
}

TEST(Vp6Kit, HeadersAndPicturesWithoutDecoding) {
    Vp6Decoder* decoder = Vp6Decoder::create();
    ASSERT_NE(decoder, nullptr);
    int32_t width = 0;
    int32_t height = 0;
    // Bit 7 of the first byte set: an inter frame, no key-frame header.
    const uint8_t inter[8] = {0x80 | 0x10, 0x46, 0x0F, 0x14, 0x0F, 0x14, 0, 0};
    EXPECT_EQ(Vp6Decoder::parseHeader(decoder, inter, sizeof inter, width, height), kit::kNoKeyFrameHeader);
    // A key frame of the advanced profile, 15 rows and 20 columns of blocks.
    const uint8_t key[8] = {0x10, 0x46, 0x0F, 0x14, 0x0F, 0x14, 0, 0};
    EXPECT_EQ(Vp6Decoder::parseHeader(decoder, key, sizeof key, width, height), kit::kOk);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    // The simple profile carries a partition offset before the sizes.
    const uint8_t simple[8] = {0x10, 0x40, 0x00, 0x00, 0x02, 0x03, 0x02, 0x03};
    EXPECT_EQ(Vp6Decoder::parseHeader(decoder, simple, sizeof simple, width, height), kit::kOk);
    EXPECT_EQ(width, 48);
    EXPECT_EQ(height, 32);
    // Nothing decoded: nothing to render.
    EXPECT_EQ(Vp6Decoder::render(decoder, nullptr, 48, 32, nullptr, nullptr), kit::kUndecodable);
    EXPECT_EQ(Vp6Decoder::decode(decoder, inter, sizeof inter), kit::kUndecodable);
    EXPECT_EQ(Vp6Decoder::getPicture(decoder).y, nullptr);
    Vp6Decoder::setPostProcessing(decoder, -1, true);
    EXPECT_EQ(Vp6Decoder::postProcessing(decoder), 0);
    Vp6Decoder::destroy(decoder);
}

}  // namespace

TEST(Vp6Kit, FlatKeyAndInterFramesDecodeToOneLevel) {
    Vp6Decoder* decoder = Vp6Decoder::create();
    ASSERT_NE(decoder, nullptr);
    const std::vector<uint8_t> frames[] = {vp6test::flatKeyFrame(3, 2), vp6test::flatInterFrame()};
    std::vector<uint32_t> pixels(size_t(48) * 32, 0);
    const PixelTarget target{3, 48, 32, 0, 48 * 4, reinterpret_cast<uint8_t*>(pixels.data())};
    for (const std::vector<uint8_t>& frame : frames) {
        ASSERT_EQ(Vp6Decoder::decode(decoder, frame.data(), frame.size()), kit::kOk) << frame.size();
        ASSERT_EQ(Vp6Decoder::render(decoder, &target, 46, 31, nullptr, nullptr), kit::kOk);
        const YuvPicture picture = Vp6Decoder::getPicture(decoder);
        ASSERT_NE(picture.y, nullptr);
        EXPECT_EQ(picture.width, 46);
        EXPECT_EQ(picture.height, 31);
        EXPECT_EQ(picture.a, nullptr);
        for (int32_t row = 0; row < 31; ++row)
            for (int32_t column = 0; column < 46; ++column) {
                ASSERT_EQ(picture.y[row * picture.yPitch + column], 128) << row << ", " << column;
                const int32_t chroma = (row / 2) * picture.chromaPitch + column / 2;
                ASSERT_EQ(picture.u[chroma], 255);
                ASSERT_EQ(picture.v[chroma], 255);
                // Video-range luma 128 with both chroma at their top: red
                // and blue saturate, green clips to 0.
                ASSERT_EQ(pixels[size_t(row) * 48 + size_t(column)], 0xFFFF00FFu) << row << ", " << column;
            }
        // A display size above the coded one is not rendered.
        EXPECT_EQ(Vp6Decoder::render(decoder, nullptr, 49, 32, nullptr, nullptr), kit::kUndecodable);
    }
    Vp6Decoder::destroy(decoder);
}
