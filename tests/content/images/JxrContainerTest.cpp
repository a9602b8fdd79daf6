// The JPEG XR container: directories made here byte by byte, read back and
// refused where they break the layout; the writer's layout and its stream.
#include "content/images/JxrContainer.h"

#include <gtest/gtest.h>

#include "content/images/ImageDecode.h"
#include "render/bitmap/SBitmapCore.h"
#include "tests/content/images/JxrTestImages.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A container of directories, each a list of entries laid out in order
// after the header; out-of-line values are appended by the caller.
struct JxrBytes {
    struct Entry {
        uint16_t tag;
        uint16_t type;
        uint32_t count;
        uint32_t value;
    };
    std::vector<uint8_t> bytes{0x49, 0x49, 0xBC, 0x01, 8, 0, 0, 0};

    void u16(uint16_t v) { bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)}); }
    void u32(uint32_t v) { bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }
    // One directory at the end of the bytes; `next` is its next-directory
    // offset (0 ends the chain).
    JxrBytes& directory(const std::vector<Entry>& entries, uint32_t next = 0) {
        u16(uint16_t(entries.size()));
        for (const Entry& e : entries) {
            u16(e.tag);
            u16(e.type);
            u32(e.count);
            u32(e.value);
        }
        u32(next);
        return *this;
    }
    // Directories at offset 8, each pointing at the next.
    static JxrBytes chain(int count) {
        JxrBytes out;
        const uint32_t size = 2 + 12 + 4;
        for (int i = 0; i < count; i++)
            out.directory({{0xBC80, 4, 1, 5}}, i + 1 < count ? uint32_t(8 + size * (i + 1)) : 0);
        return out;
    }
};

// A first directory of an image: pixel format GUID (at `guidAt`), size 3 x
// 2, the coded image at 200 for 40 bytes, plus `more` entries (in tag
// order after those).
JxrBytes imageDirectory(std::vector<JxrBytes::Entry> more, int formatIndex = JxrContainer::kFormat32bppBgra) {
    std::vector<JxrBytes::Entry> entries = {
        {0xBC01, 1, 16, 0}, {0xBC80, 4, 1, 3}, {0xBC81, 3, 1, 2}, {0xBCC0, 4, 1, 200}, {0xBCC1, 4, 1, 40}};
    entries.insert(entries.end(), more.begin(), more.end());
    JxrBytes out;
    const uint32_t guidAt = uint32_t(8 + 2 + 12 * entries.size() + 4);
    entries[0].value = guidAt;
    out.directory(entries);
    const uint8_t* guid = JxrContainer::pixelFormatGuid(formatIndex);
    uint8_t unknown[16] = {1, 2, 3};
    out.bytes.insert(out.bytes.end(), guid != nullptr ? guid : unknown, (guid != nullptr ? guid : unknown) + 16);
    out.bytes.resize(240, 0);
    return out;
}

int32_t readError(const JxrBytes& in) {
    auto container = JxrContainer::create();
    return container->read(in.bytes.data(), int32_t(in.bytes.size()));
}

TEST(JxrContainer, ReadsAnImagesDirectory) {
    auto container = JxrContainer::create();
    JxrBytes in = imageDirectory({{0xBCC2, 4, 1, 220}, {0xBCC3, 4, 1, 10}, {0xBCC4, 1, 1, 2}});
    ASSERT_EQ(container->read(in.bytes.data(), int32_t(in.bytes.size())), 0);
    EXPECT_EQ(container->imageCount(), 1);
    EXPECT_EQ(container->pixelFormatIndex(0), JxrContainer::kFormat32bppBgra);
    EXPECT_EQ(container->imageWidth(0), 3u);
    EXPECT_EQ(container->imageHeight(0), 2u);
    EXPECT_EQ(container->imageOffset(0), 200u);
    EXPECT_EQ(container->imageByteCount(0), 40u);
    EXPECT_EQ(container->alphaOffset(0), 220u);
    EXPECT_EQ(container->alphaByteCount(0), 10u);
    EXPECT_EQ(container->imageBandPresence(0), 2);
    EXPECT_EQ(container->alphaBandPresence(0), 255) << "absent";
    EXPECT_EQ(container->lastError(), 0);
    // A missing image sets the sticky error; everything answers failure.
    EXPECT_EQ(container->imageWidth(1), 0u);
    EXPECT_EQ(container->lastError(), JxrContainer::kBadIndex);
    EXPECT_EQ(container->imageWidth(0), 0u);
    EXPECT_EQ(container->pixelFormatIndex(0), JxrContainer::kNoPixelFormat);
}

TEST(JxrContainer, RefusesBrokenLayouts) {
    JxrBytes otherVersion;
    otherVersion.bytes[3] = 0x02;
    JxrBytes repeated;
    repeated.directory({{0xBC80, 4, 1, 3}, {0xBC80, 4, 1, 3}});
    JxrBytes alphaCountAlone = imageDirectory({{0xBCC3, 4, 1, 10}});
    JxrBytes bandWithoutAlpha = imageDirectory({{0xBCC5, 1, 1, 0}});
    JxrBytes undefinedType;
    undefinedType.directory({{0xBC80, 7, 1, 3}});
    JxrBytes oddArray;
    oddArray.directory({{0xBC80, 3, 4, 31}});
    oddArray.bytes.resize(64, 0);
    JxrBytes arrayPastTheData;
    arrayPastTheData.directory({{0xBC80, 4, 1000, 20}});
    JxrBytes hugeArray;
    hugeArray.directory({{0xBC80, 4, 0x40000000, 20}});
    JxrBytes doubleZeroText;
    doubleZeroText.directory({{0x010E, 2, 6, 28}});
    doubleZeroText.bytes.insert(doubleZeroText.bytes.end(), {0, 0, 'a', 0, 0, 'b', 'c', 0});
    JxrBytes truncated;
    truncated.u16(3);
    JxrBytes shortHeader;
    shortHeader.bytes.resize(6);
    JxrBytes oddDirectory;
    oddDirectory.bytes[4] = 9;
    oddDirectory.bytes.resize(40, 0);
    const struct {
        const char* what;
        const JxrBytes& in;
        int32_t error;
    } cases[] = {
        {"version byte 02", otherVersion, JxrContainer::kNotJpegXr},
        {"a repeated tag", repeated, JxrContainer::kMalformed},
        {"alpha byte count without offset", alphaCountAlone, JxrContainer::kMalformed},
        {"alpha band presence alone", bandWithoutAlpha, JxrContainer::kMalformed},
        {"type 7 on an ordinary tag", undefinedType, JxrContainer::kMalformed},
        {"an array at an odd offset", oddArray, JxrContainer::kMalformed},
        {"an array past the data", arrayPastTheData, JxrContainer::kReadFailure},
        {"an array of 2^30 values", hugeArray, JxrContainer::kOutOfMemory},
        {"ASCII with two zeros inside", doubleZeroText, JxrContainer::kMalformed},
        {"entries cut short", truncated, JxrContainer::kReadFailure},
        {"no directory offset", shortHeader, JxrContainer::kReadFailure},
        {"a directory at an odd offset", oddDirectory, JxrContainer::kMalformed},
        {"64 directories", JxrBytes::chain(64), JxrContainer::kMalformed},
        {"63 directories", JxrBytes::chain(63), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readError(c.in), c.error) << c.what;
}

TEST(JxrContainer, AccessorsRefuseValuesOfTheWrongShape) {
    const struct {
        const char* what;
        JxrBytes in;
        int format;
        int32_t error;
    } cases[] = {
        {"a format GUID not in the list", imageDirectory({}, -1), JxrContainer::kNoPixelFormat, JxrContainer::kMalformed},
        {"a band presence of type short", imageDirectory({{0xBCC4, 3, 1, 1}}), JxrContainer::kFormat32bppBgra,
         JxrContainer::kMalformed},
    };
    for (const auto& c : cases) {
        auto container = JxrContainer::create();
        ASSERT_EQ(container->read(c.in.bytes.data(), int32_t(c.in.bytes.size())), 0) << c.what;
        EXPECT_EQ(container->pixelFormatIndex(0), c.format) << c.what;
        container->imageBandPresence(0);
        EXPECT_EQ(container->lastError(), c.error) << c.what;
    }
}

TEST(JxrContainer, WritesOneImageAroundTheCodedBytes) {
    for (const bool alpha : {false, true}) {
        auto container = JxrContainer::create();
        container->beginWrite();
        ASSERT_EQ(container->setSingleImage(), 0);
        EXPECT_EQ(container->setSingleImage(), JxrContainer::kMalformed);
        auto writer = JxrContainer::create();
        writer->beginWrite();
        writer->setSingleImage();
        writer->setPixelFormat(JxrContainer::kFormat24bppBgr);
        EXPECT_EQ(writer->pixelFormatOfWriter(), JxrContainer::kFormat24bppBgr);
        writer->setSize(7, 5);
        writer->setAlphaPlane(alpha);
        ASSERT_EQ(writer->writeDirectory(), 0);
        EXPECT_EQ(writer->codedImageOffset(), alpha ? 114 : 90);
        // An odd-length coded image: the end is padded to an even offset.
        const uint8_t coded[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        writer->output().write(coded, 11);
        ASSERT_EQ(writer->finishImage(), 0);
        const int32_t end = writer->codedImageOffset() + 12;
        EXPECT_EQ(writer->alphaStart(), end);
        EXPECT_EQ(writer->output().position(), end);
        EXPECT_EQ(writer->output().length(), end + 1) << "a seek to the end makes room for one byte";

        auto reader = JxrContainer::create();
        ASSERT_EQ(reader->read(writer->output().data(), writer->output().length()), 0) << alpha;
        EXPECT_EQ(reader->pixelFormatIndex(0), JxrContainer::kFormat24bppBgr);
        EXPECT_EQ(reader->imageWidth(0), 7u);
        EXPECT_EQ(reader->imageHeight(0), 5u);
        EXPECT_EQ(reader->imageOffset(0), uint32_t(writer->codedImageOffset()));
        EXPECT_EQ(reader->imageByteCount(0), 12u);
        EXPECT_EQ(reader->alphaOffset(0), alpha ? uint32_t(end) : 0u);
        EXPECT_EQ(std::memcmp(writer->output().data() + writer->codedImageOffset(), coded, 11), 0);
    }
}

TEST(JxrMemoryStream, SeeksStopOrGrowAtTheEnd) {
    const uint8_t bytes[4] = {1, 2, 3, 4};
    JxrMemoryStream external(bytes, 4);
    EXPECT_EQ(external.seek(10, 0), 3);
    EXPECT_EQ(external.seek(-5, 1), 0);
    EXPECT_EQ(external.seek(1, 2), 3);
    EXPECT_EQ(external.write(bytes, 4), 0);
    uint8_t out[8];
    external.seek(2, 0);
    EXPECT_EQ(external.read(out, 8), 2);

    JxrMemoryStream own;
    EXPECT_EQ(own.read(out, 2), 0);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(own.write(bytes, 4), 4);
    EXPECT_EQ(own.seek(100000, 0), 100000);
    EXPECT_EQ(own.length(), 100001);
    EXPECT_EQ(own.write(bytes, 2), 2);
    EXPECT_EQ(own.length(), 100002);
    own.seek(0, 0);
    EXPECT_EQ(own.read(out, 4), 4);
    EXPECT_EQ(std::memcmp(out, bytes, 4), 0);
}

// 19 x 13 (not whole macroblocks) B, G, R, A pixels of known values.
std::vector<uint8_t> knownPixels(int width, int height) {
    std::vector<uint8_t> bgra;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++)
            bgra.insert(bgra.end(), {uint8_t(x * 10), uint8_t(y * 15), 200, uint8_t(x == 0 ? 0 : 55 + x * 10)});
    }
    return bgra;
}

uint32_t pixelAt(const SBitmapCore& core, int x, int y) {
    uint32_t word;
    std::memcpy(&word, core.bits() + y * core.rowBytes() + 4 * x, 4);
    return word;
}

TEST(JxrDecoder, DecodesTheCodedPlanesTheContainerPointsAt) {
    const int width = 19, height = 13;
    const std::vector<uint8_t> bgra = knownPixels(width, height);
    for (const JxrTestAlpha alpha : {JxrTestAlpha::none, JxrTestAlpha::planar}) {
        const std::vector<uint8_t> file = makeJxrImage(bgra, width, height, alpha);
        ImageInfo info;
        ImageDecodeOptions options;
        ASSERT_EQ(readImageBytesInfo(file.data(), file.size(), options, info), ImageDecodeError::none);
        EXPECT_EQ(info.kind, ImageKind::jpegXr);
        EXPECT_EQ(info.width, width);
        EXPECT_EQ(info.height, height);
        EXPECT_EQ(info.hasAlpha, alpha == JxrTestAlpha::planar);
        SBitmapCore core;
        ASSERT_EQ(decodeImageBytes(file.data(), file.size(), options, core), ImageDecodeError::none);
        ASSERT_EQ(core.width(), width);
        EXPECT_EQ(core.alphaPresent(), alpha == JxrTestAlpha::planar);
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                const uint8_t* p = &bgra[size_t(4 * (y * width + x))];
                const uint32_t a = alpha == JxrTestAlpha::planar ? p[3] : 255;
                auto premultiplied = [a](uint32_t c) { return a == 255 ? c : c * a >> 8; };
                const uint32_t expected = a << 24 | premultiplied(p[2]) << 16 | premultiplied(p[1]) << 8 |
                                          premultiplied(p[0]);
                ASSERT_EQ(pixelAt(core, x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST(JxrDecoder, RefusesPlanesOutsideTheDataAndSizesThatDisagree) {
    const std::vector<uint8_t> good = makeJxrImage(knownPixels(19, 13), 19, 13, JxrTestAlpha::none);
    std::vector<uint8_t> cut(good.begin(), good.begin() + 100);
    std::vector<uint8_t> wide = good;
    wide[8 + 2 + 12 + 8] = 0xFF;  // the container's width no longer matches the coded one
    std::vector<uint8_t> noise = good;
    for (size_t i = 96; i < noise.size(); i++)
        noise[i] = uint8_t(i * 37);
    const struct {
        const char* what;
        const std::vector<uint8_t>& file;
        ImageDecodeError error;
    } cases[] = {
        {"the coded image past the data", cut, ImageDecodeError::badHeader},
        {"sizes that disagree", wide, ImageDecodeError::badHeader},
    };
    for (const auto& c : cases) {
        SBitmapCore core;
        EXPECT_EQ(decodeImageBytes(c.file.data(), c.file.size(), ImageDecodeOptions{}, core), c.error) << c.what;
    }
    // Noise after the coded header decodes to something or fails, but
    // never reads outside the data.
    SBitmapCore core;
    decodeImageBytes(noise.data(), noise.size(), ImageDecodeOptions{}, core);
}

// Damaged coded headers: a colour format the codec used to run with (into
// a null row buffer) fails the decode; a signature is compared without
// reading past it.
TEST(JxrDecoder, RefusesDamagedCodedHeaders) {
    const std::vector<uint8_t> good = makeJxrImage(knownPixels(16, 16), 16, 16, JxrTestAlpha::none);
    const uint8_t signature[] = {'W', 'M', 'P', 'H', 'O', 'T', 'O', 0};
    const auto found = std::search(good.begin(), good.end(), std::begin(signature), std::end(signature));
    ASSERT_NE(found, good.end());
    const size_t plane = size_t(found - good.begin());
    // Short sizes, no tiles, no window: the plane's own header follows the
    // two 16-bit sizes, its colour format in the first three bits.
    ASSERT_EQ(good[plane + 9] & 0x80, 0);
    ASSERT_EQ(good[plane + 10] & 0xA0, 0x80);
    std::vector<uint8_t> formatWithoutChannels = good;
    formatWithoutChannels[plane + 16] = uint8_t((formatWithoutChannels[plane + 16] & 0x1F) | 5 << 5);
    std::vector<uint8_t> unterminatedSignature = good;
    unterminatedSignature[plane + 7] = 'X';
    std::vector<uint8_t> otherSignature = good;
    otherSignature[plane + 1] = 'N';
    const struct {
        const char* what;
        const std::vector<uint8_t>& file;
        ImageDecodeError error;
    } cases[] = {
        {"a colour format without channels", formatWithoutChannels, ImageDecodeError::badHeader},
        {"another signature", otherSignature, ImageDecodeError::badHeader},
        // Only the seven letters count: the byte after them is not read as a terminator.
        {"a signature without its terminator", unterminatedSignature, ImageDecodeError::none},
    };
    for (const auto& c : cases) {
        SBitmapCore core;
        EXPECT_EQ(decodeImageBytes(c.file.data(), c.file.size(), ImageDecodeOptions{}, core), c.error) << c.what;
    }
}

}  // namespace
