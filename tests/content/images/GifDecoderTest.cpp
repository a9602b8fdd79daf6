#include "content/images/GifDecoder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <utility>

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

// LZW codes of the indices by an encoder that defers its clear for ever:
// once the table holds 4,096 entries it codes on with the table as it is.
std::vector<int> codesWithoutClear(const std::vector<uint8_t>& indices, int minimumSize) {
    const int clear = 1 << minimumSize;
    std::map<std::pair<int, int>, int> table;
    int nextFree = clear + 2;
    std::vector<int> codes = {clear};
    int current = indices[0];
    for (size_t i = 1; i < indices.size(); i++) {
        const auto found = table.find({current, indices[i]});
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        codes.push_back(current);
        if (nextFree < 4096) {
            table[{current, indices[i]}] = nextFree++;
        }
        current = indices[i];
    }
    codes.push_back(current);
    codes.push_back(clear + 1);
    return codes;
}

// The first image's indices as giflib decodes them; empty when it refuses.
std::vector<int> giflibIndices(const Bytes& gif) {
    struct Reader {
        const Bytes* bytes;
        size_t at = 0;
        static int read(GifFileType* file, GifByteType* out, int count) {
            auto* self = static_cast<Reader*>(file->UserData);
            const size_t n = std::min(size_t(count), self->bytes->size() - self->at);
            std::memcpy(out, self->bytes->data() + self->at, n);
            self->at += n;
            return int(n);
        }
    } reader{&gif};
    int error = 0;
    GifFileType* file = DGifOpen(&reader, &Reader::read, &error);
    std::vector<int> out;
    if (file && DGifSlurp(file) == GIF_OK && file->ImageCount > 0) {
        const SavedImage& image = file->SavedImages[0];
        out.assign(image.RasterBits, image.RasterBits + image.ImageDesc.Width * image.ImageDesc.Height);
    }
    DGifCloseFile(file, &error);
    return out;
}

TEST(GifDecoder, AFullTableCodesOnWithoutAClear) {
    // 72 x 72 varied indices of a 256-colour palette fill the table long
    // before the end: the rest is coded with it as it stands.
    std::vector<uint8_t> pixels(72 * 72);
    uint32_t state = 12345;
    for (uint8_t& p : pixels) {
        state = state * 1103515245u + 12345u;
        p = uint8_t(state >> 24);
    }
    std::vector<uint32_t> palette(256);
    for (int i = 0; i < 256; i++) {
        palette[size_t(i)] = uint32_t(i) * 0x010101u;
    }
    const std::vector<int> codes = codesWithoutClear(pixels, 8);
    ASSERT_GT(codes.size(), 4096u - 256u + 200u);  // the table fills well before the end
    const Bytes gif = GifBytes(72, 72, 7, palette).image(0, 0, 72, 72, 8, codes).trailer().bytes;
    const std::vector<int> expected(pixels.begin(), pixels.end());
    ASSERT_EQ(giflibIndices(gif), expected);
    SBitmapCore core;
    ASSERT_TRUE(decodeGif(gif, core));
    EXPECT_EQ(indices(core), expected);

    // With a clear after the table filled, the codes after it start over.
    std::vector<int> cleared = {kClear};
    cleared.insert(cleared.end(), 4091, 1);
    cleared.push_back(kClear);
    cleared.push_back(2);
    SBitmapCore clear;
    EXPECT_TRUE(decodeGif(GifBytes(64, 64, 1, kPalette).image(0, 0, 64, 64, 2, cleared).trailer().bytes, clear));
    EXPECT_EQ(indices(clear)[4090], 1);
    EXPECT_EQ(indices(clear)[4091], 2);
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
