// libFuzzer target: sfnt bytes from outside (a font or a "ttcf" collection,
// as embedded DefineFont4 data or a device font brings them) opened by the
// font engine, then every accessor: metrics of glyphs, character map lookups
// of characters and variation selectors drawn from the input, kerning, BASE
// baselines, hdmx widths, the font-wide metrics, family names and the
// font-tool check, then a purge and the lookups again. The first byte
// chooses the font of a collection.
//
// A byte changed at random in a font most often breaks its table directory
// (an offset or a length past the bytes), and the font is refused before
// any table is read: the target mutates its inputs through their tables
// instead (SfntFontFile.h), keeping every directory whole.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <random>
#include <vector>

#include "FuzzTargets.h"
#include "SfntFontFile.h"
#include "text/engine/font/BaseTable.h"
#include "text/engine/font/NameTable.h"
#include "text/engine/font/SfntFont.h"

namespace {

int countNames(FamilyNameSink*, const uint16_t*, size_t, int, int) { return 1; }

uint32_t inputWord(const uint8_t* data, size_t size, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | (size ? data[(at + i) % size] : 0);
    return value;
}

void exerciseSfntFont(FontError* err, SfntFont* font, const uint8_t* data, size_t size) {
    uint32_t glyphs[16];
    for (size_t i = 0; i < 16; ++i) {
        uint32_t character = i < 4 ? 0x20 + uint32_t(i) * 30 : inputWord(data, size, i * 4) % 0x110000;
        glyphs[i] = fontGlyphForChar(err, font, character);
        fontSymbolRemap(err, font, character & 0xFF);
        // Selectors from both variation blocks and any code point, drawn
        // from the input.
        uint32_t pick = inputWord(data, size, i * 4 + 2);
        fontVariantGlyph(err, font, character, 0xFE00 + pick % 16);
        fontVariantGlyph(err, font, character, 0xE0100 + (pick >> 4) % 240);
        fontVariantGlyph(err, font, character, (pick >> 12) % 0x110000);
    }
    for (size_t i = 0; i < 16; ++i) {
        uint32_t glyph = i < 8 ? glyphs[i] : inputWord(data, size, i * 3) & 0xFFFF;
        fontAdvanceX(err, font, glyph);
        fontLeftSideBearing(err, font, glyph);
        fontAdvanceY(err, font, glyph);
        fontTopSideBearing(err, font, glyph);
        fontVerticalOriginY(err, font, glyph);
        fontPixelAdvance(err, font, glyph, 8 + uint32_t(i));
        int32_t x, y;
        fontKernPair(err, font, glyph, glyphs[(i + 1) % 16], &x, &y);
        if (font->glyphBoxes) {
            int32_t box[4];
            glyphBoundingBox(err, font->glyphBoxes, fontIndexToLocFormat(font), glyph, &box[0], &box[1], &box[2],
                             &box[3]);
        }
    }
    for (int32_t index = 0; index < 7; ++index) {
        fontBaseline(err, font, index, false);
        fontBaseline(err, font, index, true);
    }
    // The font-wide values derived at opening.
    int32_t a, b, c, d;
    fontBBox(font, &a, &b, &c, &d);
    fontSubscript(font, &a, &b, &c, &d);
    fontSuperscript(font, &a, &b, &c, &d);
    fontIdeographicEmBox(font, &a, &b, &c, &d);
    fontUnderline(font, &a, &b);
    fontStrikeout(font, &a, &b);
    fontLineMetrics(font, &a, &b, &c);
    fontHheaDescender(font);
    fontWeightClass(font);
    fontSyntheticBoldAdvance(font);
    fontSyntheticBoldStrength(font);
    fontUnitsPerEm(font);
    fontIntegerPpem(font);
    FamilyNameSink sink{countNames};
    fontFamilyNames(err, font, &sink);
    isFontToolBuild(font);
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// Tables the engine reads, for tables renamed or added.
const uint32_t kSfntMutatorTags[] = {
    sfntTag("cmap"), sfntTag("head"), sfntTag("hhea"), sfntTag("hmtx"), sfntTag("vhea"), sfntTag("vmtx"),
    sfntTag("OS/2"), sfntTag("post"), sfntTag("name"), sfntTag("kern"), sfntTag("BASE"), sfntTag("VORG"),
    sfntTag("hdmx"), sfntTag("loca"), sfntTag("glyf"), sfntTag("maxp"), sfntTag("cvt "), sfntTag("fpgm"),
    sfntTag("prep"), sfntTag("CFF "), sfntTag("GSUB"), sfntTag("GPOS"), sfntTag("GDEF"),
};
const uint32_t kSfntMutatorVersions[] = {0x00010000, sfntTag("OTTO"), sfntTag("true"), sfntTag("typ1")};

// One table's bytes through libFuzzer's mutations, with room to grow; an
// empty one gets a few bytes.
void mutateTableBytes(std::vector<uint8_t>& bytes, size_t room, std::minstd_rand& random) {
    const size_t size = bytes.size();
    if (size == 0) {
        bytes.resize(1 + random() % 16);
        for (uint8_t& byte : bytes)
            byte = uint8_t(random());
        return;
    }
    bytes.resize(size + room);
    bytes.resize(LLVMFuzzerMutate(bytes.data(), size, bytes.size()));
}

// One change to the file's structure or inside one of its tables.
void mutateSfntFile(sfntfuzz::SfntFile& file, std::minstd_rand& random, size_t room) {
    auto pick = [&](size_t count) { return size_t(random() % count); };
    sfntfuzz::SfntFace& face = file.faces[pick(file.faces.size())];
    std::vector<sfntfuzz::SfntTable>& tables = face.tables;
    const size_t choice = pick(20);
    if (tables.empty() || choice == 0) {
        // A new table, empty or a copy of another under its own name.
        sfntfuzz::SfntTable table{kSfntMutatorTags[pick(std::size(kSfntMutatorTags))], {}};
        if (!tables.empty() && pick(2) == 0)
            table.bytes = tables[pick(tables.size())].bytes;
        if (tables.size() < sfntfuzz::SfntFile::kMaxTables)
            tables.push_back(table);
        return;
    }
    sfntfuzz::SfntTable& table = tables[pick(tables.size())];
    switch (choice) {
        case 1:
            tables.erase(tables.begin() + std::ptrdiff_t(&table - tables.data()));
            return;
        case 2:
            table.tag = kSfntMutatorTags[pick(std::size(kSfntMutatorTags))];
            return;
        case 3:
            face.version = kSfntMutatorVersions[pick(std::size(kSfntMutatorVersions))];
            return;
        case 4:
            // Cut short, as a table whose length leaves out its end.
            table.bytes.resize(pick(table.bytes.size() + 1));
            return;
        case 5: {
            // The same table in another font of a collection (or twice).
            sfntfuzz::SfntFace& other = file.faces[pick(file.faces.size())];
            if (other.tables.size() < sfntfuzz::SfntFile::kMaxTables)
                other.tables.push_back(table);
            return;
        }
        default:
            mutateTableBytes(table.bytes, room, random);
            return;
    }
}

// Inputs are [choice byte][sfnt bytes]. Most mutations keep the sfnt's
// directories whole (a table's contents or length, tables added, dropped,
// renamed or shared, the version); some change the choice byte, and some
// are libFuzzer's own over the whole input, so damaged directories are
// still tried. An input whose directory is already damaged is mutated
// byte by byte.
size_t mutateSfntInput(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    std::minstd_rand random(seed);
    const unsigned int choice = random() % 16;
    std::optional<sfntfuzz::SfntFile> file;
    if (size > 1 && choice > 1)
        file = sfntfuzz::readSfntFile(data + 1, size - 1);
    if (!file || file->faces.empty())
        return LLVMFuzzerMutate(data, size, maxSize);
    if (choice == 2) {
        data[0] = uint8_t(random());
        return size;
    }
    const size_t room = maxSize > size ? std::min<size_t>(maxSize - size, 256) : 0;
    const int changes = 1 + int(random() % 3);
    for (int i = 0; i < changes; i++)
        mutateSfntFile(*file, random, room);
    const std::vector<uint8_t> bytes = sfntfuzz::writeSfntFile(*file);
    if (bytes.size() + 1 > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data + 1, bytes.data(), bytes.size());
    return bytes.size() + 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdriver::setTargetMutator(&mutateSfntInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    FontAllocator* allocator = mallocFontAllocator();
    FontError err = 0;
    int32_t fontIndex = data[0] & 3;
    uint32_t fontCount = 0;
    FontSource* source = createMemoryFontSource(allocator, &err, data + 1, size - 1, 0, &fontCount);
    if (!source)
        return 0;
    FontStyleRequest request{(data[0] & 4) != 0, (data[0] & 8) != 0};
    SfntFont* font = openSfntFont(allocator, &err, source, fontIndex, &request);
    if (font) {
        exerciseSfntFont(&err, font, data, size);
        purgeFontTables(font);
        err = 0;
        exerciseSfntFont(&err, font, data, size);
        closeSfntFont(font);
    }
    // BASE as a table of its own, with tags from the input.
    err = 0;
    if (TableStream* base = source->openTable(allocator, &err, source, fontIndex, sfntTag("BASE"))) {
        int32_t value;
        baseCoordinate(allocator, &err, base, inputWord(data, size, 1), inputWord(data, size, 5), data[0] & 16,
                       &value);
        baseCoordinate(allocator, &err, base, sfntTag("DFLT"), sfntTag("ideo"), false, &value);
        destroyTableStream(base);
    }
    destroyFontSource(source);
    return 0;
}
