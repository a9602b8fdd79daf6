#include "text/engine/font/NameTable.h"

#include <cstring>
#include <initializer_list>

#include "text/engine/font/SfntFont.h"

namespace {

enum NameSite : uint32_t { kNameHeader = 1, kNameString, kNameWalkString, kNameSinkResult };
constexpr size_t kFamilyNameUnits = 512;

// Mac OS Roman from 0x80, in the version with the euro sign at 0xDB; the
// Apple logo (0xF0) goes to a private-use point of its own.
const uint16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xE0F0, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

uint32_t u16At(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }

struct FamilyWalk {
    FamilyNameSink* sink;
    FontError* err;
    int bold, italic;
    const uint8_t* remembered;
    int reported;
};

int reportFamilyName(FamilyWalk* walk, const uint8_t* bytes, uint32_t length, bool macRoman) {
    uint16_t units[kFamilyNameUnits];
    size_t count = decodeNameString(bytes, length, macRoman, units, kFamilyNameUnits);
    if (count > kFamilyNameUnits)
        return 1;
    walk->reported++;
    int result = walk->sink->report(walk->sink, units, count, walk->bold, walk->italic);
    if (result == 0 || result == 1)
        return result;
    setStatus(walk->err, kFontKindBadArgument, kFontModuleFont, kNameSinkResult);
    return 1;
}

int visitWindowsFamily(uint32_t platform, uint32_t encoding, uint32_t, uint32_t, const uint8_t* bytes,
                       uint32_t length, void* context) {
    auto* walk = static_cast<FamilyWalk*>(context);
    if (platform != 3 || encoding > 1 || bytes == walk->remembered)
        return 1;
    return reportFamilyName(walk, bytes, length, false);
}

// "OTF…;PS…;Core 1.0.2x" or "1.0.3x".
bool matchesToolForm(const char* s) {
    size_t n = std::strlen(s);
    if (n < 4 || std::strncmp(s, "OTF", 3) != 0 || s[3] == ';')
        return false;
    const char* first = std::strchr(s + 4, ';');
    if (!first || std::strncmp(first + 1, "PS", 2) != 0 || first[3] == 0 || first[3] == ';')
        return false;
    const char* second = std::strchr(first + 4, ';');
    if (!second || std::strncmp(second + 1, "Core 1.0.", 9) != 0)
        return false;
    return (second[10] == '2' || second[10] == '3') && second[11] >= '0' && second[11] <= '9';
}

// "…Core…;brelnix.lib…".
bool matchesLibraryForm(const char* s) {
    const char* core = std::strstr(s, "Core");
    if (!core || core[4] == 0)
        return false;
    const char* semicolon = std::strchr(core + 4, ';');
    return semicolon && std::strncmp(semicolon + 1, "brelnix.lib", 11) == 0 && semicolon[12] != 0;
}

}  // namespace

void readNameHeader(FontError* err, const TableRange* range, NameHeader* out) {
    *out = NameHeader{};
    uint32_t length = range->pointer ? uint32_t(range->length) : 0;
    if (length <= 5) {
        setStatus(err, kFontKindMalformed, kFontModuleNameTable, kNameHeader);
        return;
    }
    uint32_t count = u16At(range->pointer + 2);
    if (length < 6 + 12 * count) {
        setStatus(err, kFontKindMalformed, kFontModuleNameTable, kNameHeader);
        return;
    }
    *out = NameHeader{count, u16At(range->pointer + 4), 6};
}

const uint8_t* findNameRecord(const TableRange* range, FontError* err, uint32_t platform, uint32_t encoding,
                              uint32_t language, uint32_t nameId, uint32_t* length) {
    *length = 0;
    NameHeader header;
    readNameHeader(err, range, &header);
    if (*err)
        return nullptr;
    for (uint32_t i = 0; i < header.count; ++i) {
        const uint8_t* record = range->pointer + header.records + 12 * i;
        if (u16At(record) != platform || u16At(record + 2) != encoding || u16At(record + 4) != language ||
            u16At(record + 6) != nameId)
            continue;
        uint64_t start = uint64_t(header.stringOffset) + u16At(record + 10);
        uint32_t size = u16At(record + 8);
        if (start + size > uint32_t(range->length)) {
            setStatus(err, kFontKindMalformed, kFontModuleNameTable, kNameString);
            return nullptr;
        }
        *length = size;
        return range->pointer + start;
    }
    return nullptr;
}

int forEachNameRecord(FontError* err, const TableRange* range, uint32_t nameId, NameRecordVisitor visitor,
                      void* context) {
    NameHeader header;
    readNameHeader(err, range, &header);
    if (*err)
        return 1;
    for (uint32_t i = 0; i < header.count; ++i) {
        const uint8_t* record = range->pointer + header.records + 12 * i;
        uint32_t id = u16At(record + 6);
        if (nameId != 0xFFFF && id != nameId)
            continue;
        uint64_t start = uint64_t(header.stringOffset) + u16At(record + 10);
        uint32_t size = u16At(record + 8);
        if (start + size > uint32_t(range->length)) {
            setStatus(err, kFontKindMalformed, kFontModuleNameTable, kNameWalkString);
            return 1;
        }
        if (!visitor(u16At(record), u16At(record + 2), u16At(record + 4), id, range->pointer + start, size,
                     context))
            return 0;
    }
    return 1;
}

uint16_t decodeMacRoman(uint8_t byte) { return byte < 128 ? byte : kMacRomanHigh[byte - 128]; }

size_t decodeNameString(const uint8_t* bytes, size_t length, bool macRoman, uint16_t* units, size_t capacity) {
    size_t count = macRoman ? length : length / 2;
    if (capacity < count)
        return count;
    for (size_t i = 0; i < count; ++i)
        units[i] = macRoman ? decodeMacRoman(bytes[i]) : uint16_t(u16At(bytes + 2 * i));
    return count;
}

int fontFamilyNames(FontError* err, SfntFont* font, FamilyNameSink* sink) {
    TableStream* name = fontTable(font, kKeptName);
    if (!name)
        return 1;
    // The table's own failures end the walk; a sink's odd answer is recorded
    // in the caller's word but the walk goes on.
    FontError tableErr = 0;
    TableRange range{nullptr, -1, 0, 0};
    name->lockRange(name, &tableErr, &range);
    FamilyWalk walk{sink, err, int(font->head.macStyle & 1), int((font->head.macStyle >> 1) & 1), nullptr, 0};
    int result = 1;
    uint32_t length = 0;
    for (uint32_t encoding : {1u, 0u}) {
        const uint8_t* bytes = findNameRecord(&range, &tableErr, 3, encoding, 0x0409, 1, &length);
        if (bytes && !tableErr) {
            walk.remembered = bytes;
            result = reportFamilyName(&walk, bytes, length, false);
            break;
        }
    }
    if (result != 0 && !tableErr) {
        result = forEachNameRecord(&tableErr, &range, 1, visitWindowsFamily, &walk);
        if (result == 1 && walk.reported == 0 && !tableErr) {
            const uint8_t* bytes = findNameRecord(&range, &tableErr, 1, 0, 0, 1, &length);
            if (bytes)
                reportFamilyName(&walk, bytes, length, true);
        }
    }
    if (range.lockToken)
        name->unlockRange(name, &range);
    if (tableErr)
        setStatus(err, tableErr);
    return result;
}

bool isFontToolVersionString(const char* version) {
    return matchesToolForm(version) || matchesLibraryForm(version);
}

int isFontToolBuild(SfntFont* font) {
    if (font->fontToolCheck >= 0)
        return font->fontToolCheck;
    font->fontToolCheck = 0;
    TableStream* name = fontTable(font, kKeptName);
    if (!name)
        return 0;
    FontError privateErr = 0;
    TableRange range{nullptr, -1, 0, 0};
    name->lockRange(name, &privateErr, &range);
    uint32_t length = 0;
    const uint8_t* bytes = findNameRecord(&range, &privateErr, 1, 0, 0, 5, &length);
    if (bytes && !privateErr && length >= 16) {
        char* copy = static_cast<char*>(font->allocator->alloc(font->allocator, length + 1));
        if (copy) {
            std::memcpy(copy, bytes, length);
            copy[length] = 0;
            font->fontToolCheck = isFontToolVersionString(copy) ? 1 : 0;
            font->allocator->free(font->allocator, copy);
        }
    }
    if (range.lockToken)
        name->unlockRange(name, &range);
    return font->fontToolCheck;
}
