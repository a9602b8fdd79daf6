#include "content/images/BitmapEncode.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "content/images/ImageDecode.h"
#include "content/images/JpegEncoder.h"
#include "content/images/PngEncoder.h"
#include "render/bitmap/SBitmapCore.h"
#include "tests/content/images/ImageTestBytes.h"

namespace {

// Bytes in memory that can refuse an append and remember each one's
// length.
class EncodeTestOutput final : public PngOutputStream, public EncodedByteSink {
public:
    bool begin() override { return true; }
    bool write(const uint8_t* data, size_t length) override {
        if (m_at + length > bytes.size()) {
            bytes.resize(m_at + length);
        }
        std::copy(data, data + length, bytes.begin() + long(m_at));
        m_at += length;
        return true;
    }
    int64_t position() const override { return int64_t(m_at); }
    void seek(int64_t offset) override { m_at = size_t(offset); }
    bool finish() override { return true; }
    bool append(const uint8_t* data, size_t length) override {
        appends.push_back(length);
        if (refuseAfter >= 0 && int64_t(appends.size()) > refuseAfter) {
            return false;
        }
        m_at = bytes.size();
        return write(data, length);
    }

    Bytes bytes;
    std::vector<size_t> appends;
    int64_t refuseAfter = -1;

private:
    size_t m_at = 0;
};

// A bitmap of distinct smooth colours (premultiplied when transparent),
// its rows stored bottom-up on request.
struct EncodeTestBitmap {
    std::vector<uint32_t> words;
    BitmapPixels view;

    EncodeTestBitmap(int32_t width, int32_t height, bool transparent, bool bottomUp = false)
        : words(size_t(width) * size_t(height)) {
        view = {words.data() + (bottomUp ? size_t(width) * size_t(height - 1) : 0),
                bottomUp ? -int64_t(width) : int64_t(width), width, height, transparent};
        for (int32_t y = 0; y < height; y++) {
            for (int32_t x = 0; x < width; x++) {
                const uint32_t red = uint32_t(x * 255 / std::max(1, width - 1));
                const uint32_t green = uint32_t(y * 255 / std::max(1, height - 1));
                const uint32_t alpha = transparent ? (x + y) % 2 == 0 ? 0xFFu : 0u : 0xFFu;
                view.at(x, y) = alpha == 0 ? 0 : alpha << 24 | red << 16 | green << 8 | 0x40;
            }
        }
    }
};

// Decodes through the loader's decoders.
void decodeEncodedFile(const Bytes& file, SBitmapCore& core) {
    ASSERT_EQ(decodeImageBytes(file.data(), file.size(), ImageDecodeOptions{}, core), ImageDecodeError::none);
}

TEST(BitmapEncode, AreaIsTheRectangleCutToTheBitmap) {
    struct Case {
        SRECT rect;
        bool encodable;
        SRECT area;
    } cases[] = {
        {{2, 5, 1, 3}, true, {2, 5, 1, 3}}, {{-4, 50, -1, 2}, true, {0, 10, 0, 2}},
        {{10, 20, 0, 4}, false, {}},  // entirely outside: touching only
        {{-9, -2, 0, 4}, false, {}},        {{3, 3, 0, 4}, false, {}},
    };
    for (const Case& c : cases) {
        const SRECT area = encodeArea(c.rect, 10, 4);
        ASSERT_EQ(isEncodableArea(area), c.encodable) << c.rect.xmin << ".." << c.rect.xmax;
        if (c.encodable) {
            EXPECT_TRUE(area.xmin == c.area.xmin && area.xmax == c.area.xmax && area.ymin == c.area.ymin &&
                        area.ymax == c.area.ymax);
        }
    }
}

TEST(BitmapEncode, OpaquePngDecodesToTheSamePixels) {
    for (bool bottomUp : {false, true}) {
        for (bool fast : {false, true}) {
            EncodeTestBitmap bitmap(13, 7, false, bottomUp);
            const SRECT area{2, 11, 1, 7};
            EncodedBytes out;
            ASSERT_TRUE(encodeBitmapAsPng(bitmap.view, area, fast, out));
            SBitmapCore core;
            decodeEncodedFile(out.bytes(), core);
            ASSERT_EQ(core.width(), 9);
            ASSERT_EQ(core.height(), 6);
            for (int32_t y = 0; y < 6; y++) {
                for (int32_t x = 0; x < 9; x++) {
                    ASSERT_EQ(coreWordAt(core, x, y), bitmap.view.at(2 + x, 1 + y))
                        << x << "," << y << " bottomUp " << bottomUp << " fast " << fast;
                }
            }
        }
    }
}

// The largest channel difference between two words.
int largestChannelDifference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
    return most;
}

TEST(BitmapEncode, JpegQualityAndBlocks) {
    EncodeTestBitmap bitmap(64, 48, false);
    struct Case {
        int32_t quality;
        int tolerance;
    } cases[] = {{100, 6}, {80, 12}, {0, 255}};
    for (const Case& c : cases) {
        EncodeTestOutput out;
        ASSERT_TRUE(encodeBitmapAsJpeg(bitmap.view, {0, 64, 0, 48}, c.quality, out)) << c.quality;
        // Full blocks, then what is left.
        for (size_t i = 0; i + 1 < out.appends.size(); i++) {
            EXPECT_EQ(out.appends[i], JpegEncoder::kBlockBytes);
        }
        SBitmapCore core;
        decodeEncodedFile(out.bytes, core);
        ASSERT_EQ(core.width(), 64);
        int worst = 0;
        for (int32_t y = 0; y < 48; y++) {
            for (int32_t x = 0; x < 64; x++) {
                worst =
                    std::max(worst, largestChannelDifference(coreWordAt(core, x, y), bitmap.view.at(x, y)));
            }
        }
        EXPECT_LE(worst, c.tolerance) << "quality " << c.quality;
    }
    // Quality 100 is larger than quality 0.
    EncodeTestOutput best, worst;
    encodeBitmapAsJpeg(bitmap.view, {0, 64, 0, 48}, 100, best);
    encodeBitmapAsJpeg(bitmap.view, {0, 64, 0, 48}, 0, worst);
    EXPECT_GT(best.bytes.size(), worst.bytes.size());
}

TEST(BitmapEncode, JpegFailsPastTheLibrarySideOrWhenTheSinkRefuses) {
    // 70,000 × 1 is a valid bitmap for recent content, but not a JPEG.
    EncodeTestBitmap wide(70000, 1, false);
    EncodeTestOutput out;
    EXPECT_FALSE(encodeBitmapAsJpeg(wide.view, {0, 10, 0, 1}, 80, out));
    EXPECT_TRUE(out.bytes.empty());

    EncodeTestBitmap bitmap(256, 256, false);
    EncodeTestOutput refusing;
    refusing.refuseAfter = 1;
    EXPECT_FALSE(encodeBitmapAsJpeg(bitmap.view, {0, 256, 0, 256}, 100, refusing));
    EXPECT_EQ(refusing.bytes.size(), JpegEncoder::kBlockBytes) << "what was written stays";
}

TEST(BitmapEncode, JpegXrSettings) {
    struct Name {
        const char* name;
        int32_t format;
    } names[] = {{"4:4:4", 3}, {"auto", 3}, {"4:2:2", 2}, {"4:2:0", 1}, {"4:4:0", 0}, {"", 0}, {"AUTO", 0}};
    for (const Name& n : names) {
        EXPECT_EQ(JxrEncoder::internalColorFormatNamed(n.name), n.format) << n.name;
    }
    const uint32_t parameters[][2] = {{0, 1}, {1, 2}, {15, 30}, {16, 34}, {48, 66}, {49, 69}, {100, 120}};
    for (const auto& p : parameters) {
        EXPECT_EQ(JxrEncoder::quantizationParameter(p[0]), p[1]) << p[0];
    }
}

TEST(BitmapEncode, JpegXrDecodesThroughTheLoader) {
    struct Case {
        int32_t colorFormat;
        uint32_t quantization;
        int tolerance;
    } cases[] = {
        {3, 0, 0},  // lossless
        {3, 20, 16},
        {2, 10, 24},
        // The odd last row shares its chroma with the zeros below the image.
        {1, 10, 56},
    };
    for (const Case& c : cases) {
        // Not a whole number of macroblocks either way.
        EncodeTestBitmap bitmap(37, 21, false);
        EncodeTestOutput out;
        ASSERT_TRUE(
            encodeBitmapAsJpegXr(bitmap.view, {0, 37, 0, 21}, {c.quantization, c.colorFormat, 0}, out));
        SBitmapCore core;
        decodeEncodedFile(out.bytes, core);
        ASSERT_EQ(core.width(), 37);
        ASSERT_EQ(core.height(), 21);
        EXPECT_FALSE(core.alphaPresent());
        int worst = 0;
        for (int32_t y = 0; y < 21; y++) {
            for (int32_t x = 0; x < 37; x++) {
                worst =
                    std::max(worst, largestChannelDifference(coreWordAt(core, x, y), bitmap.view.at(x, y)));
            }
        }
        EXPECT_LE(worst, c.tolerance) << c.colorFormat << " q " << c.quantization;
    }
    // A transparent bitmap carries its alpha as a plane of its own.
    EncodeTestBitmap transparent(20, 18, true);
    EncodeTestOutput out;
    ASSERT_TRUE(encodeBitmapAsJpegXr(transparent.view, {0, 20, 0, 18}, {0, 3, 9}, out));
    SBitmapCore core;
    decodeEncodedFile(out.bytes, core);
    ASSERT_TRUE(core.alphaPresent());
    for (int32_t y = 0; y < 18; y++) {
        for (int32_t x = 0; x < 20; x++) {
            ASSERT_EQ(coreWordAt(core, x, y) >> 24, transparent.view.at(x, y) >> 24) << x << "," << y;
        }
    }
    // Premultiplied colours come back as they went (lossless), not
    // multiplied by their alpha a second time.
    std::vector<uint32_t> translucent(6 * 4);
    for (size_t i = 0; i < translucent.size(); i++) {
        const uint32_t a = 0x30 + uint32_t(i) * 8;
        translucent[i] = a << 24 | (a / 2) << 16 | (a / 3) << 8 | a;
    }
    const BitmapPixels view{translucent.data(), 6, 6, 4, true};
    EncodeTestOutput lossless;
    ASSERT_TRUE(encodeBitmapAsJpegXr(view, {0, 6, 0, 4}, {0, 3, 0}, lossless));
    SBitmapCore back;
    decodeEncodedFile(lossless.bytes, back);
    for (int32_t y = 0; y < 4; y++) {
        for (int32_t x = 0; x < 6; x++) {
            ASSERT_EQ(coreWordAt(back, x, y), view.at(x, y)) << x << "," << y;
        }
    }
}

}  // namespace
