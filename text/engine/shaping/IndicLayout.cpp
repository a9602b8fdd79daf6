#include <vector>

#include "text/engine/font/TableStream.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/otl/LookupRunner.h"
#include "text/engine/shaping/IndicCategories.h"

namespace {


template <typename Test>
bool allMatched(const GlyphRun* run, const int32_t* p, int32_t n, Test&& test) {
    for (int32_t k = 0; k < n; ++k)
        if (!test(run->shapingClass(p[k])))
            return false;
    return true;
}

template <typename Test>
bool allInner(const GlyphRun* run, const int32_t* p, int32_t n, Test&& test) {
    for (int32_t b = n > 1 ? p[0] + 1 : 1; n > 1 && b <= p[n - 1]; ++b)
        if (!test(run->ligatureMask(b)))
            return false;
    return true;
}

bool noJoiner(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t) {
    return allInner(run, p, n, [](uint32_t s) { return s == kJoinNone; });
}
bool noZwnj(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t) {
    return allInner(run, p, n, [](uint32_t s) { return s != kJoinZwnj; });
}
bool consonantsAndViramas(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t v) {
    return allMatched(run, p, n, [](uint32_t c) { return (c & 7) == 1 || (c & 7) == 2; }) && noJoiner(run, p, n, v);
}
bool rephClass(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t) {
    return allMatched(run, p, n, isRephClass);
}
bool preBaseForm(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t) {
    return allMatched(run, p, n, [](uint32_t c) { return (c & 0xC7) == 0xC1; });
}
bool belowBaseForm(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t) {
    return allMatched(run, p, n, [](uint32_t c) { return (c & 0xC7) == 0x41 || (c & 0x37) == 0x35; });
}
bool aboveBaseForm(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t) {
    return allMatched(run, p, n, [](uint32_t c) { return (c & 0x37) == 0x24; });
}
bool postBaseForm(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t) {
    return allMatched(run, p, n, [](uint32_t c) { return (c & 0xC7) == 0x81 || (c & 0x37) == 0x14; });
}
bool startsWord(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t) {
    for (int32_t k = 0; k < n; ++k)
        if (!(run->position(p[k]) & kBoundaryWordStart))
            return false;
    return true;
}

constexpr FeatureRecord kFormFeatures[] = {
    {sfntTag("ccmp"), nullptr, 0, 0, 0},          {sfntTag("locl"), nullptr, 0, 0, 0},
    {sfntTag("nukt"), nullptr, 0, 0, 0},          {sfntTag("akhn"), consonantsAndViramas, 0, 0, 0},
    {sfntTag("rphf"), rephClass, 0, 0, 0},        {sfntTag("rkrf"), noJoiner, 0, 0, 0},
    {sfntTag("pref"), preBaseForm, 0, 0, 0},      {sfntTag("blwf"), belowBaseForm, 0, 0, 0},
    {sfntTag("abvf"), aboveBaseForm, 0, 0, 0},    {sfntTag("pstf"), postBaseForm, 0, 0, 0},
    {sfntTag("half"), noZwnj, 0, 0, 0},           {sfntTag("vatu"), nullptr, 0, 0, 0},
    {sfntTag("cjct"), noJoiner, 0, 0, 0},
};
// Old-style fonts form below-base consonants wherever no joiner stops them.
constexpr FeatureRecord kOldStyleBelowForms = {sfntTag("blwf"), noJoiner, 0, 0, 0};

constexpr FeatureRecord kPresentationFeatures[] = {
    {sfntTag("init"), startsWord, 0, 0, 0}, {sfntTag("pres"), nullptr, 0, 0, 0}, {sfntTag("clig"), noJoiner, 0, 0, 0},
    {sfntTag("abvs"), nullptr, 0, 0, 0},    {sfntTag("blws"), nullptr, 0, 0, 0}, {sfntTag("psts"), noZwnj, 0, 0, 0},
    {sfntTag("haln"), nullptr, 0, 0, 0},
};

constexpr FeatureRecord kIndicGpos[] = {
    {sfntTag("abvm"), nullptr, 0, 0, 0}, {sfntTag("blwm"), nullptr, 0, 0, 0}, {sfntTag("dist"), nullptr, 0, 0, 0}};

int32_t applyOne(GlyphRun* run, SfntFont* font, uint32_t script, uint32_t language,
                 const FeatureRecord& record, int32_t first, int32_t end, bool withinSyllables) {
    FeatureRecordList one = {&record, 1};
    return applyFeatureRecords(run, font, kTagGsub, script, language, nullptr, one, nullptr, first, end,
                               withinSyllables);
}

// The buckets of a syllable's elements after its base, in visual order.
enum Bucket : int {
    kBucketPreMatra,
    kBucketPreForm,
    kBucketMarkAbove,  // marks with bit 6, by position
    kBucketMarkBelow,
    kBucketMarkPost,
    kBucketBelowForm,  // with the nuktas
    kBucketBelowMatra,
    kBucketBelowModifier,
    kBucketAboveMatra,
    kBucketRephEarly,
    kBucketPostForm,
    kBucketPostMatra,
    kBucketRephLate,
    kBucketAboveModifier,
    kBucketPostModifier,
    kBucketOther,  // no rule places them: they keep their order at the end
    kBucketCount,
};

Bucket bucketOf(uint32_t c) {
    uint32_t form = c & 0xC7, type = c & 7, place = c & 0x37;
    if (type == 1 && form == 0xC1)
        return kBucketPreForm;
    if (type == 1 && form == 0x41)
        return kBucketBelowForm;
    if (type == 1 && form == 0x81)
        return kBucketPostForm;
    if (type == 5)
        return kBucketBelowForm;
    if ((c & 0x47) == 0x44) {
        if (place == 0x24)
            return kBucketMarkAbove;
        if (place == 0x34)
            return kBucketMarkBelow;
        if (place == 0x14)
            return kBucketMarkPost;
    }
    switch (place) {
    case 0x04: return kBucketPreMatra;
    case 0x34: return kBucketBelowMatra;
    case 0x36: return kBucketBelowModifier;
    case 0x24: return kBucketAboveMatra;
    case 0x14: return kBucketPostMatra;
    case 0x26: return kBucketAboveModifier;
    case 0x16: return kBucketPostModifier;
    default: return kBucketOther;
    }
}

// Puts the elements of [start, start + order.size()) into the given order
// of their current offsets, one move at a time.
void permute(GlyphRun* run, int32_t start, const std::vector<int32_t>& order) {
    std::vector<int32_t> at(order.size());
    for (size_t k = 0; k < at.size(); ++k)
        at[k] = int32_t(k);
    for (size_t target = 0; target < order.size(); ++target) {
        size_t from = target;
        while (at[from] != order[target])
            ++from;
        if (from != target) {
            run->move(start + int32_t(from), start + int32_t(from) + 1, start + int32_t(target));
            int32_t moved = at[from];
            at.erase(at.begin() + int32_t(from));
            at.insert(at.begin() + int32_t(target), moved);
        }
    }
}

void reorderSyllable(GlyphRun* run, int32_t start, int32_t limit) {
    int32_t n = limit - start, k = 0;
    std::vector<int32_t> reph, base;
    // A reph the font formed is one element; an unformed one stays put.
    if (n > 0 && isRephClass(run->shapingClass(start)) &&
        !(n > 1 && isRephClass(run->shapingClass(start + 1)))) {
        reph.push_back(0);
        k = 1;
    }
    int32_t lastVirama = -1;
    for (; k < n; ++k) {
        uint32_t c = run->shapingClass(start + k), type = c & 7;
        if (k > 0 &&
            !(c == 1 || type == 0 || type == 5 || type == 2 || isRephClass(c) || isPreBaseBelowForm(c)))
            break;
        if (type == 2)
            lastVirama = int32_t(base.size());
        base.push_back(k);
    }
    std::vector<int32_t> buckets[kBucketCount];
    for (; k < n; ++k)
        buckets[bucketOf(run->shapingClass(start + k))].push_back(k);
    bool rephLate = !reph.empty() && (run->shapingClass(start + reph[0]) & 0x37) == 0x31;
    (rephLate ? buckets[kBucketRephLate] : buckets[kBucketRephEarly]) = reph;

    std::vector<int32_t> order;
    size_t split = lastVirama >= 0 ? size_t(lastVirama) + 1 : 0;
    order.insert(order.end(), base.begin(), base.begin() + int32_t(split));
    for (Bucket b : {kBucketPreMatra, kBucketPreForm})
        order.insert(order.end(), buckets[b].begin(), buckets[b].end());
    order.insert(order.end(), base.begin() + int32_t(split), base.end());
    for (int b = kBucketMarkAbove; b < kBucketCount; ++b)
        order.insert(order.end(), buckets[b].begin(), buckets[b].end());
    permute(run, start, order);
}

}  // namespace

const FeatureRecordList kIndicGposFeatures = {kIndicGpos, 3};

void swapOldStyleForms(GlyphRun* run, int32_t first, int32_t end) {
    for (int32_t i = first; i + 1 < end; ++i) {
        uint32_t c = run->shapingClass(i), form = c & 0xC7;
        if ((form == 0x41 || form == 0x81 || form == 0xC1) && !isRephClass(c) && !isPreBaseBelowForm(c)) {
            uint32_t code = run->code(i);
            run->setCode(i, run->code(i + 1));
            run->setCode(i + 1, code);
            ++i;
        }
    }
}

int32_t applyIndicFormFeatures(GlyphRun* run, SfntFont* font, uint32_t script, uint32_t language, bool oldStyle,
                               int32_t first, int32_t end) {
    for (const FeatureRecord& record : kFormFeatures) {
        bool below = record.tag == sfntTag("blwf");
        end = applyOne(run, font, script, language, below && oldStyle ? kOldStyleBelowForms : record, first,
                       end, false);
    }
    return end;
}

void reorderSyllables(GlyphRun* run, int32_t first, int32_t end) {
    for (int32_t i = first; i < end && !run->status;) {
        int32_t limit = i + 1;
        while (limit < end && !(run->position(limit) & kBoundaryClusterStart))
            ++limit;
        if (limit - i > 1)
            reorderSyllable(run, i, limit);
        i = limit;
    }
}

int32_t applyIndicPresentationFeatures(GlyphRun* run, SfntFont* font, uint32_t script, uint32_t language,
                                       int32_t first, int32_t end) {
    // A syllable's presentation forms are its own: a ligature of an
    // i-matra and a reph must not join two words.
    for (const FeatureRecord& record : kPresentationFeatures)
        end = applyOne(run, font, script, language, record, first, end, true);
    return end;
}
