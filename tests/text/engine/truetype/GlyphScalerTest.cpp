// The glyph scaler interface over a TrueType font (DejaVu Sans) and a CFF
// one (Nimbus Sans): creation checks, the transform limits, refused modes
// and options that leave the old ones, and both kinds drawing through the
// same calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "text/engine/GlyphScaler.h"
#include "text/engine/font/SfntFont.h"

namespace {

void* growScalerBuffer(void*, void* old, size_t size) { return std::realloc(old, size); }

struct OpenedFont {
    std::vector<uint8_t> bytes;
    FontError err = 0;
    FontAllocator* allocator = mallocFontAllocator();
    FontSource* source = nullptr;
    SfntFont* font = nullptr;

    explicit OpenedFont(std::vector<uint8_t> data) : bytes(std::move(data)) {
        source = createMemoryFontSource(allocator, &err, bytes.data(), bytes.size(), 0, nullptr);
        font = source ? openSfntFont(allocator, &err, source, 0, nullptr) : nullptr;
    }
    ~OpenedFont() {
        closeSfntFont(font);
        destroyFontSource(source);
    }
};

std::vector<uint8_t> scalerFontBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

const BufferAllocator kBuffers{growScalerBuffer, nullptr};

TEST(GlyphScalerTest, TrueTypeScalerChecksItsRequests) {
    OpenedFont dejavu(scalerFontBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (!dejavu.font)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    FontError status = 0;
    GlyphScaler* scaler = createGlyphScaler(dejavu.allocator, &status, dejavu.font, &kBuffers, 1, 0);
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->kind, kScalerTrueType);
    EXPECT_GT(glyphCount(scaler), 3000u);

    setRenderMode(scaler, &status, 3);
    EXPECT_EQ(fontErrorKind(status), 3u);
    EXPECT_EQ(scaler->renderMode, 1);
    status = 0;

    BitmapRecord bitmap{};
    const uint32_t glyph = fontGlyphForChar(&status, dejavu.font, 'A');
    const int32_t tooBig[6] = {2001 << 16, 0, 0, 12 << 16, 5 << 16, 7 << 16};
    renderGlyph(scaler, &status, glyph, tooBig, &bitmap);
    EXPECT_EQ(fontErrorKind(status), 0x11u);
    EXPECT_EQ(bitmap.width, 0);
    EXPECT_EQ(bitmap.left, 5);
    EXPECT_EQ(bitmap.top, 7);
    status = 0;

    // The object stays usable: the same glyph at 12 px, then moved by whole
    // pixels, gives the same coverage one pixel over.
    const int32_t at12[6] = {12 << 16, 0, 0, 12 << 16, 0, 0};
    renderGlyph(scaler, &status, glyph, at12, &bitmap);
    ASSERT_EQ(status, 0u);
    const std::vector<uint8_t> first(bitmap.buffer, bitmap.buffer + bitmap.width * bitmap.height);
    const int32_t left = bitmap.left, top = bitmap.top;
    EXPECT_GT(bitmap.width, 5);
    const int32_t moved[6] = {12 << 16, 0, 0, 12 << 16, 1 << 16, 1 << 16};
    renderGlyph(scaler, &status, glyph, moved, &bitmap);
    ASSERT_EQ(status, 0u);
    EXPECT_EQ(bitmap.left, left + 1);
    EXPECT_EQ(bitmap.top, top + 1);
    EXPECT_EQ(std::vector<uint8_t>(bitmap.buffer, bitmap.buffer + bitmap.width * bitmap.height), first);

    // Outlines with y pointing down, as the fields' command words keep it.
    OutlineRecord record{};
    const int32_t down[6] = {12 << 16, 0, 0, -12 << 16, 0, 0};
    outlineGlyph(scaler, &status, glyph, down, &record);
    ASSERT_EQ(status, 0u);
    EXPECT_GT(record.wordCount, 0u);
    EXPECT_LT(record.yMin, -(8 << 16));  // the apex is 8.8 pixels above the baseline
    EXPECT_EQ(record.yMax, 0);
    std::free(record.buffer);
    std::free(bitmap.buffer);
    destroyGlyphScaler(scaler);
}

TEST(GlyphScalerTest, TranslationKeepsTheSizeAndItsControlValues) {
    OpenedFont dejavu(scalerFontBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (!dejavu.font)
        GTEST_SKIP() << "DejaVu Sans is not installed";
    FontError status = 0;
    GlyphScaler* scaler = createGlyphScaler(dejavu.allocator, &status, dejavu.font, &kBuffers, 0, 1);
    ASSERT_NE(scaler, nullptr);
    BitmapRecord bitmap{};
    const uint32_t glyph = fontGlyphForChar(&status, dejavu.font, 'H');
    const int32_t at12[6] = {12 << 16, 0, 0, 12 << 16, 0, 0};
    renderGlyph(scaler, &status, glyph, at12, &bitmap);
    ASSERT_EQ(status, 0u);
    // A mark in the control values the control value program left: kept
    // while only the translation changes, gone after a new size.
    HintGlobals* hints = scaler->trueType.key->hints;
    ASSERT_GT(hints->cvtCount, 0u);
    hints->cvt[0] = 12345;
    const int32_t moved[6] = {12 << 16, 0, 0, 12 << 16, 3 << 15, 7 << 16};
    renderGlyph(scaler, &status, glyph, moved, &bitmap);
    EXPECT_EQ(hints->cvt[0], 12345);
    const int32_t at13[6] = {13 << 16, 0, 0, 13 << 16, 0, 0};
    renderGlyph(scaler, &status, glyph, at13, &bitmap);
    EXPECT_NE(hints->cvt[0], 12345);
    EXPECT_EQ(status, 0u);
    std::free(bitmap.buffer);
    destroyGlyphScaler(scaler);
}

// Table bytes handed out as copies, overwritten (and kept, so that a stale
// read stays defined) when the source releases its tables, as a device
// font's source frees them.
struct CopiedTables {
    decltype(FontSource::getTableData) original = nullptr;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> copies;
};
CopiedTables gCopiedTables;

const uint8_t* copiedTableData(FontError* err, FontSource* source, int32_t fontIndex, uint32_t tag,
                               uint32_t* length) {
    const uint8_t* bytes = gCopiedTables.original(err, source, fontIndex, tag, length);
    if (!bytes)
        return nullptr;
    gCopiedTables.copies.push_back(std::make_unique<std::vector<uint8_t>>(bytes, bytes + *length));
    return gCopiedTables.copies.back()->data();
}
void overwriteCopiedTables(FontSource*) {
    for (auto& copy : gCopiedTables.copies)
        std::fill(copy->begin(), copy->end(), 0xFF);
}

TEST(GlyphScalerTest, PurgedTablesAreFetchedAgain) {
    std::vector<uint8_t> bytes = scalerFontBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (bytes.empty())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    FontError status = 0;
    FontAllocator* allocator = mallocFontAllocator();
    FontSource* source = createMemoryFontSource(allocator, &status, bytes.data(), bytes.size(), 0, nullptr);
    ASSERT_NE(source, nullptr);
    gCopiedTables.original = source->getTableData;
    source->getTableData = copiedTableData;
    source->releaseTables = overwriteCopiedTables;
    SfntFont* font = openSfntFont(allocator, &status, source, 0, nullptr);
    ASSERT_NE(font, nullptr);
    GlyphScaler* scaler = createGlyphScaler(allocator, &status, font, &kBuffers, 0, 1);
    ASSERT_NE(scaler, nullptr);
    const uint32_t glyph = fontGlyphForChar(&status, font, 'g');
    const int32_t at12[6] = {12 << 16, 0, 0, 12 << 16, 0, 0};
    OutlineRecord record{};
    outlineGlyph(scaler, &status, glyph, at12, &record);
    ASSERT_EQ(status, 0u);
    const std::vector<int32_t> before(record.buffer, record.buffer + record.wordCount);
    // Glyph data read between two glyphs must not outlive the purge.
    purgeFontTables(font);
    outlineGlyph(scaler, &status, glyph, at12, &record);
    ASSERT_EQ(status, 0u);
    EXPECT_EQ(std::vector<int32_t>(record.buffer, record.buffer + record.wordCount), before);
    std::free(record.buffer);
    destroyGlyphScaler(scaler);
    closeSfntFont(font);
    destroyFontSource(source);
    gCopiedTables = CopiedTables{};
}

TEST(GlyphScalerTest, ShortMaxpIsRefused) {
    std::vector<uint8_t> bytes = scalerFontBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (bytes.empty())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    // Rewrite maxp's directory entry as a 6-byte version 0.5 table.
    const uint32_t tables = uint32_t(bytes[4]) << 8 | bytes[5];
    for (uint32_t i = 0; i < tables; ++i) {
        uint8_t* entry = bytes.data() + 12 + 16 * i;
        if (std::equal(entry, entry + 4, "maxp")) {
            const uint32_t offset = uint32_t(entry[8]) << 24 | entry[9] << 16 | entry[10] << 8 | entry[11];
            entry[12] = entry[13] = entry[14] = 0, entry[15] = 6;
            bytes[offset] = 0, bytes[offset + 1] = 0, bytes[offset + 2] = 0x50, bytes[offset + 3] = 0;
        }
    }
    OpenedFont font(bytes);
    ASSERT_NE(font.font, nullptr);
    FontError status = 0;
    EXPECT_EQ(createGlyphScaler(font.allocator, &status, font.font, &kBuffers, 1, 0), nullptr);
    EXPECT_EQ(fontErrorKind(status), 7u);
}

// DejaVu Sans with its fpgm or prep directory entry claiming nearly 4 GiB
// (the bytes are not in the font): such a table counts as absent, and the
// glyph is drawn, hinted or not, within the scaler's blocks.
TEST(GlyphScalerTest, HintingProgramsPastTheFontAreLeftOut) {
    const std::vector<uint8_t> original = scalerFontBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (original.empty())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    struct Claim {
        const char* tag;
        uint32_t length;
    };
    for (const Claim& claim :
         {Claim{"fpgm", 0xFFFFFFFF}, Claim{"prep", 0xFFFFFFF0}, Claim{"fpgm", 0xFFFFFFF0}}) {
        SCOPED_TRACE(claim.tag);
        std::vector<uint8_t> bytes = original;
        const uint32_t tables = uint32_t(bytes[4]) << 8 | bytes[5];
        for (uint32_t i = 0; i < tables; ++i) {
            uint8_t* entry = bytes.data() + 12 + 16 * i;
            if (std::equal(entry, entry + 4, claim.tag))
                for (int k = 0; k < 4; ++k)
                    entry[12 + k] = uint8_t(claim.length >> (24 - 8 * k));
        }
        OpenedFont font(bytes);
        ASSERT_NE(font.font, nullptr);
        for (uint32_t options : {0u, 1u}) {
            FontError status = 0;
            GlyphScaler* scaler =
                createGlyphScaler(font.allocator, &status, font.font, &kBuffers, 1, options);
            ASSERT_NE(scaler, nullptr);
            const int32_t at12[6] = {12 << 16, 0, 0, 12 << 16, 0, 0};
            BitmapRecord bitmap{};
            renderGlyph(scaler, &status, fontGlyphForChar(&status, font.font, 'A'), at12, &bitmap);
            EXPECT_EQ(status, 0u) << options;
            EXPECT_GT(bitmap.width * bitmap.height, 0) << options;
            std::free(bitmap.buffer);
            destroyGlyphScaler(scaler);
        }
    }
}

TEST(GlyphScalerTest, CFFFontsDrawThroughTheSameCalls) {
    OpenedFont nimbus(scalerFontBytes("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"));
    if (!nimbus.font)
        GTEST_SKIP() << "Nimbus Sans is not installed";
    FontError status = 0;
    GlyphScaler* scaler = createGlyphScaler(nimbus.allocator, &status, nimbus.font, &kBuffers, 0, 0);
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->kind, kScalerCFF);
    BitmapRecord bitmap{};
    const int32_t at24[6] = {24 << 16, 0, 0, 24 << 16, 0, 0};
    renderGlyph(scaler, &status, fontGlyphForChar(&status, nimbus.font, 'H'), at24, &bitmap);
    ASSERT_EQ(status, 0u);
    EXPECT_EQ(bitmap.rowBytes, (bitmap.width + 7) / 8);  // monochrome
    // Options past the four bits are refused and the old ones stay.
    setScalerOptions(scaler, &status, 16);
    EXPECT_EQ(fontErrorKind(status), 3u);
    EXPECT_EQ(scaler->options, 0u);
    std::free(bitmap.buffer);
    destroyGlyphScaler(scaler);
}

}  // namespace
