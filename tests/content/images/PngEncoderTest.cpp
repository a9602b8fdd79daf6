#include "content/images/PngEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "content/images/PngDecoder.h"
#include "render/bitmap/SBitmapCore.h"
#include "tests/content/images/ImageTestBytes.h"

namespace {

class MemoryPngStream final : public PngOutputStream {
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

    Bytes bytes;

private:
    size_t m_at = 0;
};

// Pixels as words 0xAARRGGBB, stored in the canvas byte order B, G, R, A.
Bytes canvasBytes(const std::vector<uint32_t>& words) {
    Bytes out;
    for (uint32_t w : words) {
        out.insert(out.end(), {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)});
    }
    return out;
}

Bytes encodeWords(const std::vector<uint32_t>& words, int32_t width, bool alpha, bool fast) {
    Bytes canvas = canvasBytes(words);
    PngEncoderPixels pixels{canvas.data(), 4 * int64_t(width), width, int32_t(words.size()) / width, alpha};
    MemoryPngStream out;
    EXPECT_TRUE(PngEncoder::encode(pixels, out, fast));
    return out.bytes;
}

TEST(PngEncoder, UnpremultipliesWithIntegerDivisionLimitedTo255) {
    Bytes png = encodeWords({0x80640000, 0x01010000}, 2, true, true);
    // Fast: one unfiltered IDAT after IHDR; read the samples back through
    // zlib.
    ASSERT_EQ(png[25], 6);  // colour type in IHDR
    uint32_t idatLength = uint32_t(png[33]) << 24 | png[34] << 16 | png[35] << 8 | png[36];
    Bytes raw(1 + 8);
    uLongf rawLength = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawLength, png.data() + 41, idatLength), Z_OK);
    EXPECT_EQ(raw, (Bytes{0, 200, 0, 0, 128, 255, 0, 0, 1}));
}

// Every colour byte under every alpha, against the plain division.
TEST(PngEncoder, UnpremultipliesEveryColourUnderEveryAlpha) {
    std::vector<uint32_t> words;
    for (uint32_t alpha = 0; alpha < 256; alpha++) {
        for (uint32_t colour = 0; colour < 256; colour++)
            words.push_back(alpha << 24 | colour << 16 | (255 - colour) << 8 | colour / 2);
    }
    Bytes png = encodeWords(words, 256, true, true);
    uint32_t idatLength = uint32_t(png[33]) << 24 | png[34] << 16 | png[35] << 8 | png[36];
    Bytes raw(256 * (1 + 4 * 256));
    uLongf rawLength = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawLength, png.data() + 41, idatLength), Z_OK);
    ASSERT_EQ(rawLength, raw.size());
    for (uint32_t alpha = 0; alpha < 256; alpha++) {
        for (uint32_t colour = 0; colour < 256; colour++) {
            auto expected = [&](uint32_t c) {
                return alpha == 0 || alpha == 255 ? c : std::min<uint32_t>(c * 256 / alpha, 255);
            };
            const uint8_t* sample = raw.data() + alpha * (1 + 4 * 256) + 1 + 4 * colour;
            ASSERT_EQ(sample[0], expected(colour)) << alpha << " " << colour;
            ASSERT_EQ(sample[1], expected(255 - colour)) << alpha << " " << colour;
            ASSERT_EQ(sample[2], expected(colour / 2)) << alpha << " " << colour;
            ASSERT_EQ(sample[3], alpha);
        }
    }
}

TEST(PngEncoder, ColourTypeFollowsTheAlphaThatIsThere) {
    struct Case {
        bool alphaStorage;
        bool fast;
        uint32_t pixel;
        uint8_t colourType;
    } cases[] = {
        {false, false, 0xFF102030, 2},
        {true, false, 0xFF102030, 2},  // every alpha byte 255
        {true, true, 0xFF102030, 6},   // fast keeps the alpha storage
        {true, false, 0x80102030, 6},
        {false, true, 0x00102030, 2},  // opaque pixels: the byte means nothing
    };
    for (const Case& c : cases) {
        Bytes png = encodeWords({c.pixel}, 1, c.alphaStorage, c.fast);
        EXPECT_EQ(png[25], c.colourType) << c.alphaStorage << c.fast;
        // 1 x 1: one IDAT, then IEND.
        Bytes end(png.end() - 12, png.end());
        EXPECT_EQ(end, (Bytes{0, 0, 0, 0, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82}));
    }
}

TEST(PngEncoder, FilterChoiceTakesTheLowestScoreAndTheLowerTypeOnTies) {
    uint8_t filtered[6];
    // A row of 10s under 10 10 10 0 0 0: Sub gives 10 10 10 0 0 0 and Up
    // 0 0 0 10 10 10 (Average and Paeth 30 as well), below None's 60.
    const uint8_t row[6] = {10, 10, 10, 10, 10, 10};
    const uint8_t above[6] = {10, 10, 10, 0, 0, 0};
    int type = PngEncoder::chooseFilter(row, above, 6, 3, filtered);
    EXPECT_EQ(type, 1);
    const uint8_t flat[6] = {5, 5, 5, 5, 5, 5};
    const uint8_t zeros[6] = {};
    EXPECT_EQ(PngEncoder::chooseFilter(flat, zeros, 6, 3, filtered), 1);  // Sub: 5 5 5 0 0 0
    EXPECT_EQ(PngEncoder::chooseFilter(zeros, zeros, 6, 3, filtered), 0);
}

// The five filters and their scores the plain way, byte by byte.
int plainPngFilter(const uint8_t* row, const uint8_t* above, size_t length, int bpp, std::vector<uint8_t>& best) {
    int bestType = 0;
    uint64_t bestScore = UINT64_MAX;
    std::vector<uint8_t> trial(length);
    for (int type = 0; type <= 4; type++) {
        uint64_t score = 0;
        for (size_t i = 0; i < length; i++) {
            const int a = i >= size_t(bpp) ? row[i - size_t(bpp)] : 0;
            const int b = above[i];
            const int c = i >= size_t(bpp) ? above[i - size_t(bpp)] : 0;
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            const int predictor = type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) >> 1 : type == 4 ? paeth : 0;
            trial[i] = uint8_t(row[i] - predictor);
            score += trial[i] < 128 ? trial[i] : 256 - trial[i];
        }
        if (score < bestScore) {
            bestScore = score;
            bestType = type;
            best = trial;
        }
    }
    return bestType;
}

// Rows of noise, ramps and flat runs (each filter wins some), with and
// without alpha, down to rows shorter than one pixel's bytes.
TEST(PngEncoder, FilterChoiceMatchesThePlainFilters) {
    uint32_t noise = 99;
    auto next = [&] { return noise = noise * 1103515245 + 12345, uint8_t(noise >> 24); };
    for (const int bpp : {3, 4}) {
        for (const size_t length : {size_t(2), size_t(bpp), size_t(7 * bpp), size_t(301 * bpp)}) {
            for (int kind = 0; kind < 6; kind++) {
                std::vector<uint8_t> row(length), above(length);
                for (size_t i = 0; i < length; i++) {
                    const uint8_t grain = uint8_t(next() >> (kind + 2));
                    row[i] = kind == 0 ? next() : kind == 1 ? uint8_t(i * 3 + grain) : kind == 2 ? 40 : uint8_t(200 + grain);
                    above[i] = kind == 3 ? next() : kind == 4 ? uint8_t(row[i] + grain) : uint8_t(i + grain);
                }
                std::vector<uint8_t> expected, filtered(length);
                const int type = plainPngFilter(row.data(), above.data(), length, bpp, expected);
                EXPECT_EQ(PngEncoder::chooseFilter(row.data(), above.data(), length, bpp, filtered.data()), type)
                    << bpp << " " << length << " " << kind;
                EXPECT_EQ(filtered, expected) << bpp << " " << length << " " << kind;
            }
        }
    }
}

TEST(PngEncoder, RoundTripsThroughTheDecoder) {
    // Premultiplied pixels of every kind; the decoder premultiplies again
    // with (c x a) >> 8, which gives back c up to rounding.
    std::vector<uint32_t> words;
    for (int i = 0; i < 24 * 7; i++) {
        uint32_t alpha = i % 5 == 0 ? 255 : i % 7 == 0 ? 0 : uint32_t(i * 37 % 256);
        uint32_t red = uint32_t(i * 13 % 256) * alpha / 255;
        uint32_t green = uint32_t(i * 29 % 256) * alpha / 255;
        uint32_t blue = uint32_t(i * 3 % 256) * alpha / 255;
        words.push_back(alpha << 24 | red << 16 | green << 8 | blue);
    }
    for (bool fast : {false, true}) {
        Bytes png = encodeWords(words, 24, true, fast);
        SBitmapCore core;
        PngDecoder decoder(png.data(), png.size(), &core, 13);
        ASSERT_TRUE(decoder.readHeader());
        ASSERT_TRUE(decoder.decode());
        for (int i = 0; i < int(words.size()); i++) {
            uint32_t got = coreWordAt(core, i % 24, i / 24);
            ASSERT_EQ(got >> 24, words[size_t(i)] >> 24) << i;
            for (int shift = 0; shift < 24; shift += 8) {
                EXPECT_NEAR(double((got >> shift) & 0xFF), double((words[size_t(i)] >> shift) & 0xFF), 2) << i;
            }
        }
    }
}

}  // namespace
