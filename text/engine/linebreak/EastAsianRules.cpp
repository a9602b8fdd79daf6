// The East Asian rule set: CJK punctuation squeeze, the pair spacing of
// its character classes, and its break choice by justification style.
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/UnicodeProperties.h"
#include "text/engine/layout/UnicodeTables.h"
#include "text/engine/linebreak/JustifierRules.h"

namespace {

constexpr uint32_t kSiteEastAsian = 0x220;
constexpr int kSwitchCompatibility = 1;

const EastAsianRules* eastAsian(const JustifierRules* rules) {
    return reinterpret_cast<const EastAsianRules*>(rules);
}

struct Squeeze {
    uint16_t c;
    uint8_t horizontal, vertical;
};
// Opening punctuation loses its left half, closing its right half; the
// vertical presentation forms only when set vertically.
constexpr Squeeze kSqueeze[] = {
    {0x2010, 1, 1}, {0x2018, 0, 0}, {0x2019, 2, 2}, {0x201C, 0, 0}, {0x201D, 2, 2}, {0x3001, 2, 2}, {0x3002, 2, 2},
    {0x3008, 0, 0}, {0x3009, 2, 2}, {0x300A, 0, 0}, {0x300B, 2, 2}, {0x300C, 0, 0}, {0x300D, 2, 2}, {0x300E, 0, 0},
    {0x300F, 2, 2}, {0x3010, 0, 0}, {0x3011, 2, 2}, {0x3014, 0, 0}, {0x3015, 2, 2}, {0x3016, 0, 0}, {0x3017, 2, 2},
    {0x3018, 0, 0}, {0x3019, 2, 2}, {0x301A, 0, 0}, {0x301B, 2, 2}, {0x301D, 0, 0}, {0x301E, 2, 2}, {0x301F, 2, 2},
    {0x30FB, 1, 1}, {0xFE17, 3, 0}, {0xFE18, 3, 2}, {0xFE35, 3, 0}, {0xFE36, 3, 2}, {0xFE37, 3, 0}, {0xFE38, 3, 2},
    {0xFE39, 3, 0}, {0xFE3A, 3, 2}, {0xFE3B, 3, 0}, {0xFE3C, 3, 2}, {0xFE3D, 3, 0}, {0xFE3E, 3, 2}, {0xFE3F, 3, 0},
    {0xFE40, 3, 2}, {0xFE41, 3, 0}, {0xFE42, 3, 2}, {0xFE43, 3, 0}, {0xFE44, 3, 2}, {0xFE47, 3, 0}, {0xFE48, 3, 2},
    {0xFF08, 0, 0}, {0xFF09, 2, 2}, {0xFF0C, 2, 2}, {0xFF0E, 2, 2}, {0xFF1A, 1, 3}, {0xFF1B, 1, 3}, {0xFF3B, 0, 0},
    {0xFF3D, 2, 2}, {0xFF5B, 0, 0}, {0xFF5D, 2, 2}, {0xFF5F, 0, 0}, {0xFF60, 2, 2},
};

constexpr uint8_t kPairIndex[39] = {0, 0, 0, 0,  2,  3,  3, 3, 4,  4,  4,  5,  5,  6,  6, 7, 12, 13, 8, 7,
                                    9, 10, 11, 12, 13, 14, 14, 14, 2, 2, 2, 15, 0, 0, 0, 0, 1, 1, 16};
constexpr uint8_t kPairs[17][17] = {
    {0},
    {0x00, 0x00, 0x03, 0x07, 0x00, 0x00, 0x00, 0x04, 0x04, 0x30, 0x00, 0x30, 0x10, 0x00, 0x03, 0x03, 0x00},
    {0x00, 0x30, 0x10, 0x07, 0x10, 0x00, 0x00, 0x04, 0x04, 0x00, 0x10, 0x10, 0x10, 0x00, 0x10, 0x10, 0x00},
    {0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x04, 0x04, 0x00, 0x10, 0x10, 0x10, 0x00, 0x00, 0x10, 0x00},
    {0x00, 0x70, 0x70, 0x70, 0x00, 0x00, 0x00, 0x04, 0x04, 0x70, 0x70, 0x70, 0x70, 0x00, 0x70, 0x70, 0x00},
    {0x00, 0x60, 0x60, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x60, 0x60, 0x60, 0x60, 0x00, 0x60, 0x60, 0x00},
    {0x00, 0x50, 0x50, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x50, 0x00},
    {0x00, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x04, 0x04, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x00},
    {0x00, 0x40, 0x40, 0x40, 0x40, 0x00, 0x00, 0x04, 0x04, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x00},
    {0x00, 0x30, 0x10, 0x40, 0x00, 0x00, 0x00, 0x04, 0x04, 0x00, 0x10, 0x10, 0x10, 0x00, 0x00, 0x10, 0x00},
    {0x00, 0x00, 0x10, 0x07, 0x00, 0x00, 0x00, 0x04, 0x04, 0x00, 0x00, 0x10, 0x10, 0x00, 0x10, 0x10, 0x00},
    {0x00, 0x00, 0x10, 0x07, 0x00, 0x00, 0x00, 0x04, 0x04, 0x00, 0x10, 0x10, 0x10, 0x00, 0x10, 0x10, 0x00},
    {0x00, 0x30, 0x10, 0x07, 0x00, 0x00, 0x00, 0x04, 0x04, 0x00, 0x10, 0x10, 0x10, 0x00, 0x10, 0x10, 0x00},
    {0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x04, 0x04, 0x00, 0x10, 0x10, 0x10, 0x00, 0x00, 0x10, 0x00},
    {0x00, 0x30, 0x10, 0x07, 0x00, 0x00, 0x00, 0x04, 0x04, 0x00, 0x10, 0x10, 0x10, 0x00, 0x10, 0x10, 0x00},
    {0x00, 0x20, 0x10, 0x07, 0x00, 0x00, 0x00, 0x04, 0x04, 0x00, 0x10, 0x10, 0x10, 0x00, 0x10, 0x10, 0x00},
    {0x00, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
};
constexpr AdjustmentRecord kPairRecords[8] = {
    {0, 0, 0, 0, 0, 0},        {0, 0, 0, 2048, 0, 0},       {0, 0, 0, 1024, 0, 0}, {0, 256, 512, 1024, 0, 0},
    {1, 0, 512, 512, 1, 1},    {0, 0, 1024, 1024, 0, 0},    {2, 0, 1024, 1024, 2, 2}, {3, 0, 1024, 1024, 3, 3},
};
constexpr AdjustmentRecord kEastAsianDefault = {-1, 0, 0, 256, 2, 0};

uint32_t eastAsianSqueeze(const JustifierRules*, uint32_t c, bool vertical) {
    for (const Squeeze& s : kSqueeze)
        if (s.c == c)
            return vertical ? s.vertical : s.horizontal;
    return 3;
}

// The class table entry of a character (tools/unicodegen derives it from
// the Unicode properties): bit 21 applies horizontally, bit 22 vertically,
// the class in bits 23-29.
uint32_t classEntry(uint32_t c) { return charPropertyValue(kEastAsianClass, c) << 21; }

constexpr uint32_t kClassNotApplicable = 30;
constexpr uint32_t kClassEnDashHorizontal = 37;
constexpr uint32_t kClassEnDashCompatibilityOff = 17;
constexpr uint32_t kClassWesternSpace = 38;

void eastAsianAssignClasses(const JustifierRules* rules, GlyphRun* run, int32_t first, int32_t end) {
    bool compatibility = eastAsian(rules)->compatibility;
    for (int32_t i = first; i < end;) {
        int32_t next = i + 1;
        while (next < end && !(run->position(next) & kBoundaryClusterStart))
            ++next;
        uint32_t c = run->code(i);
        bool vertical = run->rotation(i) & 1;
        uint32_t cls;
        if (c == 0x2013) {
            cls = vertical ? kClassNotApplicable
                           : (compatibility ? kClassEnDashHorizontal : kClassEnDashCompatibilityOff);
        } else {
            uint32_t entry = classEntry(c);
            bool applies = entry & (vertical ? 1u << 22 : 1u << 21);
            cls = applies ? (entry >> 23) & 0x7F : kClassNotApplicable;
        }
        if (cls == kClassWesternSpace && next - i != 1)
            cls = kClassEnDashHorizontal;
        for (int32_t k = i; k < next; ++k)
            if (run->kind(k) == kElementChar)
                run->setBreakClass(k, cls);
        i = next;
    }
}

bool eastAsianIsSeparator(const JustifierRules* rules, uint32_t cls) {
    return cls == 2 || cls == 38 || (cls == 24 && eastAsian(rules)->trailingSpaceOption);
}

const AdjustmentRecord* noClassRecord(const JustifierRules*, uint32_t) { return nullptr; }

const AdjustmentRecord* eastAsianPairRecord(const JustifierRules*, uint32_t a, uint32_t b, int side) {
    uint32_t x = a < 39 ? kPairIndex[a] : 0, y = b < 39 ? kPairIndex[b] : 0;
    uint32_t number = side == 1 ? kPairs[y][x] & 0xF : kPairs[x][y] >> 4;
    return number ? &kPairRecords[number] : nullptr;
}

bool letterSpacingOn(const JustifierRules*) { return false; }
bool acceptsEveryMeasure(const JustifierRules*, const LineMeasure*) { return true; }
const AdjustmentRecord* eastAsianDefaultRecord(const JustifierRules*) { return &kEastAsianDefault; }

bool eastAsianTrackingApplies(const JustifierRules*, uint32_t a, uint32_t b, int) {
    return a != 1 && b != 1 && b != 2;
}

bool eastAsianChooseBreak(const JustifierRules* rules, const LineMeasure* first, int32_t, const LineMeasure* second,
                          int32_t secondIndex, int32_t width, const GlyphRun* run, bool* allowHyphen) {
    *allowHyphen = false;
    uint8_t style = eastAsian(rules)->justificationStyle;
    if (style == 2)
        return chooseLeastAdjustment(first, second, width);
    if (style == 1)
        return true;
    // Style 0 pushes trailing punctuation into the line when it then fits.
    uint32_t at = secondIndex < run->len ? run->breakClass(secondIndex) : 0;
    uint32_t before = secondIndex > 0 ? run->breakClass(secondIndex - 1) : 0;
    bool punctuation = (at >= 5 && at <= 7) || (before >= 5 && before <= 21) || (before >= 25 && before <= 27);
    return !(punctuation && second->fits(width));
}

constexpr JustifierOps kEastAsianOps = {eastAsianSqueeze,   eastAsianAssignClasses, eastAsianIsSeparator,
                                        noClassRecord,      eastAsianPairRecord,    letterSpacingOn,
                                        acceptsEveryMeasure, eastAsianDefaultRecord, eastAsianTrackingApplies,
                                        eastAsianChooseBreak};

}  // namespace

JustifierRules* createEastAsianRules(FontAllocator* allocator, FontError* status) {
    auto* rules = static_cast<EastAsianRules*>(allocator->alloc(allocator, sizeof(EastAsianRules)));
    if (!rules) {
        setStatus(status, kFontKindOutOfMemory, kFontModuleGlyphRun, kSiteEastAsian + 1);
        return nullptr;
    }
    int compatibility = allocator->query ? allocator->query(allocator, kSwitchCompatibility) : 0;
    *rules = {{allocator, kJustifyNone, nullptr, &kEastAsianOps}, 0, compatibility, 1, 0};
    return &rules->header;
}

void setJustificationStyle(JustifierRules* rules, uint8_t style) {
    if (rules->ops == &kEastAsianOps)
        reinterpret_cast<EastAsianRules*>(rules)->justificationStyle = style;
}

void setTrailingSpaceOption(JustifierRules* rules, int32_t option) {
    if (rules->ops == &kEastAsianOps)
        reinterpret_cast<EastAsianRules*>(rules)->trailingSpaceOption = option;
}
