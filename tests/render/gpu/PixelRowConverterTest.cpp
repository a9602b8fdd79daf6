// Texture formats and the row converters: palette indices, 16-bit
// expansion, the dithered 4444 writer, rescaling and the device table.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <array>
#include <vector>

#include "render/gpu/interface/PixelRowConverter.h"
#include "render/gpu/interface/TextureFormats.h"

namespace {

using Pixel = std::array<uint8_t, 4>;

std::vector<Pixel> readAll(int32_t format, std::vector<uint8_t> bytes, int32_t width,
                           const uint8_t* palette = nullptr) {
    auto reader = makeConverter(format, bytes.data(), int32_t(bytes.size()), width, 1, palette);
    std::vector<Pixel> pixels(static_cast<size_t>(width), Pixel{});
    reader->readRow(0, 0, pixels[0].data(), width);
    return pixels;
}

TEST(PixelRowConverterTest, PaletteIndicesComeFirstFromTheHighBits) {
    // Entry i: blue i, green 0, red 10 × i, alpha 255.
    std::array<uint8_t, 256 * 4> palette{};
    for (size_t i = 0; i < 256; i++)
        palette[i * 4] = uint8_t(i), palette[i * 4 + 2] = uint8_t(10 * i), palette[i * 4 + 3] = 255;
    const struct {
        int32_t format;
        uint8_t byte;
        std::vector<uint8_t> indexes;
    } cases[] = {
        {2, 0x12, {1, 2}},
        {1, 0x1B, {0, 1, 2, 3}},
        {0, 0x80, {1, 0, 0, 0, 0, 0, 0, 0}},
        {3, 0x07, {7}},
    };
    for (const auto& each : cases) {
        const auto pixels = readAll(each.format, {each.byte}, int32_t(each.indexes.size()), palette.data());
        for (size_t i = 0; i < each.indexes.size(); i++) {
            const uint8_t index = each.indexes[i];
            EXPECT_EQ(pixels[i], (Pixel{uint8_t(10 * index), 0, index, 255}))
                << each.format << " pixel " << i;
        }
    }
}

TEST(PixelRowConverterTest, SixteenBitPixelsExpandToFullRange) {
    const struct {
        int32_t format;
        uint16_t word;
        Pixel pixel;
    } cases[] = {
        {8, 0xFFFF, {255, 255, 255, 255}}, {8, 0xF800, {255, 0, 0, 255}}, {8, 0x07E0, {0, 255, 0, 255}},
        {7, 0x7C00, {255, 0, 0, 255}},     {5, 0x801F, {0, 0, 255, 255}}, {5, 0x001F, {0, 0, 255, 0}},
        {4, 0xF0A5, {255, 0, 170, 85}},
    };
    for (const auto& each : cases) {
        const auto pixels = readAll(each.format, {uint8_t(each.word), uint8_t(each.word >> 8)}, 1);
        EXPECT_EQ(pixels[0], each.pixel) << each.format << " " << each.word;
    }
}

TEST(PixelRowConverterTest, EverySixteenBitWordReadsAsItsFieldsSay) {
    std::vector<uint8_t> words(65536 * 2);
    for (uint32_t v = 0; v < 65536; v++)
        words[v * 2] = uint8_t(v), words[v * 2 + 1] = uint8_t(v >> 8);
    const auto five = [](uint32_t c) { return uint8_t((c << 3) | (c & 7)); };
    const auto six = [](uint32_t c) { return uint8_t((c << 2) | (c & 3)); };
    for (const int32_t format : {4, 5, 7, 8}) {
        const auto pixels = readAll(format, words, 65536);
        for (uint32_t v = 0; v < 65536; v++) {
            Pixel expected{};
            if (format == 8)
                expected = {five((v >> 11) & 31), six((v >> 5) & 63), five(v & 31), 255};
            else if (format == 4)
                expected = {uint8_t((v >> 12) * 17), uint8_t(((v >> 8) & 15) * 17),
                            uint8_t(((v >> 4) & 15) * 17), uint8_t((v & 15) * 17)};
            else
                expected = {five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31),
                            uint8_t(format == 7 || (v & 0x8000) != 0 ? 255 : 0)};
            ASSERT_EQ(pixels[v], expected) << "format " << format << " word " << v;
        }
    }
}

TEST(PixelRowConverterTest, ThirtyTwoBitFormatsOrderTheirBytesAndFillUnusedAlpha) {
    const std::vector<uint8_t> bytes{1, 2, 3, 4};
    EXPECT_EQ(readAll(15, bytes, 1)[0], (Pixel{1, 2, 3, 4}));
    EXPECT_EQ(readAll(11, bytes, 1)[0], (Pixel{3, 2, 1, 4}));
    EXPECT_EQ(readAll(10, bytes, 1)[0], (Pixel{3, 2, 1, 255}));
    EXPECT_EQ(readAll(13, bytes, 1)[0], (Pixel{1, 2, 3, 255}));
    EXPECT_EQ(readAll(14, {9}, 1)[0], (Pixel{9, 9, 9, 9}));
    EXPECT_EQ(makeConverter(16, nullptr, 0, 0, 0, nullptr), nullptr);
}

TEST(PixelRowConverterTest, TheFourBitWriterDithers) {
    std::vector<uint8_t> words(8 * 2);
    auto writer = makeConverter(4, words.data(), 16, 8, 1, nullptr);
    std::vector<uint8_t> grey(8 * 4, 8);
    writer->writeRow(0, 0, grey.data(), 8);
    for (int32_t x = 0; x < 8; x++) {
        const uint16_t word = uint16_t(words[size_t(x) * 2] | (words[size_t(x) * 2 + 1] << 8));
        EXPECT_EQ(word, x % 2 == 1 ? 0x1111 : 0x0000) << x;
    }
    uint8_t white[4] = {255, 255, 255, 255};
    orderedDither(white, 3, 3, 1);
    EXPECT_EQ(white[0], 255);
}

TEST(PixelRowConverterTest, ARescaledCopyTakesTheNearestSourcePixels) {
    // 4096 wide into 2048: every second pixel.
    std::vector<uint8_t> source(4096 * 4);
    for (size_t x = 0; x < 4096; x++)
        source[x * 4] = uint8_t(x), source[x * 4 + 1] = uint8_t(x >> 8), source[x * 4 + 3] = 255;
    std::vector<uint8_t> target(2048 * 4);
    auto reader = makeConverter(15, source.data(), 4096 * 4, 4096, 1, nullptr);
    auto writer = makeConverter(15, target.data(), 2048 * 4, 2048, 1, nullptr);
    convertPixels(*reader, *writer);
    for (size_t x = 0; x < 2048; x++)
        ASSERT_EQ(target[x * 4] | (target[x * 4 + 1] << 8), int(x * 2)) << x;
    // Same widths convert the format: RGBA into 5-6-5.
    std::vector<uint8_t> words(2048 * 2);
    auto narrow = makeConverter(8, words.data(), 2048 * 2, 2048, 1, nullptr);
    convertPixels(*writer, *narrow);
    EXPECT_EQ(words[2] | (words[3] << 8), (2 >> 3) << 11);
}

TEST(PixelRowConverterTest, TheDeviceTableAndUnpackAlignment) {
    const TextureFormatTable& builtIn = builtInTextureFormats();
    // Formats 10 and 13 keep no unused byte in GL: RGBA through the converter.
    EXPECT_EQ(builtIn[10].internalFormat, uint32_t(GL_RGBA));
    EXPECT_EQ(builtIn[10].storageFormat, 11u);
    EXPECT_EQ(builtIn[13].storageFormat, 15u);
    EXPECT_EQ(builtIn[16].bitsPerPixel, 0);

    const TextureFormatTable bgra = deviceTextureFormats(false, true);
    EXPECT_EQ(bgra[11].format, uint32_t(GL_BGRA_EXT));
    EXPECT_EQ(bgra[11].swap, 0);
    EXPECT_EQ(bgra[3].swap, 0);  // palette images store as format 11
    const TextureFormatTable small = deviceTextureFormats(true, false);
    EXPECT_EQ(small[3].storageFormat, 4u);
    EXPECT_EQ(small[3].swap, 0);
    EXPECT_EQ(deviceTextureFormats(false, false)[3].swap, 1);

    alignas(8) static uint8_t block[16];
    EXPECT_EQ(unpackAlignmentFor(12, block), 4);
    EXPECT_EQ(unpackAlignmentFor(16, block), 8);
    EXPECT_EQ(unpackAlignmentFor(16, block + 2), 2);
    EXPECT_EQ(unpackAlignmentFor(16, block + 1), 1);
}

}  // namespace
