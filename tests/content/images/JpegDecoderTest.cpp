#include "content/images/JpegDecoder.h"

#include <gtest/gtest.h>
#include <jerror.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "content/images/ImageDecode.h"
#include "content/images/JpegDeblocking.h"
#include "content/images/JpegIdct.h"
#include "render/bitmap/SBitmapCore.h"
#include "tests/content/images/ImageTestBytes.h"
#include "tests/content/images/JpegTestBytes.h"

namespace {

int decodeJpeg(const std::vector<uint8_t>& bytes, SBitmapCore& core, uint16_t strength = 0, int scale = 1) {
    JpegByteSource source{bytes.data(), bytes.size(), 0};
    JpegDecoder decoder;
    bool badHuffmanTable = false;
    if (!decoder.begin(&source, badHuffmanTable)) {
        return decoder.lastError();
    }
    return decoder.decode(core, strength, scale);
}

// A diagonal ramp whose blocks differ, so that a scale or a cut shows.
JpegTestImage rampImage(int width, int height) {
    JpegTestImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            image.samples.insert(image.samples.end(), {uint8_t(x * 4), uint8_t(y * 4), uint8_t(128)});
        }
    }
    return image;
}

// libjpeg-turbo alone, the reference: the image as 0xFFRRGGBB words, grey
// as three equal channels; empty when the library fails.
std::vector<uint32_t> referenceDecode(const std::vector<uint8_t>& bytes, JDIMENSION& width) {
    struct Errors {
        jpeg_error_mgr manager;
        jmp_buf exit;
        static void fail(j_common_ptr info) { std::longjmp(reinterpret_cast<Errors*>(info->err)->exit, 1); }
    } errors{};
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = Errors::fail;
    std::vector<uint32_t> words;
    if (setjmp(errors.exit) == 0) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
        info.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRA;
        jpeg_start_decompress(&info);
        width = info.output_width;
        words.resize(size_t(info.output_width) * info.output_height);
        std::vector<uint8_t> row(size_t(info.output_width) * 4);
        while (info.output_scanline < info.output_height) {
            uint32_t* out = words.data() + size_t(info.output_width) * info.output_scanline;
            JSAMPROW rows[1] = {row.data()};
            jpeg_read_scanlines(&info, rows, 1);
            for (JDIMENSION x = 0; x < info.output_width; x++) {
                uint32_t word;
                std::memcpy(&word, row.data() + 4 * x, 4);
                out[x] = grey ? 0xFF000000u + row[x] * 0x010101u : word | 0xFF000000u;
            }
        }
        jpeg_finish_decompress(&info);
    } else {
        words.clear();
    }
    jpeg_destroy_decompress(&info);
    return words;
}

// Our decode of the bytes as words, row by row; empty when it fails.
std::vector<uint32_t> ourDecode(const std::vector<uint8_t>& bytes) {
    SBitmapCore core;
    const bool decoded = decodeImageBytes(bytes.data(), bytes.size(), {}, core) == ImageDecodeError::none;
    return decoded ? coreWords(core) : std::vector<uint32_t>{};
}

// How many words of two decodes of one size differ (all of them when the
// sizes differ).
size_t differingWords(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) {
        return std::max(a.size(), b.size());
    }
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); i++) {
        differing += a[i] != b[i];
    }
    return differing;
}

// Arithmetic coding spends next to nothing on flat blocks (a flat image
// of 2048 x 2048 is some 130 bytes): such data fills its header's size.
TEST(JpegDecoder, ArithmeticCodedImagesDecodeAsTheLibraryDecodesThem) {
    struct Case {
        const char* name;
        JpegTestImage image;
    } cases[] = {
        {"flat grey 2048 x 2048", JpegTestImage{}},
        {"flat colour 2048 x 2048", JpegTestImage{}},
        {"a ramp of varied blocks", rampImage(64, 48)},
    };
    cases[0].image.width = cases[0].image.height = 2048;
    cases[0].image.space = JCS_GRAYSCALE;
    cases[0].image.fill({77});
    cases[1].image.width = cases[1].image.height = 2048;
    cases[1].image.fill({200, 100, 50});
    for (Case& c : cases) {
        c.image.arithmetic = true;
        const std::vector<uint8_t> bytes = c.image.encode();
        JDIMENSION width = 0;
        const std::vector<uint32_t> reference = referenceDecode(bytes, width);
        ASSERT_EQ(width, JDIMENSION(c.image.width)) << c.name;
        ASSERT_EQ(reference.size(), size_t(c.image.width) * size_t(c.image.height)) << c.name;
        EXPECT_EQ(differingWords(ourDecode(bytes), reference), 0u) << c.name << " (" << bytes.size() << " bytes)";
    }
    EXPECT_LT(cases[0].image.encode().size(), 200u);
}

TEST(JpegDecoder, FlatColoursDecodeWithAndWithoutDeblocking) {
    struct Case {
        const char* name;
        J_COLOR_SPACE space;
        std::vector<uint8_t> value;
        uint16_t strength;
        uint32_t expected;
    } cases[] = {
        {"grey", JCS_GRAYSCALE, {128}, 0, 0xFF808080},
        {"grey deblocked", JCS_GRAYSCALE, {128}, 256, 0xFF808080},
        {"rgb", JCS_RGB, {128, 128, 128}, 0, 0xFF808080},
        {"ycbcr deblocked: Y 128, Cb = Cr = 128", JCS_RGB, {128, 128, 128}, 256, 0xFF808080},
        {"cmyk as stored: C x K", JCS_CMYK, {255, 0, 128, 255}, 256, 0xFFFF0080},
    };
    for (const Case& c : cases) {
        JpegTestImage image;
        image.space = c.space;
        image.quality = 100;
        image.fill(c.value);
        SBitmapCore core;
        ASSERT_EQ(decodeJpeg(image.encode(), core, c.strength), 0) << c.name;
        ASSERT_EQ(core.width(), 16) << c.name;
        for (int y = 0; y < 16; y += 5) {
            for (int x = 0; x < 16; x += 5) {
                uint32_t word = coreWordAt(core, x, y);
                for (int shift = 0; shift < 32; shift += 8) {
                    EXPECT_NEAR(double((word >> shift) & 0xFF), double((c.expected >> shift) & 0xFF), 1) << c.name;
                }
            }
        }
        EXPECT_FALSE(core.alphaPresent()) << c.name;
    }
}

TEST(JpegDecoder, DataCutMidScanDecodes) {
    std::vector<uint8_t> bytes = rampImage(64, 64).encode();
    size_t scan = 0;
    while (!(bytes[scan] == 0xFF && bytes[scan + 1] == 0xDA)) {
        scan++;
    }
    bytes.resize((scan + bytes.size()) / 2);
    SBitmapCore core;
    EXPECT_EQ(decodeJpeg(bytes, core), 0);
    ASSERT_NE(core.bits(), nullptr);
    EXPECT_EQ(core.height(), 64);
}

TEST(JpegDecoder, SidesAbove65500Fail) {
    std::vector<uint8_t> bytes = JpegTestImage().fill({1, 2, 3}).encode();
    // The frame header: FF C0, length, precision, height, width.
    for (size_t i = 0; i + 9 < bytes.size(); i++) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 7] = 65501 >> 8;
            bytes[i + 8] = 65501 & 0xFF;
            break;
        }
    }
    SBitmapCore core;
    EXPECT_EQ(decodeJpeg(bytes, core), JERR_IMAGE_TOO_BIG);
    EXPECT_EQ(core.bits(), nullptr);
}

TEST(JpegDecoder, ReducedScalesUseTheLibrarysScaling) {
    std::vector<uint8_t> bytes = rampImage(64, 48).encode();
    for (int scale : {1, 2, 4, 8}) {
        SBitmapCore core;
        ASSERT_EQ(decodeJpeg(bytes, core, 0, scale), 0) << scale;
        EXPECT_EQ(core.width(), 64 / scale);
        EXPECT_EQ(core.height(), 48 / scale);
        SBitmapCore deblocked;
        ASSERT_EQ(decodeJpeg(bytes, deblocked, 256, scale), 0) << scale;
        EXPECT_EQ(deblocked.width(), 64 / scale);
    }
}

TEST(JpegDecoder, TablesFirstThenAnImageWithoutThem) {
    JpegTestImage image = rampImage(32, 32);
    std::vector<uint8_t> whole = image.encode();
    image.tablesOnly = true;
    std::vector<uint8_t> tables = image.encode();
    image.tablesOnly = false;
    image.withoutTables = true;
    std::vector<uint8_t> abbreviated = image.encode();

    SBitmapCore expected;
    ASSERT_EQ(decodeJpeg(whole, expected), 0);
    JpegDecoder decoder;
    bool badHuffmanTable = false;
    JpegByteSource tableSource{tables.data(), tables.size(), 0};
    ASSERT_TRUE(decoder.begin(&tableSource, badHuffmanTable));
    for (int round = 0; round < 2; round++) {
        JpegByteSource imageSource{abbreviated.data(), abbreviated.size(), 0};
        decoder.setSource(&imageSource);
        SBitmapCore core;
        ASSERT_EQ(decoder.decode(core, 0, 1), 0) << round;
        EXPECT_EQ(std::memcmp(core.bits(), expected.bits(), size_t(32 * 32 * 4)), 0) << round;
    }
    SBitmapCore alone;
    EXPECT_NE(decodeJpeg(abbreviated, alone), 0);
}

TEST(JpegDecoder, SourceStandsAfterTheImageAndTheAppSegmentsThatFollow) {
    std::vector<uint8_t> bytes = JpegTestImage().fill({9, 9, 9}).encode();
    size_t imageEnd = bytes.size();
    bytes.insert(bytes.end(), {0xFF, 0xE1, 0x00, 0x04, 'a', 'b', 0xFF, 0xEF, 0x00, 0x02, 'X', 'Y', 'Z', 0});
    JpegByteSource source{bytes.data(), bytes.size(), 0};
    JpegDecoder decoder;
    bool badHuffmanTable = false;
    ASSERT_TRUE(decoder.begin(&source, badHuffmanTable));
    SBitmapCore core;
    ASSERT_EQ(decoder.decode(core, 0, 1), 0);
    EXPECT_EQ(source.position, imageEnd + 10);
}

TEST(JpegDecoder, ImageCarriesItsOwnDeblocking) {
    struct Case {
        std::string app14;
        uint16_t strength;
        bool enabled;
        uint16_t combined;
    } cases[] = {
        {std::string("Zarvo\0\0\x01\x00", 9), 256, true, 256},
        {std::string("Zarvo\0\0\x02\x00", 9), 128, true, 256},
        {std::string("Zarvo\0\0\x02\x00", 9), 0, true, 512},
        {std::string("Zarvo\1\0\x02\x00", 9), 0, false, 256},
        {"", 0, false, 256},
    };
    for (const Case& c : cases) {
        JpegTestImage image;
        image.fill({50, 60, 70});
        image.app14 = c.app14;
        std::vector<uint8_t> bytes = image.encode();
        JpegByteSource source{bytes.data(), bytes.size(), 0};
        JpegDecoder decoder;
        bool badHuffmanTable = false;
        ASSERT_TRUE(decoder.begin(&source, badHuffmanTable));
        SBitmapCore core;
        ASSERT_EQ(decoder.decode(core, c.strength, 1), 0);
        EXPECT_EQ(decoder.deblockEnabled(), c.enabled) << c.strength;
        EXPECT_EQ(decoder.deblockStrength(), c.combined) << c.strength;
    }
}

// A plane of 4 x 3 blocks, image inset by 8.
struct Plane {
    static constexpr size_t kStride = 32;
    static constexpr size_t kRows = 24;
    uint8_t samples[kStride * kRows];
    uint8_t scratch[kStride * kRows] = {};
    uint8_t& at(size_t x, size_t y) { return samples[y * kStride + x]; }
};

TEST(JpegDeblocking, BelowThresholdFourOnlyFlatEdgesChange) {
    // Two flat halves: the edge at x = 16 is smoothed.
    Plane flat;
    for (size_t y = 0; y < Plane::kRows; y++) {
        for (size_t x = 0; x < Plane::kStride; x++) {
            flat.at(x, y) = x < 16 ? 100 : 108;
        }
    }
    deblockPlane(flat.samples, flat.scratch, Plane::kStride, Plane::kRows, 3);
    EXPECT_GT(flat.at(15, 4), 100);
    EXPECT_LT(flat.at(16, 4), 108);
    EXPECT_LT(flat.at(15, 4), flat.at(16, 4));

    // Texture on both sides: default mode, whose table is all zeros.
    Plane textured;
    for (size_t y = 0; y < Plane::kRows; y++) {
        for (size_t x = 0; x < Plane::kStride; x++) {
            textured.at(x, y) = uint8_t((x * 37 + y * 11) % 200);
        }
    }
    Plane before = textured;
    deblockPlane(textured.samples, textured.scratch, Plane::kStride, Plane::kRows, 3);
    // Inside the image (rows 8..15, columns 8..23), nothing moved.
    for (size_t y = 8; y < 16; y++) {
        for (size_t x = 8; x < 24; x++) {
            EXPECT_EQ(textured.at(x, y), before.at(x, y)) << x << "," << y;
        }
    }
}

TEST(JpegDeblocking, DefaultModeMovesBothSidesOfAStep) {
    Plane step;
    for (size_t y = 0; y < Plane::kRows; y++) {
        for (size_t x = 0; x < Plane::kStride; x++) {
            // Alternating texture keeps the region out of flat mode.
            step.at(x, y) = uint8_t((x < 16 ? 100 : 120) + ((x + y) % 2) * 3);
        }
    }
    Plane before = step;
    deblockPlane(step.samples, step.scratch, Plane::kStride, Plane::kRows, 200);
    EXPECT_GT(step.at(15, 10), before.at(15, 10));
    EXPECT_LT(step.at(16, 10), before.at(16, 10));
    EXPECT_EQ(step.at(13, 10), before.at(13, 10));
}

TEST(ImageDecode, JpegThroughTheEntryPoint) {
    std::vector<uint8_t> bytes = rampImage(40, 24).encode();
    ImageInfo info;
    ASSERT_EQ(readImageBytesInfo(bytes.data(), bytes.size(), {}, info), ImageDecodeError::none);
    EXPECT_EQ(info.kind, ImageKind::jpeg);
    EXPECT_EQ(info.width, 40);
    EXPECT_EQ(info.height, 24);
    SBitmapCore core;
    EXPECT_EQ(decodeImageBytes(bytes.data(), bytes.size(), {}, core), ImageDecodeError::none);
    std::vector<uint8_t> junk = {0xFF, 0xD8, 0xFF, 0x00};
    EXPECT_EQ(decodeImageBytes(junk.data(), junk.size(), {}, core), ImageDecodeError::badHeader);
}

// A header read that stops for want of data still gives the size, once the
// frame header is in.
TEST(ImageDecode, JpegSizeFromAHeaderCutShort) {
    const std::vector<uint8_t> bytes = rampImage(40, 24).encode();
    auto markerAt = [&](uint8_t code) {
        for (size_t i = 0; i + 1 < bytes.size(); i++)
            if (bytes[i] == 0xFF && bytes[i + 1] == code)
                return i;
        return bytes.size();
    };
    const size_t frame = markerAt(0xC0), scan = markerAt(0xDA);
    ASSERT_LT(frame, scan);
    ASSERT_LT(scan, bytes.size());
    const struct {
        const char* what;
        size_t length;
        ImageDecodeError error;
    } cases[] = {
        {"cut before the scan header", scan, ImageDecodeError::none},
        {"cut inside the frame header", frame + 6, ImageDecodeError::badHeader},
    };
    for (const auto& c : cases) {
        ImageInfo info;
        EXPECT_EQ(readImageBytesInfo(bytes.data(), c.length, {}, info), c.error) << c.what;
        if (c.error == ImageDecodeError::none) {
            EXPECT_EQ(info.width, 40) << c.what;
            EXPECT_EQ(info.height, 24) << c.what;
        }
    }
}

}  // namespace

#include "content/images/JpegKernels.h"

namespace {

// Planes of one row each, converted by the kernel into BGRA words.
std::vector<uint32_t> convertRow(const std::vector<uint8_t>& y, const std::vector<uint8_t>& cb,
                                 const std::vector<uint8_t>& cr) {
    jpeg_decompress_struct info{};
    info.output_width = JDIMENSION(y.size());
    JSAMPROW rows[3] = {const_cast<JSAMPROW>(y.data()), const_cast<JSAMPROW>(cb.data()),
                        const_cast<JSAMPROW>(cr.data())};
    JSAMPARRAY planes[3] = {&rows[0], &rows[1], &rows[2]};
    std::vector<uint32_t> words(y.size());
    JSAMPROW out = reinterpret_cast<JSAMPROW>(words.data());
    yccToPixels(&info, planes, 0, &out, 1);
    return words;
}

using IdctForm = void (*)(const int16_t*, const int16_t*, uint8_t* const*, size_t);

// One transform size and its three forms.
struct IdctForms {
    int size;
    IdctForm vector;
    IdctForm scalar;
    IdctForm avx2;
};
const IdctForms kIdctForms[] = {{8, idctIslowVector, idctIslowScalar, idctIslowAvx2},
                                {16, idct16x16Vector, idct16x16Scalar, idct16x16Avx2}};

// `form` of one block into a size x size grid (plus two guard columns
// before it).
std::vector<uint8_t> runIdct(IdctForm form, int size, const int16_t* coefficients, const int16_t* multipliers) {
    const int stride = size + 2;
    std::vector<uint8_t> samples(size_t(stride * size), 0);
    std::vector<uint8_t*> rows;
    for (int r = 0; r < size; r++)
        rows.push_back(samples.data() + r * stride);
    form(coefficients, multipliers, rows.data(), 2);
    return samples;
}

TEST(JpegKernels, TheVectorAvx2AndScalarIdctsGiveTheSameBytes) {
    for (const IdctForms& forms : kIdctForms) {
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        for (int block = 0; block < 400; block++) {
            int16_t coefficients[64];
            int16_t multipliers[64];
            // Plausible blocks, then (from 300 on) wild ones that overflow
            // the lanes: every form must still agree byte for byte.
            const bool wild = block >= 300;
            for (int i = 0; i < 64; i++) {
                coefficients[i] = int16_t(wild ? int32_t(next() & 0xFFFF) - 32768 : int32_t(next() % 201) - 100);
                multipliers[i] = int16_t(wild ? next() & 0x7FFF : 1 + next() % 40);
            }
            const std::vector<uint8_t> scalar = runIdct(forms.scalar, forms.size, coefficients, multipliers);
            ASSERT_EQ(runIdct(forms.vector, forms.size, coefficients, multipliers), scalar)
                << forms.size << " block " << block;
            if (idctAvx2Available()) {
                ASSERT_EQ(runIdct(forms.avx2, forms.size, coefficients, multipliers), scalar)
                    << forms.size << " block " << block;
            }
        }
        // Only a DC coefficient of 8 at multiplier 1: one level everywhere
        // (129) in both sizes, and the columns before the block stay.
        int16_t dc[64] = {8};
        int16_t ones[64];
        std::fill(std::begin(ones), std::end(ones), int16_t(1));
        const std::vector<uint8_t> flat = runIdct(forms.vector, forms.size, dc, ones);
        for (int r = 0; r < forms.size; r++) {
            for (int c = 0; c < forms.size + 2; c++)
                EXPECT_EQ(flat[size_t(r * (forms.size + 2) + c)], c < 2 ? 0 : 129)
                    << forms.size << ": " << r << "," << c;
        }
    }
}

// The textbook inverse DCT in doubles: `size` samples a side from 8 x 8
// coefficients (the doubling transform spreads each cosine over twice the
// samples at the same amplitude), centred on 128, not yet rounded.
double referenceSample(const int16_t* coefficients, const int16_t* multipliers, int size, int row,
                       int column) {
    double sum = 0;
    for (int v = 0; v < 8; v++) {
        for (int u = 0; u < 8; u++) {
            const double cu = u == 0 ? std::sqrt(0.5) : 1.0;
            const double cv = v == 0 ? std::sqrt(0.5) : 1.0;
            const double coefficient = double(coefficients[v * 8 + u]) * multipliers[v * 8 + u];
            sum += cu * cv * coefficient * std::cos((2 * column + 1) * u * M_PI / (2 * size)) *
                   std::cos((2 * row + 1) * v * M_PI / (2 * size));
        }
    }
    return 128 + sum / 4;
}

// Against the exact transform: the 13-bit constants and the rounding of
// each pass keep every sample within one level of the exact value, and the
// errors have no side: their mean over many blocks is near 0 (a rounding
// that leans adds half a level).
TEST(JpegKernels, BothIdctsStayWithinOneLevelOfTheExactTransformAndLeanNeitherWay) {
    for (const IdctForms& forms : kIdctForms) {
        uint32_t seed = 777;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        double worst = 0;
        double sum = 0;
        int count = 0;
        for (int block = 0; block < 200; block++) {
            int16_t coefficients[64];
            int16_t multipliers[64];
            for (int i = 0; i < 64; i++) {
                coefficients[i] = int16_t(int32_t(next() % 61) - 30);
                multipliers[i] = int16_t(1 + next() % 16);
            }
            const std::vector<uint8_t> samples = runIdct(forms.scalar, forms.size, coefficients, multipliers);
            for (int r = 0; r < forms.size; r++) {
                for (int c = 0; c < forms.size; c++) {
                    const double exact =
                        std::clamp(referenceSample(coefficients, multipliers, forms.size, r, c), 0.0, 255.0);
                    const double got = samples[size_t(r * (forms.size + 2) + c + 2)];
                    worst = std::max(worst, std::fabs(got - exact));
                    if (exact > 0 && exact < 255) {
                        sum += got - exact;
                        count++;
                    }
                    ASSERT_LE(std::fabs(got - exact), 1.0)
                        << forms.size << " block " << block << ": " << r << "," << c;
                }
            }
        }
        EXPECT_GT(worst, 0.4) << forms.size << ": the blocks reach levels between whole ones";
        EXPECT_LT(std::fabs(sum / count), 0.05) << forms.size << ": mean error";
    }
}

// Grey samples of a JPEG decoded by the library at `scale`/8, with or
// without our kernels in its slots.
std::vector<uint8_t> libraryGreyDecode(const std::vector<uint8_t>& bytes, unsigned scale, bool kernels,
                                       JDIMENSION& width) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    EXPECT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    info.scale_num = scale;
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    if (kernels)
        installJpegKernels(&info);
    width = info.output_width;
    std::vector<uint8_t> samples(size_t(info.output_width) * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = samples.data() + size_t(info.output_width) * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return samples;
}

// Doubled by the library (its 16x16 transform), our slot gives the bytes of
// the library's own routine.
TEST(JpegKernels, TheDoublingIdctGivesTheLibrarysBytes) {
    JpegTestImage image = rampImage(40, 24);
    image.space = JCS_GRAYSCALE;
    image.samples.clear();
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 40; x++)
            image.samples.push_back(uint8_t((x * 37 + y * 11) % 256));
    const std::vector<uint8_t> bytes = image.encode();
    JDIMENSION width = 0;
    const std::vector<uint8_t> theirs = libraryGreyDecode(bytes, 16, false, width);
    const std::vector<uint8_t> ours = libraryGreyDecode(bytes, 16, true, width);
    ASSERT_EQ(width, 80u);
    EXPECT_EQ(ours, theirs);
}

// A noisy image whose blocks reach every level: the kernels' IDCT and
// colour conversion give libjpeg-turbo's own bytes, grey and colour, with
// chroma at full size and subsampled.
TEST(JpegKernels, DecodesGiveLibjpegTurbosBytes) {
    struct Case {
        const char* name;
        J_COLOR_SPACE space;
        bool subsample;
        int quality;
    } cases[] = {
        {"grey", JCS_GRAYSCALE, false, 90},
        {"colour 4:4:4", JCS_RGB, false, 90},
        {"colour 4:2:0", JCS_RGB, true, 75},
        {"colour 4:2:0 at quality 100", JCS_RGB, true, 100},
    };
    for (const Case& c : cases) {
        JpegTestImage image;
        image.width = 67;
        image.height = 45;
        image.space = c.space;
        image.subsample = c.subsample;
        image.quality = c.quality;
        uint32_t seed = 99;
        for (int i = 0; i < image.width * image.height * image.components(); i++) {
            seed = seed * 1664525u + 1013904223u;
            // Smooth gradients under noise: both large and small coefficients.
            const int x = (i / image.components()) % image.width;
            image.samples.push_back(uint8_t(std::clamp(int(x * 3 + (seed >> 26)) - 20, 0, 255)));
        }
        const std::vector<uint8_t> bytes = image.encode();
        JDIMENSION width = 0;
        const std::vector<uint32_t> reference = referenceDecode(bytes, width);
        ASSERT_EQ(reference.size(), size_t(67 * 45)) << c.name;
        EXPECT_EQ(differingWords(ourDecode(bytes), reference), 0u) << c.name;
    }
}

// The library's table arithmetic of one pixel, as its colour converter
// builds it (16-bit fractions of the factors, rounded).
uint32_t libraryTablePixel(int y, int cb, int cr) {
    cb -= 128;
    cr -= 128;
    const int red = y + ((91881 * cr + 32768) >> 16);
    const int green = y + ((-22554 * cb + 32768 - 46802 * cr) >> 16);
    const int blue = y + ((116130 * cb + 32768) >> 16);
    return 0xFF000000u | uint32_t(std::clamp(red, 0, 255)) << 16 | uint32_t(std::clamp(green, 0, 255)) << 8 |
           uint32_t(std::clamp(blue, 0, 255));
}

TEST(JpegKernels, ColourConversionGivesTheLibrarysTableArithmetic) {
    EXPECT_EQ(convertRow(std::vector<uint8_t>(8, 128), std::vector<uint8_t>(8, 128), std::vector<uint8_t>(8, 128)),
              std::vector<uint32_t>(8, 0xFF808080u));
    // Every pair of differences at several luma levels, in rows of 259: the
    // sixteen- and eight-pixel steps and the scalar tail all take part.
    std::vector<uint8_t> y(259), cb(259), cr(259);
    for (int luma : {0, 1, 77, 128, 200, 254, 255}) {
        for (int start = 0; start < 65536; start += 259) {
            std::vector<uint32_t> expected;
            for (int i = 0; i < 259; i++) {
                const int pair = (start + i) % 65536;
                y[size_t(i)] = uint8_t(luma);
                cb[size_t(i)] = uint8_t(pair >> 8);
                cr[size_t(i)] = uint8_t(pair);
                expected.push_back(libraryTablePixel(luma, pair >> 8, pair & 0xFF));
            }
            ASSERT_EQ(convertRow(y, cb, cr), expected) << "luma " << luma << " from pair " << start;
        }
    }
}

}  // namespace
