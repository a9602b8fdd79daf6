// libFuzzer target: the outline tables of a TrueType font from outside
// (glyf, loca, maxp, head, hmtx and "cvt ", as DefineFont4 data brings
// them) put into a font with a fixed hhea and cmap, opened by the font
// engine and drawn through the glyph scaler: outlines and coverage of
// glyphs chosen by the input under transforms, render modes, options and
// recording modes drawn from it.
//
// Input: 12 control bytes, then each table as a big-endian 16-bit length
// and its bytes, in the order above.
//
// Some 650 inputs a second: outlining and rasterizing the glyphs under every
// transform and mode takes seven tenths of an input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "text/engine/GlyphScaler.h"
#include "text/engine/font/SfntFont.h"

namespace {

void* growFuzzBuffer(void*, void* old, size_t size) { return size <= (1u << 20) ? std::realloc(old, size) : nullptr; }

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v >> 16);
    put16(out, v);
}

struct Table {
    const char* tag;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> buildFont(std::vector<Table>& tables) {
    std::vector<uint8_t> out;
    put32(out, 0x00010000);
    put16(out, uint32_t(tables.size()));
    put16(out, 0), put16(out, 0), put16(out, 0);
    uint32_t offset = 12 + 16 * uint32_t(tables.size());
    for (const Table& t : tables) {
        out.insert(out.end(), t.tag, t.tag + 4);
        put32(out, 0), put32(out, offset), put32(out, uint32_t(t.bytes.size()));
        offset += (uint32_t(t.bytes.size()) + 3) & ~3u;
    }
    for (const Table& t : tables) {
        out.insert(out.end(), t.bytes.begin(), t.bytes.end());
        out.resize((out.size() + 3) & ~size_t(3));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 12)
        return 0;
    const uint8_t* control = data;
    size_t at = 12;
    // Sorted by tag, as a directory should be.
    std::vector<Table> tables{{"OS/2", {}}, {"cmap", {}}, {"cvt ", {}}, {"glyf", {}}, {"head", {}},
                              {"hhea", {}}, {"hmtx", {}},  {"loca", {}}, {"maxp", {}}};
    for (size_t index : {3, 7, 8, 4, 6, 2}) {
        if (at + 2 > size)
            break;
        const size_t length = std::min<size_t>(size_t(data[at]) << 8 | data[at + 1], size - at - 2);
        tables[index].bytes.assign(data + at + 2, data + at + 2 + length);
        at += 2 + length;
    }
    // hhea: every hmtx entry a long metric; cmap: one format 4 segment
    // mapping the printable ASCII range onto glyphs 1 and up.
    std::vector<uint8_t>& hhea = tables[5].bytes;
    put32(hhea, 0x00010000), put16(hhea, 800), put16(hhea, uint32_t(-200) & 0xFFFF), put16(hhea, 0);
    hhea.resize(34);
    put16(hhea, uint32_t(std::max<size_t>(tables[6].bytes.size() / 4, 1)));
    std::vector<uint8_t>& cmap = tables[1].bytes;
    put16(cmap, 0), put16(cmap, 1), put16(cmap, 3), put16(cmap, 1), put32(cmap, 12);
    put16(cmap, 4), put16(cmap, 32), put16(cmap, 0), put16(cmap, 4), put16(cmap, 4), put16(cmap, 1), put16(cmap, 0);
    put16(cmap, 126), put16(cmap, 0xFFFF), put16(cmap, 0), put16(cmap, 32), put16(cmap, 0xFFFF);
    put16(cmap, uint32_t(-31) & 0xFFFF), put16(cmap, 1), put16(cmap, 0), put16(cmap, 0);
    tables[0].bytes.assign(78, 0);
    tables[0].bytes[5] = uint8_t(control[0] * 4);  // weight class
    tables.erase(std::remove_if(tables.begin(), tables.end(), [](const Table& t) { return t.bytes.empty(); }),
                 tables.end());
    const std::vector<uint8_t> font = buildFont(tables);

    FontAllocator* allocator = mallocFontAllocator();
    FontError err = 0;
    FontSource* source = createMemoryFontSource(allocator, &err, font.data(), font.size(), 0, nullptr);
    SfntFont* sfnt = source ? openSfntFont(allocator, &err, source, 0, nullptr) : nullptr;
    const BufferAllocator buffers{growFuzzBuffer, nullptr};
    GlyphScaler* scaler =
        sfnt ? createGlyphScaler(allocator, &err, sfnt, &buffers, control[1] % 3, control[2] & 0xF) : nullptr;
    if (scaler) {
        BitmapRecord bitmap{};
        OutlineRecord record{};
        const uint32_t count = std::max(glyphCount(scaler), 1u);
        for (uint32_t i = 0; i < 8; ++i) {
            FontError status = 0;
            const uint8_t c = control[(3 + i) % 12];
            // Sizes from a fraction of a pixel to past the scaler's limit,
            // with rotation, skew, flips and fractional origins.
            const int32_t size = int32_t(c) << (8 + i % 8);
            const int32_t transform[6] = {size,
                                          (i & 1) ? size / 3 : 0,
                                          (i & 2) ? -size / 5 : 0,
                                          (i & 4) ? -size : size,
                                          int32_t(control[11]) * 4099,
                                          -int32_t(c) * 977};
            setRenderMode(scaler, &status, (control[1] + i) % 3);
            setOutlineRecordingMode(scaler, &status, (c >> 4) % 3);
            const uint32_t glyph = (uint32_t(c) * 31 + i) % count;
            outlineGlyph(scaler, &status, glyph, transform, &record);
            renderGlyph(scaler, &status, glyph, transform, &bitmap);
        }
        std::free(bitmap.buffer);
        std::free(record.buffer);
        destroyGlyphScaler(scaler);
    }
    closeSfntFont(sfnt);
    destroyFontSource(source);
    return 0;
}
