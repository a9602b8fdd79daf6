#include "content/images/GifDecoder.h"

#include <gtest/gtest.h>

#include "content/images/ImageDecode.h"
#include "tests/content/images/ImageTestBytes.h"

namespace {

const std::vector<uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
constexpr int kClear = 4;  // minimum code size 2
constexpr int kEnd = 5;

bool decodeGif(const Bytes& bytes, SBitmapCore& core) {
    GifDecoder decoder(bytes.data(), bytes.size(), &core);
    return decoder.readHeader() && decoder.decodeFirstImage();
}

// The indices of a decoded core, row by row.
std::vector<int> indices(const SBitmapCore& core) {
    std::vector<int> out;
    for (int32_t y = 0; y < core.height(); y++) {
        for (int32_t x = 0; x < core.width(); x++) {
            out.push_back(core.bits()[int64_t(y) * core.rowBytes() + x]);
        }
    }
    return out;
}

TEST(GifDecoder, DecodesTheFirstFrameOnlyWithItsPalette) {
    Bytes gif = GifBytes(2, 2, 1, kPalette)
                    .image(0, 0, 2, 2, 2, {kClear, 0, 1, 2, 3, kEnd})
                    .image(0, 0, 2, 2, 2, {kClear, 3, 3, 3, 3, kEnd})
                    .trailer()
                    .bytes;
    SBitmapCore core;
    ASSERT_TRUE(decodeGif(gif, core));
    EXPECT_EQ(core.format(), bm8Bit);
    EXPECT_EQ(indices(core), (std::vector<int>{0, 1, 2, 3}));
    ASSERT_NE(core.palette(), nullptr);
    EXPECT_EQ(core.palette()->entries[1], 0xFFFF0000u);
    EXPECT_FALSE(core.alphaPresent());
}

TEST(GifDecoder, BackgroundSurroundsASmallImageAndTheScreenClipsIt) {
    Bytes gif = GifBytes(3, 2, 1, kPalette, 3)
                    .transparent(3)
                    .image(2, 1, 2, 1, 2, {kClear, 1, 2, kEnd})
                    .trailer()
                    .bytes;
    SBitmapCore core;
    ASSERT_TRUE(decodeGif(gif, core));
    EXPECT_EQ(indices(core), (std::vector<int>{3, 3, 3, 3, 3, 1}));
    EXPECT_TRUE(core.alphaPresent());
    EXPECT_EQ(core.palette()->entries[3], 0u);
}

TEST(GifDecoder, CodeStreams) {
    struct Case {
        const char* name;
        std::vector<int> codes;
        bool ok;
        std::vector<int> pixels;
    } cases[] = {
        {"a code equal to the next free one repeats the previous string", {kClear, 1, 6, kEnd}, true, {1, 1, 1, 0}},
        {"a table entry", {kClear, 2, 3, 6, kEnd}, true, {2, 3, 2, 3}},
        {"no end code: the blocks end", {kClear, 1, 2, 3, 0}, true, {1, 2, 3, 0}},
        {"first code after a clear is no root code", {kClear, 6, kEnd}, false, {0, 0, 0, 0}},
        {"an unset table entry", {kClear, 1, 2, 3, 9, kEnd}, false, {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        SBitmapCore core;
        Bytes gif = GifBytes(4, 1, 1, kPalette).image(0, 0, 4, 1, 2, c.codes).trailer().bytes;
        EXPECT_EQ(decodeGif(gif, core), c.ok) << c.name;
        ASSERT_NE(core.bits(), nullptr) << c.name;
        EXPECT_EQ(indices(core), c.pixels) << c.name;
    }
}

TEST(GifDecoder, AFullTableMustBeClearedBeforeMoreCodes) {
    // After the clear, every code but the first adds an entry: 4090 fill the
    // table from 6 to 4095.
    std::vector<int> codes = {kClear};
    codes.insert(codes.end(), 4091, 1);
    std::vector<int> cleared = codes;
    codes.push_back(1);
    cleared.push_back(kClear);
    cleared.push_back(1);
    SBitmapCore full;
    EXPECT_FALSE(decodeGif(GifBytes(64, 64, 1, kPalette).image(0, 0, 64, 64, 2, codes).trailer().bytes, full));
    SBitmapCore clear;
    EXPECT_TRUE(decodeGif(GifBytes(64, 64, 1, kPalette).image(0, 0, 64, 64, 2, cleared).trailer().bytes, clear));
    EXPECT_EQ(indices(clear)[4091], 1);
}

TEST(GifDecoder, InterlacedRowsComeInFourPasses) {
    // Height 4: rows 0, then 2, then 1 and 3.
    SBitmapCore core;
    ASSERT_TRUE(decodeGif(GifBytes(1, 4, 1, kPalette).image(0, 0, 1, 4, 2, {kClear, 0, 1, 2, 3, kEnd}, true).bytes,
                          core));
    EXPECT_EQ(indices(core), (std::vector<int>{0, 2, 1, 3}));
    SBitmapCore one;
    ASSERT_TRUE(decodeGif(GifBytes(1, 2, 1, kPalette, 3).image(0, 0, 1, 1, 2, {kClear, 1, 2, kEnd}, true).bytes,
                          one));
    EXPECT_EQ(indices(one), (std::vector<int>{1, 3}));
}

TEST(GifDecoder, RefusesHeadersAndFilesWithoutImage) {
    Bytes truncatedTable = GifBytes(1, 1, 7, kPalette).bytes;
    truncatedTable.resize(100);
    GifDecoder truncated(truncatedTable.data(), truncatedTable.size(), nullptr);
    EXPECT_FALSE(truncated.readHeader());
    Bytes gif87 = {'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0, 0, 0, 0};
    GifDecoder wrongVersion(gif87.data(), gif87.size(), nullptr);
    EXPECT_FALSE(wrongVersion.readHeader());
    SBitmapCore core;
    EXPECT_FALSE(decodeGif(GifBytes(1, 1, 1, kPalette).trailer().bytes, core));
}

TEST(ImageDecode, GifThroughTheEntryPoint) {
    Bytes gif = GifBytes(2, 1, 1, kPalette).image(0, 0, 2, 1, 2, {kClear, 1, 2, kEnd}).trailer().bytes;
    SBitmapCore core;
    EXPECT_EQ(decodeImageBytes(gif.data(), gif.size(), {}, core), ImageDecodeError::none);
    EXPECT_EQ(core.width(), 2);
    Bytes cut(gif.begin(), gif.begin() + long(gif.size()) - 4);
    SBitmapCore partial;
    EXPECT_EQ(decodeImageBytes(cut.data(), cut.size(), {}, partial), ImageDecodeError::corruptData);
}

}  // namespace
