#include <vector>

#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/LanguageRecords.h"
#include "text/engine/otl/FontLayout.h"
#include "text/engine/shaping/DefaultShaping.h"
#include "text/engine/shaping/FeatureConditions.h"

namespace {

struct GroupPlace {
    uint8_t word, base;
};
// Where group g's bits sit (index g; group 0 is none).
constexpr GroupPlace kGroupPlaces[17] = {{0, 0},  {0, 0},  {0, 5},  {0, 7},  {0, 10}, {0, 13},
                                         {0, 15}, {0, 19}, {0, 21}, {0, 23}, {0, 25}, {1, 0},
                                         {1, 11}, {1, 13}, {1, 19}, {1, 21}, {1, 23}};

void setBit(FeatureBits& bits, uint32_t group, uint32_t value) {
    const GroupPlace& place = kGroupPlaces[group];
    uint32_t bit = place.base + value;
    if (bit < 32)
        bits.words[place.word] |= 1u << bit;
}

bool enabled(const FeatureRecord& record, const FeatureBits& bits) {
    switch (record.group) {
    case 0:
        return true;
    case kGroupCaseTitleOrCapitals:
        return bits.has(1, 1) || bits.has(1, 2);
    case kGroupCaseTitleOrBit5:
        return bits.has(1, 1) || bits.has(2, 1);
    default:
        return bits.has(record.group, record.offset);
    }
}

struct MatchFilter {
    std::vector<const FeatureRecord*> records;  // by request position
    bool substitution;
};

bool acceptMatch(void* object, GlyphRun* run, const int32_t* positions, int32_t count, const uint16_t* requests,
                 int32_t requestCount) {
    const auto* filter = static_cast<const MatchFilter*>(object);
    for (int32_t k = 0; k < count; ++k) {
        uint32_t kind = run->kind(positions[k]);
        if (kind == kElementSubstitute || (filter->substitution && kind == 2))
            return false;
    }
    for (int32_t r = 0; r < requestCount; ++r) {
        if (requests[r] >= filter->records.size())
            continue;
        const FeatureRecord* record = filter->records[requests[r]];
        if (!record->condition || record->condition(run, positions, count, record->value))
            return true;
    }
    return false;
}

}  // namespace

int32_t applyFeatureRecords(GlyphRun* run, SfntFont* font, uint32_t table, uint32_t script, uint32_t language,
                            const FeatureBits* bits, const FeatureRecordList& defaults,
                            const FeatureRecordList* extras, int32_t first, int32_t end,
                            bool withinClusters) {
    MatchFilter filter{{}, table == kTagGsub};
    std::vector<uint32_t> tags;
    for (const FeatureRecordList* list : {&defaults, extras}) {
        if (!list)
            continue;
        for (int32_t k = 0; k < list->count; ++k) {
            if (bits && !enabled(list->records[k], *bits))
                continue;
            filter.records.push_back(&list->records[k]);
            tags.push_back(list->records[k].tag);
        }
    }
    if (tags.empty())
        return end;
    FeatureFilter callback{acceptMatch, &filter, withinClusters};
    return fontApplyFeatures(font, table, script, language, tags.data(), uint32_t(tags.size()), run, first, end,
                             first, end, &callback);
}

namespace {

// Pairs of the kern table for fonts whose GPOS does not kern this script.
void kernTableFallback(GlyphRun* run, SfntFont* font, uint32_t script, uint32_t language, int32_t first,
                       int32_t end) {
    const uint32_t kern = sfntTag("kern");
    if (!fontHasKern(font) || fontHasFeatureLookups(font, &run->status, kTagGpos, script, language, &kern, 1))
        return;
    for (int32_t i = first + 1; i < end; ++i) {
        if (run->kerning(i) != 1)
            continue;
        int32_t x = 0, y = 0;
        fontKernPair(&run->status, font, run->code(i - 1), run->code(i), &x, &y);
        if (x || y)
            run->addPlacement(i - 1, 0, 0, x, y);
    }
}

}  // namespace

bool FeatureBits::has(uint32_t group, uint32_t offset) const {
    const GroupPlace& place = kGroupPlaces[group];
    uint32_t bit = place.base + offset;
    return bit < 32 && ((words[place.word] >> bit) & 1);
}

FeatureBits featureBits(const GlyphRun* run, int32_t first, int32_t end) {
    FeatureBits bits{{0, 0}};
    // The bits only accumulate, and neighbours mostly share their formats:
    // an element whose inputs equal the previous one's adds nothing.
    uint64_t previous = ~uint64_t(0);
    for (int32_t i = first; i < end; ++i) {
        uint32_t forms = run->extras(i).eastAsianForms;
        uint64_t inputs = ((run->el(i).attributes >> 2) & 0x1FF) | (uint64_t(forms & 0x7FF) << 9) |
                          (i == first ? 0 : uint64_t(1 | (run->bd(i).controls & 0x18F) << 1) << 20);
        if (inputs == previous)
            continue;
        previous = inputs;
        setBit(bits, 1, run->caseMode(i));
        setBit(bits, 2, (run->el(i).attributes >> 5) & 1);
        setBit(bits, 3, run->digitCase(i));
        setBit(bits, 4, run->digitWidth(i));
        setBit(bits, 5, run->slashedZero(i));
        setBit(bits, 11, forms & 0xF);
        setBit(bits, 12, (forms >> 4) & 1);
        setBit(bits, 13, (forms >> 5) & 7);
        setBit(bits, 14, (forms >> 8) & 1);
        setBit(bits, 15, (forms >> 9) & 1);
        setBit(bits, 16, (forms >> 10) & 1);
        if (i == first)
            continue;
        setBit(bits, 6, run->kerning(i));
        for (uint32_t m = 0; m < 4; ++m)
            setBit(bits, 7 + m, (run->ligatureMask(i) >> m) & 1);
    }
    return bits;
}

int32_t applyFeatures(GlyphRun* run, int32_t first, int32_t end, int32_t resolution, uint32_t script,
                      const FeatureRecordList* extraGsub, const FeatureRecordList* extraGpos) {
    if (run->status || first >= end)
        return end;
    SfntFont* font = run->font(first);
    if (!font)
        return end;
    FeatureBits bits = featureBits(run, first, end);
    uint32_t language = languageOpenTypeTag(run->locale(first));
    if (fontHasGSUB(font))
        end = applyFeatureRecords(run, font, kTagGsub, script, language, &bits, kDefaultGsubFeatures,
                                  extraGsub, first, end, false);
    glyphMetrics(run, first, end, font, resolution);
    if (bits.has(6, 1))
        kernTableFallback(run, font, script, language, first, end);
    if (fontHasGPOS(font))
        end = applyFeatureRecords(run, font, kTagGpos, script, language, &bits, kDefaultGposFeatures,
                                  extraGpos, first, end, false);
    return end;
}

int32_t defaultPrepare(GlyphRun* run, int32_t first, int32_t end) { return normaliseControls(run, first, end, 15, 0); }

int32_t defaultLayout(GlyphRun* run, int32_t first, int32_t end, int32_t resolution) {
    if (first >= end)
        return end;
    return applyFeatures(run, first, end, resolution, scriptTag(run->scriptCode(first)), nullptr, nullptr);
}
