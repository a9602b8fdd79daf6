#include <cstdlib>
#include <cstring>

#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/LanguageRecords.h"
#include "text/engine/layout/UnicodeProperties.h"
#include "text/engine/linebreak/JustifierRules.h"

namespace {

constexpr uint32_t kCategoryZs = 59;
constexpr uint32_t kSiteSpaceRules = 0x210;

const SpaceRules* spaceRules(const JustifierRules* rules) { return reinterpret_cast<const SpaceRules*>(rules); }

uint32_t noSqueeze(const JustifierRules*, uint32_t, bool) { return 3; }

bool isSeparatorChar(uint32_t c) { return c == 0x0A || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029; }

uint32_t charAt(const GlyphRun* run, int32_t i, int32_t end) {
    return i >= 0 && i < end && run->kind(i) == kElementChar ? run->code(i) : 0xFFFFFFFF;
}

void assignSpaceClasses(const JustifierRules* rules, GlyphRun* run, int32_t first, int32_t end) {
    bool french = spaceRules(rules)->frenchRules;
    for (int32_t i = first; i < end;) {
        int32_t next = i + 1;
        while (next < end && !(run->position(next) & kBoundaryClusterStart))
            ++next;
        uint32_t c = run->code(i), cls = kBreakOrdinary;
        bool single = next - i == 1;
        if (c == 0x09) {
            cls = kBreakTab;
        } else if (isSeparatorChar(c)) {
            cls = kBreakSeparator;
        } else if (single && c == 0x20) {
            cls = kBreakSpace;
            uint32_t before = charAt(run, i - 1, end), after = charAt(run, next, end);
            bool high = before == 0xAB || after == 0x3A || after == 0xBB;
            bool low = after == 0x21 || after == 0x3B || after == 0x3F;
            if (french && (high || low)) {
                cls = low ? kBreakFrenchSpace : kBreakOtherSpace;
                if (run->breakOpportunity(next) == 0)
                    run->setBreakOpportunity(next, 1);
            }
        } else if (single && c >= 0x80 && generalCategory(c) == kCategoryZs) {
            // (U+0020 is the only space separator below U+0080.)
            cls = kBreakOtherSpace;
        }
        for (int32_t k = i; k < next; ++k)
            run->setBreakClass(k, cls);
        i = next;
    }
}

bool spaceIsSeparator(const JustifierRules* rules, uint32_t cls) {
    return cls == kBreakSeparator || cls == kBreakSpace ||
           (spaceRules(rules)->frenchRules && (cls == kBreakOtherSpace || cls == kBreakFrenchSpace));
}

const AdjustmentRecord* spaceClassRecord(const JustifierRules* rules, uint32_t cls) {
    const SpaceRules* s = spaceRules(rules);
    switch (cls) {
    case kBreakSpace: return &s->space;
    case kBreakOtherSpace: return &s->otherSpace;
    case kBreakFrenchSpace: return &s->frenchSpace;
    default: return nullptr;
    }
}

const AdjustmentRecord* spacePairRecord(const JustifierRules* rules, uint32_t a, uint32_t b, int) {
    if (b == kBreakTab || b == kBreakSeparator || a == kBreakTab || a == kBreakOtherSpace)
        return nullptr;
    return &spaceRules(rules)->letterSpacing;
}

bool spaceNoLetterSpacing(const JustifierRules* rules) { return spaceRules(rules)->letterSpacing.maximum == 0; }

// Lines may lean on unlimited stretch only from this priority on.
constexpr int32_t kUnlimitedLimit = 2;

bool spaceAcceptsMeasure(const JustifierRules*, const LineMeasure* measure) {
    return measure->unlimitedPriority == INT_MAX || measure->unlimitedPriority >= kUnlimitedLimit;
}

const AdjustmentRecord* spaceDefaultRecord(const JustifierRules* rules) { return &spaceRules(rules)->space; }

bool spaceTrackingApplies(const JustifierRules*, uint32_t a, uint32_t b, int) {
    return a != kBreakTab && a != kBreakOtherSpace && b != kBreakTab && b != kBreakSeparator;
}

bool spaceChooseBreak(const JustifierRules*, const LineMeasure* first, int32_t, const LineMeasure* second, int32_t,
                      int32_t width, const GlyphRun*, bool* allowHyphen) {
    *allowHyphen = false;
    return chooseLeastAdjustment(first, second, width);
}

constexpr JustifierOps kSpaceOps = {noSqueeze,          assignSpaceClasses,  spaceIsSeparator,
                                    spaceClassRecord,   spacePairRecord,     spaceNoLetterSpacing,
                                    spaceAcceptsMeasure, spaceDefaultRecord, spaceTrackingApplies,
                                    spaceChooseBreak};

}  // namespace

bool chooseLeastAdjustment(const LineMeasure* first, const LineMeasure* second, int32_t width) {
    int32_t p1, a1, p2, a2;
    first->badness(width, &p1, &a1);
    second->badness(width, &p2, &a2);
    if (p1 != p2)
        return p1 < p2;
    return a1 <= a2;
}

JustifierRules* createSpaceRules(FontAllocator* allocator, FontError* status, const LanguageRecord* language) {
    auto* rules = static_cast<SpaceRules*>(allocator->alloc(allocator, sizeof(SpaceRules)));
    if (!rules) {
        setStatus(status, kFontKindOutOfMemory, kFontModuleGlyphRun, kSiteSpaceRules);
        return nullptr;
    }
    const char* code = language ? language->language : "";
    bool thaiOrLao = std::strcmp(code, "th") == 0 || std::strcmp(code, "lo") == 0;
    *rules = {{allocator, kJustifyNone, nullptr, &kSpaceOps},
              std::strcmp(code, "fr") == 0,
              {1, 2048, 2048, 2048, 1, 1},
              {0, 1024, 2048, 3072, 0, 0},
              {1, 1024, 1024, 1024, 1, 1},
              {2, 0, 0, thaiOrLao ? 2048 : 0, 2, 2},
              1};
    return &rules->header;
}

void setSpaceSpacing(JustifierRules* rules, int record, int32_t minimum, int32_t optimum, int32_t maximum) {
    if (rules->ops != &kSpaceOps)
        return;
    auto* s = reinterpret_cast<SpaceRules*>(rules);
    AdjustmentRecord* target = record == 0 ? &s->space : record == 1 ? &s->otherSpace : &s->frenchSpace;
    target->minimum = minimum;
    target->optimum = optimum;
    target->maximum = maximum;
}

void setLetterSpacing(JustifierRules* rules, int32_t minimum, int32_t optimum, int32_t maximum) {
    if (rules->ops != &kSpaceOps)
        return;
    auto* s = reinterpret_cast<SpaceRules*>(rules);
    s->letterSpacing.minimum = minimum;
    s->letterSpacing.optimum = optimum;
    s->letterSpacing.maximum = maximum;
}

void destroyJustifierRules(JustifierRules* rules) {
    if (rules)
        rules->allocator->free(rules->allocator, rules);
}

void setLineJustification(JustifierRules* rules, int32_t value) { rules->lineJustification = value; }
int32_t lineJustification(const JustifierRules* rules) { return rules->lineJustification; }
