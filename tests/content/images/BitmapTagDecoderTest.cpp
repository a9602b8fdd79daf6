#include "content/images/BitmapTagDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/parsing/RefCountedBuffer.h"
#include "render/bitmap/MipChain.h"
#include "render/bitmap/SBitmapCore.h"
#include "tests/content/images/ImageTestBytes.h"
#include "tests/content/images/JpegTestBytes.h"

namespace {

void appendLittle(Bytes& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) {
        out.push_back(uint8_t(v >> (8 * i)));
    }
}

// A bitmap tag with a long header and character id 1 before the body.
Bytes bitmapTag(int code, const Bytes& body) {
    Bytes tag;
    appendLittle(tag, uint32_t(code << 6 | 0x3F), 2);
    appendLittle(tag, uint32_t(body.size() + 2), 4);
    appendLittle(tag, 1, 2);
    tag.insert(tag.end(), body.begin(), body.end());
    return tag;
}

// DefineBitsJPEG3 (35) or JPEG4 (90): image, then the alpha plane.
Bytes jpegWithAlphaTag(int code, const Bytes& image, const Bytes& alpha) {
    Bytes body;
    appendLittle(body, uint32_t(image.size()), 4);
    if (code == 90) {
        appendLittle(body, 0, 2);
    }
    body.insert(body.end(), image.begin(), image.end());
    body.insert(body.end(), alpha.begin(), alpha.end());
    return bitmapTag(code, body);
}

ImageDecodeError decodeTag(SBitmapCore& core, const Bytes& tag, bool headerOnly,
                           const std::vector<uint8_t>* tables = nullptr) {
    BitmapTagInput input;
    input.data = tag.data();
    input.size = tag.size();
    input.jpegTables = tables;
    return decodeBitmapTag(core, input, headerOnly);
}

Bytes smallJpeg() { return JpegTestImage().fill({200, 100, 50}).encode(); }

TEST(BitmapTagDecoder, HeaderPassTellsAlphaByTag) {
    struct Case {
        const char* name;
        Bytes tag;
        bool alpha;
    } cases[] = {
        {"JPEG3 with its alpha offset at the tag end", jpegWithAlphaTag(35, smallJpeg(), {}), true},
        {"JPEG4 in the same shape", jpegWithAlphaTag(90, smallJpeg(), {}), false},
        {"JPEG4 with alpha data", jpegWithAlphaTag(90, smallJpeg(), zlibCompress(Bytes(256, 7))), true},
        {"JPEG2", bitmapTag(21, smallJpeg()), false},
    };
    for (const Case& c : cases) {
        SBitmapCore core;
        ASSERT_EQ(decodeTag(core, c.tag, true), ImageDecodeError::none) << c.name;
        EXPECT_EQ(core.width(), 16) << c.name;
        EXPECT_EQ(core.bits(), nullptr) << c.name;
        EXPECT_EQ(core.alphaPresent(), c.alpha) << c.name;
    }
}

TEST(BitmapTagDecoder, AlphaPlanePremultipliesTheColours) {
    SBitmapCore core;
    ASSERT_EQ(decodeTag(core, jpegWithAlphaTag(35, smallJpeg(), zlibCompress(Bytes(256, 128))), false),
              ImageDecodeError::none);
    // Each colour is its decoded value times the alpha: (200, 100, 50) at
    // alpha 128 of 255 is (100, 50, 25), within the decoder's error.
    uint32_t word = coreWordAt(core, 3, 3);
    EXPECT_EQ(word >> 24, 128u);
    EXPECT_NEAR(double((word >> 16) & 0xFF), 100, 2);
    EXPECT_NEAR(double((word >> 8) & 0xFF), 50, 2);
    EXPECT_NEAR(double(word & 0xFF), 25, 2);
    EXPECT_TRUE(core.alphaPresent());
}

// A JPEG whose header claims 65,500 x 65,500 pixels over data for 16 x 16:
// no decode, full size or reduced, allocates pixels the data cannot fill.
TEST(BitmapTagDecoder, AHeaderLargerThanItsDataCanFillDecodesNothing) {
    Bytes image = smallJpeg();
    for (size_t i = 0; i + 8 < image.size(); i++) {
        if (image[i] == 0xFF && image[i + 1] == 0xC0) {
            for (const size_t at : {i + 5, i + 7}) {
                image[at] = 0xFF;
                image[at + 1] = 0xDC;
            }
            break;
        }
    }
    const Bytes tag = bitmapTag(21, image);
    SBitmapCore header;
    ASSERT_EQ(decodeTag(header, tag, true), ImageDecodeError::none);
    EXPECT_EQ(header.width(), 65500);
    SBitmapCore whole;
    EXPECT_EQ(decodeTag(whole, tag, false), ImageDecodeError::corruptData);
    EXPECT_EQ(whole.bits(), nullptr);
    BitmapTagInput input;
    input.data = tag.data();
    input.size = tag.size();
    SBitmapCore eighth;
    EXPECT_FALSE(decodeBitmapTagReduced(eighth, input, 8));
    EXPECT_EQ(eighth.bits(), nullptr);
}

TEST(BitmapTagDecoder, JpegTagsMayHoldPngData) {
    Bytes png = PngBytes().header(2, 1, 8, 6).imageData({0, 200, 100, 50, 128, 1, 2, 3, 255}).end().bytes;
    SBitmapCore core;
    ASSERT_EQ(decodeTag(core, bitmapTag(21, png), false), ImageDecodeError::none);
    EXPECT_EQ(coreWordAt(core, 0, 0), 0x80643219u);
    EXPECT_EQ(coreWordAt(core, 1, 0), 0xFF010203u);
}

TEST(BitmapTagDecoder, LosslessFormats) {
    // Format 5 of Lossless2: premultiplied ARGB, big-endian.
    Bytes argb = zlibCompress({0x80, 0x40, 0x20, 0x10, 0xFF, 1, 2, 3});
    Bytes body = {5, 2, 0, 1, 0};
    body.insert(body.end(), argb.begin(), argb.end());
    SBitmapCore core32;
    ASSERT_EQ(decodeTag(core32, bitmapTag(36, body), false), ImageDecodeError::none);
    EXPECT_EQ(coreWordAt(core32, 0, 0), 0x80402010u);
    EXPECT_EQ(coreWordAt(core32, 1, 0), 0xFF010203u);
    EXPECT_TRUE(core32.alphaPresent());

    // Format 3 of Lossless: a 3-byte palette, then rows padded to 4 bytes.
    Bytes indexed = zlibCompress({255, 0, 0, 0, 0, 255, 1, 0, 0, 0});
    Bytes body8 = {3, 2, 0, 1, 0, 1};
    body8.insert(body8.end(), indexed.begin(), indexed.end());
    SBitmapCore core8;
    ASSERT_EQ(decodeTag(core8, bitmapTag(20, body8), false), ImageDecodeError::none);
    EXPECT_EQ(core8.format(), bm8Bit);
    EXPECT_EQ(core8.bits()[0], 1);
    EXPECT_EQ(core8.palette()->entries[1], 0xFF0000FFu);

    // Format byte 7: refused, the core untouched.
    SBitmapCore bad;
    EXPECT_NE(decodeTag(bad, bitmapTag(20, {7, 2, 0, 1, 0}), false), ImageDecodeError::none);
    EXPECT_EQ(bad.width(), 0);
}

TEST(BitmapTagDecoder, DefineBitsUsesTheSharedTables) {
    JpegTestImage image;
    image.fill({10, 200, 30});
    image.tablesOnly = true;
    Bytes tables = image.encode();
    image.tablesOnly = false;
    image.withoutTables = true;
    Bytes tag = bitmapTag(6, image.encode());
    SBitmapCore without;
    EXPECT_EQ(decodeTag(without, tag, false), ImageDecodeError::none);
    EXPECT_EQ(without.bits(), nullptr);
    SBitmapCore with;
    ASSERT_EQ(decodeTag(with, tag, false, &tables), ImageDecodeError::none);
    EXPECT_NEAR(double((coreWordAt(with, 5, 5) >> 8) & 0xFF), 200, 3);
}

TEST(ImageDecodeItem, DecodesOnLockAndAgainAfterAPurge) {
    Bytes tag = bitmapTag(21, smallJpeg());
    RefCountedBuffer* buffer = RefCountedBuffer::create(tag.data(), int32_t(tag.size()), false, nullptr);
    SBitmapCore core;
    auto* item = new ImageDecodeItem(nullptr, core, buffer, 0, int32_t(tag.size()), nullptr, 13);
    RefCountedBuffer::release(buffer);  // the item keeps its own reference
    core.setRebuildItem(item);
    ASSERT_EQ(item->readHeader(), ImageDecodeError::none);
    EXPECT_EQ(core.bits(), nullptr);
    for (int round = 0; round < 2; round++) {
        core.lockBits(false);
        ASSERT_NE(core.lockedBits(), nullptr) << round;
        EXPECT_EQ(core.lockCount(), 1u);
        EXPECT_NEAR(double((coreWordAt(core, 1, 1) >> 16) & 0xFF), 200, 3);
        core.unlockBits();
        ASSERT_TRUE(item->purgeState());
        item->purge();
        EXPECT_EQ(core.bits(), nullptr);
    }
}

}  // namespace

namespace {

TEST(ImageDecodeItem, LevelsOfANeverDecodedJpegDecodeAtTheirOwnSize) {
    JpegTestImage image;
    image.width = 32;
    image.height = 16;
    image.fill({200, 100, 50});
    Bytes tag = jpegWithAlphaTag(35, image.encode(), zlibCompress(Bytes(32 * 16, 64)));
    RefCountedBuffer* buffer = RefCountedBuffer::create(tag.data(), int32_t(tag.size()), false, nullptr);
    SBitmapCore core;
    auto* item = new ImageDecodeItem(nullptr, core, buffer, 0, int32_t(tag.size()), nullptr, 13);
    RefCountedBuffer::release(buffer);
    core.setRebuildItem(item);
    ASSERT_EQ(item->readHeader(), ImageDecodeError::none);
    SBitmapCore* half = halfSizeLevel(core, nullptr);
    ASSERT_NE(half, nullptr);
    SBitmapCore* quarter = halfSizeLevel(*half, nullptr);
    ASSERT_NE(quarter, nullptr);
    quarter->lockBits(false);
    ASSERT_NE(quarter->lockedBits(), nullptr);
    EXPECT_EQ(quarter->width(), 8);
    EXPECT_EQ(quarter->height(), 4);
    uint32_t word = coreWordAt(*quarter, 2, 2);
    EXPECT_EQ(word >> 24, 64u);  // the mean of 4 x 4 alpha bytes
    EXPECT_NEAR(double((word >> 16) & 0xFF), 200 * 64 / 255.0, 2);
    quarter->unlockBits();
    // Neither the full size nor the level between was decoded.
    EXPECT_EQ(core.bits(), nullptr);
    EXPECT_EQ(half->bits(), nullptr);
}

// The body of a 16 x 8 lossless tag of varied pixels in the format (3
// palette, 4 15-bit, 5 ARGB), rows padded to 4 bytes.
Bytes losslessBody(int code, int format) {
    const int width = 16;
    const int height = 8;
    Bytes body = {uint8_t(format), width, 0, height, 0};
    Bytes data;
    if (format == 3) {
        body.push_back(3);  // four colours
        for (int i = 0; i < 4; i++) {
            data.insert(data.end(), {uint8_t(60 * i), uint8_t(255 - 50 * i), uint8_t(17 * i)});
            if (code == 36) {
                data.push_back(uint8_t(255 - 40 * i));
            }
        }
    }
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const int v = (x * 7 + y * 13) % 29;
            if (format == 3) {
                data.push_back(uint8_t(v % 4));
            } else if (format == 4) {
                const uint16_t word = uint16_t(v << 10 | (31 - v) << 5 | (v * 3 % 32));
                data.insert(data.end(), {uint8_t(word >> 8), uint8_t(word)});
            } else {
                const uint8_t alpha = code == 36 ? uint8_t(128 + v * 4) : 255;
                data.insert(data.end(), {alpha, uint8_t(std::min<int>(v * 8, alpha)), uint8_t(v), uint8_t(v * 2)});
            }
        }
    }
    const Bytes packed = zlibCompress(data);
    body.insert(body.end(), packed.begin(), packed.end());
    return body;
}

TEST(BitmapTagDecoder, ReducedLosslessLevelsEqualTheHalvedFullSizePixels) {
    const struct {
        int code;
        int format;
    } tags[] = {{20, 3}, {36, 3}, {20, 4}, {20, 5}, {36, 5}};
    for (const auto& t : tags) {
        const Bytes tag = bitmapTag(t.code, losslessBody(t.code, t.format));
        SBitmapCore full;
        ASSERT_EQ(decodeTag(full, tag, false), ImageDecodeError::none) << t.code << "/" << t.format;
        // The full-size pixels halved pass by pass, as the level chain does.
        std::vector<uint32_t> halved[4];
        halved[0].resize(16 * 8);
        for (int scale = 2, step = 1; scale <= 8; scale *= 2, step++) {
            const int width = 16 / scale;
            const int height = 8 / scale;
            halved[step].resize(size_t(width * height));
            const bool fromFull = step == 1;
            const uint8_t* source = fromFull ? full.bits() : reinterpret_cast<const uint8_t*>(halved[step - 1].data());
            downsample2x2(source, fromFull ? full.rowBytes() : 4 * width * 2, fromFull ? full.format() : bm32Bit,
                          reinterpret_cast<uint8_t*>(halved[step].data()), 4 * width,
                          MipRect{0, width - 1, 0, height - 1},
                          full.palette() != nullptr ? full.palette()->entries : nullptr);
            BitmapTagInput input;
            input.data = tag.data();
            input.size = tag.size();
            SBitmapCore level;
            ASSERT_TRUE(decodeBitmapTagReduced(level, input, scale)) << t.code << "/" << t.format << " 1/" << scale;
            ASSERT_EQ(level.width(), width);
            ASSERT_EQ(level.height(), height);
            EXPECT_EQ(level.alphaPresent(), t.code == 36);
            for (int y = 0; y < height; y++)
                for (int x = 0; x < width; x++)
                    ASSERT_EQ(coreWordAt(level, x, y), halved[step][size_t(y * width + x)])
                        << t.code << "/" << t.format << " 1/" << scale << " at " << x << "," << y;
        }
    }
    // Scale 3, a format below 3 and cut data give no level.
    const Bytes body = losslessBody(36, 5);
    const struct {
        Bytes tag;
        int scale;
    } refused[] = {
        {bitmapTag(36, body), 3},
        {bitmapTag(20, {2, 2, 0, 2, 0}), 2},
        {bitmapTag(36, Bytes(body.begin(), body.end() - 20)), 2},
    };
    SBitmapCore level;
    for (const auto& r : refused) {
        BitmapTagInput input{r.tag.data(), r.tag.size()};
        EXPECT_FALSE(decodeBitmapTagReduced(level, input, r.scale)) << r.scale;
    }
    EXPECT_EQ(level.bits(), nullptr);
}

}  // namespace

namespace {

TEST(BitmapTagDecoder, ARefusedHuffmanTableIsInvalidData) {
    Bytes jpeg = smallJpeg();
    // The first DHT's sixteen code counts, made to add up past 256.
    for (size_t i = 0; i + 21 < jpeg.size(); i++) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC4) {
            std::fill(jpeg.begin() + long(i) + 5, jpeg.begin() + long(i) + 21, uint8_t(200));
            break;
        }
    }
    SBitmapCore core;
    EXPECT_EQ(decodeTag(core, bitmapTag(21, jpeg), true), ImageDecodeError::corruptData);
    SBitmapCore junk;
    EXPECT_EQ(decodeTag(junk, bitmapTag(21, {0xFF, 0xD8, 0x00}), true), ImageDecodeError::badHeader);
}

}  // namespace

namespace {

// A JPEG4 tag too short for its deblocking field after the alpha offset:
// the offset, whatever it says, never moves the reader's end past the tag.
// Each tag is followed in memory by what a reader running past it would
// find: a deblocking field and a JPEG the offset names exactly.
TEST(BitmapTagDecoder, AJpeg4AlphaOffsetNeverReachesPastTheTag) {
    const Bytes jpeg = smallJpeg();
    struct Case {
        const char* name;
        Bytes tag;
    } cases[] = {
        {"the 8-byte tag: no byte left for the field", {0x86, 0x16, 0xDB, 0xD7, 0x00, 0xFE, 0xD7, 0x00}},
        {"one byte of the field in the tag", {0x87, 0x16, 0x01, 0x00, 0, 0, 0, 0, 0x00}},
    };
    for (Case& c : cases) {
        if (c.tag.size() == 9) {
            for (int i = 0; i < 4; i++) {
                c.tag[4 + size_t(i)] = uint8_t(jpeg.size() >> (8 * i));
            }
        }
        Bytes memory = c.tag;
        memory.resize(c.tag.size() + (c.tag.size() == 9 ? 1 : 2), 0);
        memory.insert(memory.end(), jpeg.begin(), jpeg.end());
        // The tag alone in a block of its own size as well, where a sanitizer
        // sees any read past it.
        const Bytes alone = c.tag;
        const Bytes* blocks[] = {&memory, &alone};
        for (const Bytes* bytes : blocks) {
            BitmapTagInput input;
            input.data = bytes->data();
            input.size = c.tag.size();
            SBitmapCore header;
            EXPECT_EQ(decodeBitmapTag(header, input, true), ImageDecodeError::badHeader) << c.name;
            SBitmapCore pixels;
            EXPECT_EQ(decodeBitmapTag(pixels, input, false), ImageDecodeError::badHeader) << c.name;
            EXPECT_EQ(pixels.bits(), nullptr) << c.name;
            SBitmapCore level;
            EXPECT_FALSE(decodeBitmapTagReduced(level, input, 2)) << c.name;
        }
    }
    // An offset past the tag's end is no alpha data: the image is the rest
    // of the tag (the form the wrapper of loaded images writes).
    Bytes body;
    appendLittle(body, uint32_t(jpeg.size() + 2), 4);
    appendLittle(body, 0, 2);
    body.insert(body.end(), jpeg.begin(), jpeg.end());
    SBitmapCore opaque;
    ASSERT_EQ(decodeTag(opaque, bitmapTag(90, body), false), ImageDecodeError::none);
    EXPECT_EQ(opaque.width(), 16);
    EXPECT_FALSE(opaque.alphaPresent());
}

}  // namespace
